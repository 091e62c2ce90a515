/*
 * Passes the player's counters, versions, name and ranks straight to and from Prefs and holds no
 * state of its own. Getters supply the default for an absent key, and the int setters share
 * SaveInt. The Count methods are built from the matching getter and setter.
 */
#include "game/progress/UserLocalData.h"

#include "engine/io/Prefs.h"
#include "game/progress/GameConfig.h"
#include "game/progress/PrefKeys.h"

namespace brindle {
namespace {

using engine::Prefs;

void SaveInt(std::string_view key, int value) {
    Prefs::SetInt(key, value);
    Prefs::Save();
}

// Reading and saving a rank both build their key here, so the two can't drift apart.
std::string RankKey(std::string_view songId) {
    return std::string(PrefKeys::RANK) + std::string(songId);
}

}  // namespace

int UserLocalData::GetNumberTimePlayGame() {
    return Prefs::GetInt(PrefKeys::NUMBER_TIME_PLAY_GAME, 0);
}
void UserLocalData::SetNumberTimePlayGame(int n) {
    SaveInt(PrefKeys::NUMBER_TIME_PLAY_GAME, n);
}
int UserLocalData::CountNumberTimePlayGame() {
    // With nothing stored this gives 1, the count HomeController::TargetScene takes as the first
    // start.
    int n = GetNumberTimePlayGame() + 1;
    SetNumberTimePlayGame(n);
    return n;
}

int UserLocalData::GetNumberTimePlaySong() {
    return Prefs::GetInt(PrefKeys::NUMBER_TIME_PLAY_SONG, 0);
}
void UserLocalData::SetNumberTimePlaySong(int n) {
    SaveInt(PrefKeys::NUMBER_TIME_PLAY_SONG, n);
}
int UserLocalData::CountNumberTimePlaySong() {
    int n = GetNumberTimePlaySong() + 1;
    SetNumberTimePlaySong(n);
    return n;
}

int UserLocalData::GetYoutubeSongVersion() {
    // Until a version is stored, the player reads as being on the build's own version, not on 0.
    // The same goes for GetSongDataVersion.
    return Prefs::GetInt(PrefKeys::YOUTUBE_SONG_VERSION, GameConfig::YOUTUBE_SONG_DATA_VERSION);
}
void UserLocalData::SetYoutubeSongVersion(int v) {
    SaveInt(PrefKeys::YOUTUBE_SONG_VERSION, v);
}

int UserLocalData::GetSongDataVersion() {
    return Prefs::GetInt(PrefKeys::SONG_DATA_VERSION, GameConfig::SONG_DATA_VERSION);
}
void UserLocalData::SetSongDataVersion(int v) {
    SaveInt(PrefKeys::SONG_DATA_VERSION, v);
}

std::string UserLocalData::GetUserName() {
    return Prefs::GetString(PrefKeys::USER_NAME, "");
}
void UserLocalData::SetUserName(std::string_view name) {
    Prefs::SetString(PrefKeys::USER_NAME, name);
    Prefs::Save();
}

int UserLocalData::GetUserRankSong(std::string_view songId) {
    return Prefs::GetInt(RankKey(songId), 0);
}
void UserLocalData::SaveUserRankSong(std::string_view songId, int rank) {
    SaveInt(RankKey(songId), rank);
}

}  // namespace brindle
