#pragma once
// UserLocalData: typed accessors for the player's counters and profile values. Every write is
// flushed to disk at once (Prefs::Save), so a count survives even a crash right after it.
#include <string>
#include <string_view>

namespace brindle {

class UserLocalData {
public:
    // App start count ("number_time_play_game", default 0).
    static int GetNumberTimePlayGame();
    static void SetNumberTimePlayGame(int n);
    static int CountNumberTimePlayGame();  // +1, stored; returns the new count

    // Sessions started ("number_time_play_song", default 0).
    static int GetNumberTimePlaySong();
    static void SetNumberTimePlaySong(int n);
    static int CountNumberTimePlaySong();  // +1, stored; returns the new count

    // "youtube_song_version", default GameConfig::YOUTUBE_SONG_DATA_VERSION.
    static int GetYoutubeSongVersion();
    static void SetYoutubeSongVersion(int v);

    // "song_data_version", default GameConfig::SONG_DATA_VERSION.
    static int GetSongDataVersion();
    static void SetSongDataVersion(int v);

    // "user_name", default "".
    static std::string GetUserName();
    static void SetUserName(std::string_view name);

    // "rank_" + song id, default 0: the player's leaderboard rank in the song.
    static int GetUserRankSong(std::string_view songId);
    static void SaveUserRankSong(std::string_view songId, int rank);
};

}  // namespace brindle
