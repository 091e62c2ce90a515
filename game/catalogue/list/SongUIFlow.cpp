// SongUI: starting a song, unlocking it by rewarded ads, the favourite heart.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/ads/AdsManager.h"
#include "game/audio/IAudioBase.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/progress/home/SelectMode.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/SceneChange.h"

namespace brindle {

namespace {

// Takes a song from a tap to a running session, and counts rewarded ads towards its unlock.
// PlaySong and a watched ad both end in StartFreePlay, which turns to a download or launches
// ReadyThenEnter; that routine waits for the song's data and calls EnterSession to set the level
// state and load the scene. The static flag starting_ is shared by all cells and keeps a second
// start out while one is under way.
int LevelDifficulty() {
    const LevelController* level = LevelController::ins();
    return level ? static_cast<int>(level->gameDifficultMode)
                 : static_cast<int>(LevelController::GameDifficultMode::normal);
}

}  // namespace

// ---- starting a song ----

void SongUI::PlaySong() {
    if (!song) {
        engine::Log::Error("Song :: " + songID + " undefined!!!");
        return;
    }
    // The row's own picker wins; without one the level's current mode is used, and normal when
    // there is no level controller either.
    const int difficulty = selectMode ? selectMode->currentDifficultMode : LevelDifficulty();
    const bool swap = swapCharacterSelect && swapCharacterSelect->isSwapCharacter();
    StartFreePlay(Host(), song, difficulty, swap, PLAY_EVENT);
}

// Returns true only when the readiness routine was launched, not when the session has begun. An
// online song with no entry in the service's list also takes the download path, which decides what
// to tell the player.
bool SongUI::StartFreePlay(engine::Component* host, const SongRef& song, int difficulty, bool swap,
                           const std::string& event) {
    if (!song) return false;
    if (starting_ || !host) return false;
    if (song->IsOnline) {
        auto info = OnlineSongList::Find(song->id);
        if (!info || !SongDownloads::IsDownloaded(*info))
            return StartDownload(host, song, difficulty, swap, event);
    }
    starting_ = true;
    host->StartCoroutine(ReadyThenEnter(host, song, difficulty, swap, event));
    return true;
}

// The song and event are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait. The ready flag is shared so that the check's
// callback can still write to it after this routine has ended.
engine::Routine SongUI::ReadyThenEnter(engine::Ref<engine::Component> host, SongRef song,
                                       int difficulty, bool swap, std::string event) {
    auto ready = std::make_shared<bool>(false);
    engine::Coroutine check =
        host->StartCoroutine(GameStatic::PlaySong(song, [ready] { *ready = true; }));
    if (!*ready) {
        // Not at hand at once: the player waits behind the overlay, but not for ever.
        if (auto* overlay = AlphaLoading::Instance()) overlay->StartLoading();
        float waited = 0;
        // Each pass waits, then adds the latest frame time, so the limit counts game time rather
        // than passes: at 0.02 s a frame it takes about 500.
        while (!*ready && waited < READY_TIMEOUT_SECONDS) {
            co_await engine::WaitForSeconds(0);
            waited += engine::Time::deltaTime();
        }
    }
    if (!*ready) {
        if (auto* h = host.get()) h->StopCoroutine(check);
        engine::Log::Warning("Song " + song->id + " is not ready to play; start given up");
        // Cleared here so the player can try again. The successful path leaves it set, which
        // blocks further starts until ResetStartingSong is called.
        starting_ = false;
        if (auto* overlay = AlphaLoading::Current()) overlay->EndLoading();
        SongListKit::ShowToast(CatalogueTexts::SONG_NOT_READY);
        co_return;
    }
    if (auto* h = host.get()) EnterSession(h, song, difficulty, swap, event);
}

void SongUI::EnterSession(engine::Component* host, const SongRef& song, int difficulty, bool swap,
                          const std::string& event) {
    if (LevelController* level = LevelController::ins()) {
        level->gameDifficultMode = static_cast<LevelController::GameDifficultMode>(
            SelectMode::StepDifficulty(difficulty, 0));
        level->isSwapCharacter = swap;
        level->StartGame(LevelController::GameMode::FreePlay, song);
    }
    GameStatic::setLastSongID(song->id);
    if (auto* audio = IAudioBase::Current()) audio->StopBGM();
    IAudioBase::PlaySFXIfAny(CONFIRM_SOUND);
    // Runs before the scene change is requested, while the list is still there to record its
    // place.
    if (beforeSongStarts) beforeSongStarts();
    SceneChange::Load(host, GAME_SCENE, SceneChange::Ads::WhenDue);
    if (!event.empty()) engine::Services::GetAnalytics().Design(event + song->id);
}

// ---- unlock by rewarded ads ----

void SongUI::viewAdsToUnlock() {
    if (!song) return;
    // The ad's callbacks run later, when this cell may be gone or show another song, so they
    // capture a Ref to it and their own copy of the song and price.
    engine::Ref<SongUI> self = this;
    engine::Ref<engine::Component> host = Host();
    const SongRef s = song;
    const int total = totalNumAdsToUnlock;
    if (GameConfig::AUTO_PLAY) {
        // Development: the ad counts as watched at once; the last one announces the unlock.
        const int watched = GameStatic::getNumberAdsOfSong(s->id);
        GameStatic::setNumberAdsOfSong(s->id, watched + 1);
        // With a price of 3 and 1 ad watched before, 2 is stored and 1 remains, so the song stays
        // locked but is played.
        const int remaining = total - watched - 1;
        if (remaining > 0) {
            updateSongStatus(false, remaining);
            StartFreePlay(Host(), s,
                          selectMode ? selectMode->currentDifficultMode : LevelDifficulty(), false,
                          "");
        } else {
            updateSongStatus(true, remaining);
            GameStatic::UnlockSong(s->id, true);
        }
        return;
    }
    AdsManager* ads = AdsManager::ins();
    auto noAd = [] {
        engine::Log::Info("No ads avaiable now");
        SongListKit::ShowToast(CatalogueTexts::NO_ADS);
    };
    if (!ads) {
        noAd();
        return;
    }
    ads->ShowRewardedAd([self, host, s, total] { Rewarded(self, host, s, total); }, noAd, [] {});
}

// Reads the stored count again instead of trusting the number on the row. With a price of 3 and 2
// watched, remaining is 0 and the song unlocks; a negative result, from a count already past the
// price, unlocks too.
void SongUI::Rewarded(engine::Ref<SongUI> cell, engine::Ref<engine::Component> host,
                      const SongRef& song, int totalAds) {
    const std::string id = song->id;
    const int watched = GameStatic::getNumberAdsOfSong(id);
    GameStatic::setNumberAdsOfSong(id, watched + 1);
    const int remaining = totalAds - watched - 1;
    // The cell may show another row by now (the list moved under the ad): only its own row
    // is redrawn.
    SongUI* row = cell.get();
    if (row && row->songID != id) row = nullptr;
    if (remaining > 0) {
        if (row) row->updateSongStatus(false, remaining);
    } else {
        GameStatic::setSongStatus(id, 1);
        GameStatic::setLastSongsUnlock(id);
        GameStatic::countTotalNumberSongUnlock();
        if (row) row->updateSongStatus(true, remaining);
        SongListKit::ShowToast(CatalogueTexts::UNLOCK_SUCCESS);
    }
    // Every watched ad also plays the song once, locked or not.
    const int difficulty =
        row && row->selectMode ? row->selectMode->currentDifficultMode : LevelDifficulty();
    const bool swap =
        row && row->swapCharacterSelect && row->swapCharacterSelect->isSwapCharacter();
    // The host chosen before the ad comes first, then the row if it still shows this song. With
    // neither, StartFreePlay gets null and returns false, but the ad stays counted and its event
    // is still sent.
    engine::Component* on = host.get();
    if (!on && row) on = row->Host();
    StartFreePlay(on, song, difficulty, swap, PLAY_EVENT);
    engine::Services::GetAnalytics().Design(WATCH_ADS_EVENT + id);
}

// ---- the favourite heart ----

void SongUI::toggleLikeSong() {
    if (songID.empty()) return;
    // The stored state, not the heart on screen, decides the direction; it is read before the
    // write because the toast needs the old value.
    const bool wasFavorite = GameStatic::isFavoriteSong(songID);
    if (auto* heart = favoriteStar.get()) heart->setActive(!wasFavorite);
    GameStatic::setFavoriteSong(songID, !wasFavorite);
    SongListKit::ShowToast(wasFavorite ? CatalogueTexts::FAVOURITE_REMOVED
                                       : CatalogueTexts::FAVOURITE_ADDED);
}

}  // namespace brindle
