#pragma once
// GameUI: the session's interface over the stage, one per "Game" scene, from the template
// "GameUI" (a canvas with every part; the parts not showing are inactive):
//
//   HUD        the summary line "singer | song / Score | Misses | Accuracy", the pause button,
//              the song's best score, the health bar (HealthBar) at the bottom
//   countdown  "3", "2", "1", "GO" (listCountDown entries 3, 2, 1, 0) over a dim, with the
//              effects "intro1"…"intro5" 0.5 s apart; gone 2.5 s after it starts
//   pause      popup with play and exit
//   replay     after a lost song: retry through a rewarded ad, or back to the menu
//   game over  the final panel once the retry was refused or no ad came
//   result     GameResult: the song's result (and the revival panel)
//
//   auto* ui = GameUI::Create();                 // the template, registered on first use
//   ui->SetHost(controller);                     // GameUIHost (override sessionPaused too)
//   ui->showRewardedAd = [](auto ok, auto none, auto skip) { ads->ShowRewardedAd(...); };
//   controller->healthBar = ui->healthBar;       // the session drives the bar
//   ui->UpdateScoreInfo();                       // on every score change and miss
//   ui->StartGameCount();                        // every start and resume
//
// Effects go through the game's audio manager (IAudioBase) when there is one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/session/hud/HudHooks.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace brindle {

class GameResult;
class HealthBar;
class HighScore;

class GameUI : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "GameUI";
    static constexpr float COUNT_STEP_SECONDS = 0.5f;  // game seconds between count-in steps
    static constexpr int COUNT_FIRST_STEP = 4;         // step t of the first picture
    static constexpr float COUNT_POP_SCALE = 1.35f;    // a picture lands from this size
    static constexpr float COUNT_POP_SECONDS = 0.18f;  // ... to its own in this time

    // ---- the parts (set by the template) ----
    engine::Ref<engine::GameObject> gStartGameCountDown;         // the countdown overlay
    std::vector<engine::Ref<engine::GameObject>> listCountDown;  // entry k shows at step k + 1
    engine::Ref<engine::GameObject> gReplayScreen;
    engine::Ref<engine::Text> textInfo;  // the summary line
    engine::Ref<engine::GameObject> pausePopup;
    engine::Ref<engine::GameObject> gGameOver;  // the game-over panel
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<HealthBar> healthBar;
    engine::Ref<HighScore> bestScore;  // the current song's best
    engine::Ref<GameResult> gameResult;
    // Score lines of the replay screen and the game-over panel: "Điểm: " and "Điểm cao: ".
    engine::Ref<engine::Text> replayScoreText, replayBestText, gameOverScoreText, gameOverBestText;
    engine::Ref<engine::Button> replayRetryButton, replayHomeButton;
    engine::Ref<engine::Button> pausePlayButton, pauseExitButton, gameOverHomeButton;
    engine::Ref<engine::Button> pauseSettingsButton;  // shown when openSettings is set

    // Opens the player's settings over the paused session; set by the settings screen's
    // library (it lies above the session). Unset: the pause popup has no settings button.
    static inline std::function<void()> openSettings;

    RewardedAdFn showRewardedAd;  // empty: every retry finds no ad

    // Registers the template "GameUI" (again: replaces it).
    static void RegisterTemplate();
    // A new HUD from the template, registered on first use; under `parent` or a scene root.
    static GameUI* Create(engine::Transform* parent = nullptr);

    // The session. Read only while `owner` (the component implementing it) is alive.
    void SetHost(GameUIHost* host, engine::Component* owner);
    template <typename T>
    void SetHost(T* controller) {
        SetHost(static_cast<GameUIHost*>(controller), static_cast<engine::Component*>(controller));
    }
    GameUIHost* host() const;

    void Awake() override;  // wires the buttons
    void CheckWiring(engine::Wiring& w) const override;
    void Start() override;  // the song's best, the summary line
    // The pause button shows only while the session can pause and no panel covers it.
    void Update() override;

    // ---- called by the session ----
    // Restarts the count-in (a running one is dropped first). Does not gate the session.
    void StartGameCount();
    // Drops a running count-in and hides its overlay (pausing during the count-in).
    void StopGameCount();
    bool isCountingDown() const { return static_cast<bool>(countRoutine_); }
    // Rewrites the summary line from the level state and the session's counters.
    void UpdateScoreInfo();
    // The best-score label reads the song's stored best again (once a score has been added).
    void RefreshBestScore();
    // Shows the replay screen with the attempt's score and the song's best.
    void ShowReplayScreen();
    // Shows the game-over panel (the session's gameOver()).
    void ShowGameOver();

    // ---- button handlers ----
    // Retry: reward earned → the attempt's score is counted in the run and the song restarts;
    // no ad or skipped → game over. A second tap while the ad is up is ignored.
    void ShowAdsRewardToRevival();
    // Pauses the session; when that took, drops the count-in and shows the popup.
    void OnPauseButtonClick(engine::GameObject* popup);
    // Hides the popup and resumes the session (its pre-game step starts a new count-in).
    void OnPauseScreenPlayButtonClick(engine::GameObject* popup);
    void OnPauseScreenExitButtonClick();  // the session's GoToHome

    // The summary's values: song singer and name from the level state.
    std::string ScoreInfo() const;
    // A window is over the session (pause, replay, game over, result or revival).
    bool PanelShowing() const;

private:
    engine::Routine CountDown();
    void ShowCountStep(int step);
    void PlayEffect(const std::string& name);
    void RewardEarned();
    void RewardFailed();

    GameUIHost* host_ = nullptr;
    engine::Ref<engine::Component> hostOwner_;
    engine::Coroutine countRoutine_;
    bool adPending_ = false;  // a retry ad is showing
    bool leaving_ = false;    // exit pressed: further exits are ignored
};

}  // namespace brindle
