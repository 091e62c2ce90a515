#pragma once
// The progress rules that walk the ordered built-in song list: neighbours, the first locked
// song, the songs still to unlock, and the first-run unlock pass. They read and write the
// per-song keys of the store ("unlock_song_", "high_score_star_", "ads_song_") and take the list
// as an argument, so they work on any list (GameStatic hands them the catalogue's).
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Song.h"

namespace brindle {

class SongListRules {
public:
    using SongList = std::vector<SongRef>;

    // Position of the song `songId` in `songs`; -1 when absent.
    static int IndexOf(const SongList& songs, std::string_view songId);
    static SongRef Find(const SongList& songs, std::string_view songId);
    // The song just before / after `songId`; none at the ends or for an id not in the list.
    static SongRef Previous(const SongList& songs, std::string_view songId);
    static SongRef Next(const SongList& songs, std::string_view songId);
    // The position just before the first locked song; 0 when that is the first song or when
    // every song is unlocked (the list screen scrolls there).
    static int FirstSongLock(const SongList& songs);
    // Where the notice about locked songs goes: the first position i > 0 whose song is locked,
    // still needs ads (NUMBER_ADS_TO_UNLOCK_SONG minus those watched is above 0), and neither
    // it nor the song before it has NUMBER_STAR_TO_UNLOCK_SONG stars. -1 when no song is so.
    static int NoticeIndex(const SongList& songs);
    static SongList Locked(const SongList& songs);
    static SongList Unlocked(const SongList& songs);
    // Up to `numSong` ids of locked songs in list order, skipping `currentSongId`.
    static std::vector<std::string> SongIdsToUnlock(const SongList& songs,
                                                    std::string_view currentSongId, int numSong);

    // The first-run unlock pass: unlocks the always-open songs, songs whose stars or watched
    // ads already pay for them, and songs after one with full stars. Only the unlock flags are
    // written, and not flushed (the caller flushes once); returns the number of songs counted.
    static int UnlockPass(const SongList& songs, const std::vector<std::string>& defaultUnlockIds);
};

}  // namespace brindle
