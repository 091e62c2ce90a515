/*
 * Handles the taps of the mode-select screen. Story mode and the back arrow only swap the two
 * panels, while the two start handlers raise the overlay, set isStartGame and run the EnterGame
 * coroutine. EnterGame waits, fills in the level state and then loads the scene.
 */
#include "game/progress/home/ModeSelectController.h"

#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "game/audio/IAudioBase.h"
#include "game/progress/LevelController.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/home/SelectMode.h"
#include "game/progress/home/WeekSelect.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/SceneChange.h"

namespace brindle {

void ModeSelectController::Start() {
    if (auto* overlay = AlphaLoading::Instance()) overlay->EndLoading();
}

void ModeSelectController::ShowWeekPicker(bool show) {
    // Exactly one of the two groups is meant to show, so both are switched in the same call.
    if (auto* choice = gModeChoice.get()) choice->SetActive(!show);
    if (auto* panel = gWeekPanel.get()) panel->SetActive(show);
}

void ModeSelectController::OnClickStoryMode() {
    if (isStartGame) return;
    IAudioBase::PlaySFXIfAny(CONFIRM_SOUND);
    ShowWeekPicker(true);  // the picker refreshes as it is shown
}

void ModeSelectController::OnClickBackToModes() {
    if (isStartGame) return;
    ShowWeekPicker(false);
}

void ModeSelectController::OnClickStartStoryMode() {
    if (isStartGame) return;
    const LevelController* level = LevelController::ins();
    // Checked before the sound, the overlay and isStartGame, so a refused start leaves the screen
    // usable and another week can be picked.
    if (!level || WeekSelect::IsWeekLocked(level->currentWeek)) return;
    if (auto* audio = IAudioBase::Current()) audio->StopBGM();
    IAudioBase::PlaySFXIfAny(CONFIRM_SOUND);
    if (auto* overlay = AlphaLoading::Instance()) overlay->StartLoading();
    isStartGame = true;
    StartCoroutine(EnterGame(GAME_SCENE, true));
}

void ModeSelectController::OnClickFreePlay() {
    if (isStartGame) return;
    IAudioBase::PlaySFXIfAny(CONFIRM_SOUND);
    if (auto* overlay = AlphaLoading::Instance()) overlay->StartLoading();
    isStartGame = true;
    StartCoroutine(EnterGame(LEVEL_SELECT_SCENE, false));
}

// The scene name is taken by value: the coroutine keeps its own copy across the wait, where a
// reference to the caller's temporary string would dangle.
engine::Routine ModeSelectController::EnterGame(std::string targetScene, bool storyMode) {
    co_await engine::WaitForSeconds(SceneChange::WAIT_SECONDS);
    if (LevelController* level = LevelController::ins()) {
        // The difficulty is written before StartGame, so the level state already holds it when the
        // story run starts.
        if (auto* picker = selectMode.get()) level->gameDifficultMode = picker->difficulty();
        if (storyMode) level->StartGame(LevelController::GameMode::StoryMode, "");
    }
    SceneChange::LoadWithAds(targetScene, SceneChange::Ads::WhenDue, false);
}

void ModeSelectController::CheckWiring(engine::Wiring& w) const {
    w.Require(selectMode, "selectMode");
    w.Require(weekSelect, "weekSelect");
    w.Require(gModeChoice, "gModeChoice");
    w.Require(gWeekPanel, "gWeekPanel");
}

}  // namespace brindle
