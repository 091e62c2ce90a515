#include "game/progress/GameStatic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/Services.h"
#include "game/catalogue/SongAudioFiles.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/SongListRules.h"
#include "game/progress/UserLocalData.h"

namespace brindle {
namespace {

// Session states the back key cares about (the session's GAME_STATE values).
constexpr int STATE_PREPARING = 0;
constexpr int STATE_GAME_OVER = 3;

std::string MusicDataPath(const std::string& root, const std::string& name) {
    return engine::Paths::Join(root, "MusicData/" + name + ".mp3");
}

const std::vector<SongRef> kNoSongs;
const std::vector<std::string> kNoIds;

}  // namespace

const std::vector<SongRef>& GameStatic::SongList() {
    return songData ? songData->listSong : kNoSongs;
}

const std::vector<std::string>& GameStatic::DefaultUnlockIds() {
    return songData ? songData->listSongIdsDefaultUnlock : kNoIds;
}

// ---- lifecycle ----

void GameStatic::Awake() {
    ins_ = this;
    // The level state's song list, when no screen has handed one over yet (the first scene
    // built wakes its objects only once the whole scene stands).
    if (!songData)
        if (const LevelController* level = LevelController::ins()) songData = level->songData;
    checkAndUpdateListSong();
}

void GameStatic::Start() {
    isFirstTime = true;
    UserLocalData::CountNumberTimePlayGame();
}

void GameStatic::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !(backKeyHeld && backKeyHeld()))
        OnBackKey();
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) OnWipeKey();
}

void GameStatic::OnDestroy() {
    if (ins_.get() == this) ins_.Reset();
}

void GameStatic::checkAndUpdateListSong() {
    if (isSetupStatusListSong(GameConfig::OLD_SONG_DATA_VERSION)) return;
    // A list that failed to load counts as none: the pass over it would unlock nothing and
    // still be marked done. Nothing is stored, so the next start with a song list runs it.
    if (!songData || songData->loadFailed || songData->listSong.empty()) {
        engine::Log::Error("Song Data is null");
        return;
    }
    SongListRules::UnlockPass(SongList(), DefaultUnlockIds());
    // The unlocks and the version land in one flush: either the pass counts as done with all
    // its unlocks, or it runs again.
    engine::Prefs::SetInt(PrefKeys::SETUP_SONG_DATA_VERSION, GameConfig::OLD_SONG_DATA_VERSION);
    engine::Prefs::Save();
}

// ---- back key and development wipe ----

GameStatic::BackKeyAction GameStatic::DecideBackKey(GAME_SCREEN screen, int sessionState,
                                                    bool revivalShowing, bool resultShowing) {
    if (screen == GAME_SCREEN::MAIN_MENU_SCREEN) return BackKeyAction::QuitGame;
    if (sessionState == STATE_PREPARING) return BackKeyAction::ShowMainMenu;
    if (sessionState == STATE_GAME_OVER && revivalShowing) return BackKeyAction::RevivalToResult;
    if (resultShowing) return BackKeyAction::ResultToMainMenu;
    return BackKeyAction::None;
}

void GameStatic::OnBackKey() {
    if (!HasSongListScreen()) return;
    const SongListScreen& s = songListScreen;
    int state = s.sessionState ? s.sessionState() : -1;
    bool revival = s.isShowRevivalDialog && s.isShowRevivalDialog();
    bool result = s.isShowGameResult && s.isShowGameResult();
    auto call = [](const std::function<void()>& f) {
        if (f) f();
    };
    switch (DecideBackKey(currentScreen, state, revival, result)) {
        case BackKeyAction::QuitGame:
            call(s.quitGame);
            break;
        case BackKeyAction::ShowMainMenu:
            call(s.showMainMenu);
            break;
        case BackKeyAction::RevivalToResult:
            call(s.hideRevivalDialog);
            call(s.showGameResult);
            break;
        case BackKeyAction::ResultToMainMenu:
            call(s.hideGameResult);
            call(s.showMainMenu);
            break;
        case BackKeyAction::None:
            break;
    }
}

void GameStatic::OnWipeKey() {
    if (!GameConfig::DEBUG && !GameConfig::AUTO_PLAY) return;
    engine::Log::Warning("Development wipe: every stored key deleted");
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
}

// ---- leaderboard ----

void GameStatic::ConnectToGooglePlayService() {
    if (IsConnectedGooglePlayService) return;
    engine::Services::GetLeaderboard().Authenticate([](bool result) {
        engine::Log::Info(std::string("Connected to google play service :: ") +
                          (result ? "True" : "False"));
        IsConnectedGooglePlayService = result;
    });
}

// ---- song queries ----

SongRef GameStatic::getSongByID(std::string_view songID) {
    return SongListRules::Find(SongList(), songID);
}
SongRef GameStatic::getPreviousSong(std::string_view songID) {
    return SongListRules::Previous(SongList(), songID);
}
SongRef GameStatic::getNextSong(std::string_view songID) {
    return SongListRules::Next(SongList(), songID);
}
int GameStatic::getFirstSongLock() {
    return SongListRules::FirstSongLock(SongList());
}
std::vector<SongRef> GameStatic::getListSongLocked() {
    return SongListRules::Locked(SongList());
}
std::vector<SongRef> GameStatic::getListSongUnLocked() {
    return SongListRules::Unlocked(SongList());
}
std::vector<std::string> GameStatic::getListSongIDToUnlock(std::string_view currentSongID,
                                                           int numSong) {
    return SongListRules::SongIdsToUnlock(SongList(), currentSongID, numSong);
}

bool GameStatic::hasSongData(std::string_view songID) {
    if (songData) {
        const auto& ids = songData->listSongIds;
        if (std::find(ids.begin(), ids.end(), songID) != ids.end()) return true;
    }
    std::string name = std::string(songID) + ".json";
    return engine::IsSafeId(name) &&
           engine::Files::IsFile(engine::Paths::Join(engine::Paths::PersistentDataPath(), name));
}

bool GameStatic::HasSongAudioFile(const Song& song) {
    if (!engine::IsSafeId(song.GetFileID())) return false;
    return engine::Files::IsFile(
        MusicDataPath(engine::Paths::PersistentDataPath(), song.GetFileID()));
}

engine::Routine GameStatic::PlaySong(SongRef song, std::function<void()> callback) {
    if (!song) co_return;
    while (true) {
        bool chartReady = !song->hasSongData || hasSongData(song->id);
        // Ready when exactly the files the music player will load are there, in the folders it
        // looks in (both tracks of a two-track song).
        bool audioReady = song->IsOnline || SongAudioFiles::IsSongAudioAvailable(*song);
        engine::Log::Info(std::string("isSongDataReady :: ") + (chartReady ? "True" : "False") +
                          " -- isSongAudioReady :: " + (audioReady ? "True" : "False"));
        if (chartReady && audioReady) {
            if (callback) callback();
            co_return;
        }
        // Looked at again after the wait: a download may have finished in the meantime.
        co_await engine::WaitForSeconds(0.5f);
    }
}

}  // namespace brindle
