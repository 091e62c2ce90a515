/*
 * Drives the session's overlay: the count-in, the summary line, the pause popup and the replay and
 * game-over panels. Buttons wired in Awake call handlers that forward to the session through
 * host(), and the session calls back to show panels or refresh texts. SetHost must come first for
 * buttons to reach a session; without one, scores read as 0 and exit does nothing. A lost song
 * goes from the replay screen through a rewarded ad to either a reload or the game-over panel.
 * Update derives the pause button's visibility from which panels are up, so a new panel has to be
 * added to PanelShowing too.
 */
#include "game/session/hud/GameUI.h"
#include "game/util/Texts.h"

#include <algorithm>
#include <memory>

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/IAudioBase.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/HighScore.h"

namespace brindle {

namespace {
SongRef CurrentSong() {
    LevelController* level = LevelController::ins();
    return level ? level->GetCurrentSong() : nullptr;
}

// The song's best as it stands once this attempt is counted: every way out of a lost song
// (retry or game over) adds its score to the level state, which keeps the best.
int BestWith(int attemptScore) {
    SongRef song = CurrentSong();
    // With a stored best of 900, an attempt of 1200 shows 1200 and an attempt of 700 shows 900.
    // Without a current song the stored best counts as 0.
    return std::max(song ? GameStatic::getHighScore(song->id) : 0, attemptScore);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

// Wires a button to a member of the HUD, dropped once the HUD is gone.
void OnClick(const engine::Ref<engine::Button>& button, GameUI* ui, void (*fn)(GameUI&)) {
    if (!button) return;
    engine::Ref<GameUI> self(ui);
    button->onClick.AddListener([self, fn] {
        if (self) fn(*self);
    });
}

// The retry ad's outcome: only the first of the three callbacks counts.
struct RetryOutcome {
    engine::Ref<GameUI> ui;
    bool done = false;
};
}  // namespace

void GameUI::SetHost(GameUIHost* host, engine::Component* owner) {
    host_ = host;
    hostOwner_ = owner;
}

GameUIHost* GameUI::host() const {
    // host_ is a raw pointer and cannot tell when the session is destroyed, so the owner's Ref is
    // tested in its place. Callers must handle null and should ask again each time instead of
    // keeping the result.
    return hostOwner_ ? host_ : nullptr;
}

void GameUI::Awake() {
    OnClick(pauseButton, this, [](GameUI& ui) { ui.OnPauseButtonClick(ui.pausePopup.get()); });
    OnClick(pausePlayButton, this,
            [](GameUI& ui) { ui.OnPauseScreenPlayButtonClick(ui.pausePopup.get()); });
    OnClick(pauseExitButton, this, [](GameUI& ui) { ui.OnPauseScreenExitButtonClick(); });
    OnClick(pauseSettingsButton, this, [](GameUI&) {
        if (openSettings) openSettings();
    });
    // Visibility is decided once, here, so openSettings has to be set before the HUD awakes for
    // the button to appear.
    if (auto* b = pauseSettingsButton.get()) b->gameObject()->SetActive(bool(openSettings));
    OnClick(replayRetryButton, this, [](GameUI& ui) { ui.ShowAdsRewardToRevival(); });
    OnClick(replayHomeButton, this, [](GameUI& ui) { ui.OnPauseScreenExitButtonClick(); });
    OnClick(gameOverHomeButton, this, [](GameUI& ui) { ui.OnPauseScreenExitButtonClick(); });
}

void GameUI::Start() {
    RefreshBestScore();
    UpdateScoreInfo();
}

void GameUI::RefreshBestScore() {
    if (HighScore* best = bestScore.get()) {
        SongRef song = CurrentSong();
        best->RefreshInfo(song ? song->id : std::string());
    }
}

bool GameUI::PanelShowing() const {
    auto up = [](const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); };
    if (up(pausePopup) || up(gReplayScreen) || up(gGameOver)) return true;
    GameResult* result = gameResult.get();
    return result && (result->isShowGameResult() || result->isShowRevivalDialog());
}

void GameUI::Update() {
    if (!pauseButton) return;
    // Only while there is something to pause: not in the opening and its conversation, nor in
    // the end or lose sequences, where a pause would stop nothing.
    GameUIHost* session = host();
    const bool show = !PanelShowing() && (!session || session->sessionCanPause());
    // Runs every frame, so the object is touched only when its state really changes. Without a
    // session the button shows whenever no panel is up.
    if (pauseButton->gameObject()->activeSelf() != show) pauseButton->gameObject()->SetActive(show);
}

// ---- count-in ----

void GameUI::StartGameCount() {
    StopGameCount();
    countRoutine_ = StartCoroutine(CountDown());
}

void GameUI::StopGameCount() {
    if (countRoutine_) StopCoroutine(countRoutine_);
    // Clearing the handle makes isCountingDown() report false at once.
    countRoutine_ = {};
    ShowCountStep(0);
    if (gStartGameCountDown) gStartGameCountDown->SetActive(false);
}

void GameUI::ShowCountStep(int step) {
    for (size_t k = 0; k < listCountDown.size(); ++k) {
        engine::GameObject* picture = listCountDown[k].get();
        if (!picture) continue;
        // Steps count from 1 and entries from 0, so step 4 shows listCountDown[3]. Step 0 matches
        // no entry and hides every picture.
        const bool shown = static_cast<int>(k) + 1 == step;
        picture->SetActive(shown);
        if (!shown) continue;
        // Each number lands with a little punch, settled well before the next one.
        engine::Tweens::Kill(picture->transform());
        picture->transform()->SetLocalScale({COUNT_POP_SCALE, COUNT_POP_SCALE, 1});
        engine::DOScale(picture->transform(), 1.0f, COUNT_POP_SECONDS)
            .SetEase(engine::Ease::OutBack);
    }
}

engine::Routine GameUI::CountDown() {
    if (gStartGameCountDown) gStartGameCountDown->SetActive(true);
    ShowCountStep(0);  // a count-in cut short before must not leave its picture up
    // The wait comes before each step: t = 4 lands at 0.5 s with "intro1", t = 1 at 2.0 s with
    // "intro4", and t = 0 at 2.5 s plays "intro5" while hiding the last picture.
    for (int t = COUNT_FIRST_STEP; t >= 0; --t) {
        co_await engine::WaitForSeconds(COUNT_STEP_SECONDS);
        ShowCountStep(t);
        PlayEffect("intro" + std::to_string(COUNT_FIRST_STEP + 1 - t));
    }
    if (gStartGameCountDown) gStartGameCountDown->SetActive(false);
}

void GameUI::PlayEffect(const std::string& name) {
    IAudioBase::PlaySFXIfAny(name);
}

// ---- summary line ----

std::string GameUI::ScoreInfo() const {
    SongRef song = CurrentSong();
    LevelController* level = LevelController::ins();
    GameUIHost* session = host();
    // The attempt's score is added only until the session has counted it into the level's total,
    // otherwise it would show twice. With 500 in the run and 120 uncounted the line shows 620;
    // once counted, the level holds 620 and 0 is added.
    const int counting = session && !session->sessionScoreCounted() ? session->sessionScore() : 0;
    const int runTotal = engine::Mathf::AddClamped(level ? level->currentScore : 0, counting);
    return Scoring::ScoreInfoText(
        song ? song->singer : std::string(), song ? song->songName : std::string(), runTotal,
        session ? session->sessionMissCount() : 0, session ? session->sessionTilesPassed() : 0);
}

void GameUI::UpdateScoreInfo() {
    SetText(textInfo, ScoreInfo());
}

// ---- replay and game over ----

void GameUI::ShowReplayScreen() {
    StopGameCount();
    if (pausePopup) pausePopup->SetActive(false);
    GameUIHost* session = host();
    const int score = session ? session->sessionScore() : 0;
    SetText(replayScoreText, Texts::Format("hud.score", {std::to_string(score)}));
    SetText(replayBestText, Texts::Format("hud.best", {std::to_string(BestWith(score))}));
    // Rearms the retry for this showing, as an earlier tap leaves the button disabled and the ad
    // flag set.
    adPending_ = false;
    if (replayRetryButton) replayRetryButton->interactable = true;
    if (pauseButton) pauseButton->gameObject()->SetActive(false);
    if (gReplayScreen) gReplayScreen->SetActive(true);
}

void GameUI::ShowGameOver() {
    if (gReplayScreen) gReplayScreen->SetActive(false);
    if (pausePopup) pausePopup->SetActive(false);
    if (pauseButton) pauseButton->gameObject()->SetActive(false);
    GameUIHost* session = host();
    const int score = session ? session->sessionScore() : 0;
    SetText(gameOverScoreText, Texts::Format("hud.score", {std::to_string(score)}));
    SetText(gameOverBestText, Texts::Format("hud.best", {std::to_string(BestWith(score))}));
    if (gGameOver) gGameOver->SetActive(true);
}

void GameUI::ShowAdsRewardToRevival() {
    if (adPending_) return;  // the ad of the first tap is still up
    // Set before the ad is requested, because the outcome may arrive during the call itself: with
    // no ad source, failed() runs below and RewardFailed clears the flag again.
    adPending_ = true;
    if (replayRetryButton) replayRetryButton->interactable = false;
    // Shared by the copies of both callbacks, so whichever reports first closes the outcome for
    // the others. The Ref inside lets a report that arrives after the HUD is gone fall through
    // harmlessly.
    auto outcome = std::make_shared<RetryOutcome>();
    outcome->ui = this;
    auto reward = [outcome] {
        if (outcome->done || !outcome->ui) return;
        // Marked before the handler runs, so a second report raised from inside it is already
        // ignored.
        outcome->done = true;
        outcome->ui->RewardEarned();
    };
    auto failed = [outcome] {
        if (outcome->done || !outcome->ui) return;
        outcome->done = true;
        outcome->ui->RewardFailed();
    };
    if (!showRewardedAd) {
        engine::Log::Info("GameUI: no rewarded ad to show");
        failed();
        return;
    }
    // No ad and a skipped ad end the same way, so one callback serves both.
    showRewardedAd(reward, failed, failed);
}

void GameUI::RewardEarned() {
    GameUIHost* session = host();
    if (!session) return;
    // The score goes into the run before the reload, which starts the song over.
    session->CountSessionScore();
    session->ReloadScene();
}

void GameUI::RewardFailed() {
    adPending_ = false;
    if (GameUIHost* session = host())
        session->gameOver();  // which shows the game-over panel
    else
        ShowGameOver();
}

// ---- pause ----

void GameUI::OnPauseButtonClick(engine::GameObject* popup) {
    GameUIHost* session = host();
    if (session) {
        session->PauseGame();
        // The session may decline to pause, so its state is read back after the request. On a
        // refusal the count-in keeps running; with no session at all the popup still opens.
        if (!session->sessionPaused()) return;  // nothing to resume: no popup
    }
    StopGameCount();
    if (popup) popup->SetActive(true);
}

void GameUI::OnPauseScreenPlayButtonClick(engine::GameObject* popup) {
    // Closed before the session resumes, so the popup no longer counts as a showing panel when
    // play goes on.
    if (popup) popup->SetActive(false);
    if (GameUIHost* session = host()) session->ResumeGame();
}

void GameUI::OnPauseScreenExitButtonClick() {
    if (leaving_) return;  // the scene is already on its way out
    GameUIHost* session = host();
    if (!session) return;
    // The pause, replay and game-over exits all share this flag, and nothing here resets it. It is
    // set only once a session is found, so a press without one does not lock the exit.
    leaving_ = true;
    session->GoToHome();
}

// pauseSettingsButton is not required: Awake skips it when unset, and the popup works without it.
void GameUI::CheckWiring(engine::Wiring& w) const {
    w.Require(gStartGameCountDown, "gStartGameCountDown");
    w.Require(listCountDown, "listCountDown");
    w.Require(gReplayScreen, "gReplayScreen");
    w.Require(textInfo, "textInfo");
    w.Require(pausePopup, "pausePopup");
    w.Require(gGameOver, "gGameOver");
    w.Require(pauseButton, "pauseButton");
    w.Require(healthBar, "healthBar");
    w.Require(bestScore, "bestScore");
    w.Require(gameResult, "gameResult");
    w.Require(replayScoreText, "replayScoreText");
    w.Require(replayBestText, "replayBestText");
    w.Require(gameOverScoreText, "gameOverScoreText");
    w.Require(gameOverBestText, "gameOverBestText");
    w.Require(replayRetryButton, "replayRetryButton");
    w.Require(replayHomeButton, "replayHomeButton");
    w.Require(pausePlayButton, "pausePlayButton");
    w.Require(pauseExitButton, "pauseExitButton");
    w.Require(gameOverHomeButton, "gameOverHomeButton");
}

}  // namespace brindle
