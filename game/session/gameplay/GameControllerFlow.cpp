// GameController: the life of one attempt. Opening sequences and dialogue, the start gate,
// the count-in and the delayed audio, pause and resume, the end of the song with its result,
// the failure with its lose sequence and replay screen, game over and the ways out.
// Waits are seconds of scene time.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Haptics.h"
#include "engine/io/Prefs.h"
#include "engine/services/Analytics.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/SessionResult.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/stage/Dialog.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/SceneChange.h"
#include "game/ui/ToastManager.h"
#include "game/util/Texts.h"

namespace brindle {

using engine::Log;

namespace {

// What the player is told when a song cannot be played (keys of the texts).
constexpr const char* AUDIO_FAILED_TEXT = "session.audio_failed";
constexpr const char* CHART_FAILED_TEXT = "session.chart_failed";
constexpr const char* SONG_MISSING_TEXT = "session.song_missing";

// The conversation box of a sequence object, if it has one.
Dialog* DialogOf(engine::GameObject* g) {
    if (!g) return nullptr;
    if (auto* d = g->GetComponent<Dialog>()) return d;
    return g->GetComponentInChildren<Dialog>(true);
}

std::function<bool()> StillActive(engine::Ref<engine::GameObject> g) {
    return [g] { return g && g->activeSelf(); };
}

// Seconds an animated sequence object plays: its controller's first clip over the speed of
// the state it is in.
float SequenceSeconds(engine::Animator& animator) {
    const auto& controller = animator.controller();
    if (!controller || controller->animationClips.empty() || !controller->animationClips[0])
        return 0;
    const engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    float speed = info.speed * info.speedMultiplier * animator.speed;
    if (speed <= 0) speed = 1;
    return controller->animationClips[0]->length / speed;
}

// The interstitial step of a scene change, then `go` once: at once when no ad is shown, as
// the ad closes otherwise.
void AfterInterstitial(std::function<void()> go) {
    IInterstitialAds* ads = SceneChange::InterstitialAds();
    if (!ads) {
        go();
        return;
    }
    auto once = std::make_shared<std::function<void()>>(std::move(go));
    auto fire = [once] {
        if (!*once) return;
        auto f = std::move(*once);
        *once = nullptr;
        f();
    };
    ads->ShowAdsAndLoading(
        true,
        [fire](bool shown) {
            if (!shown) fire();
        },
        fire);
}

}  // namespace

// ---- opening ----

engine::Routine GameController::RunStartAnimation() {
    std::vector<engine::Ref<engine::GameObject>> list;
    if (mapData) list = mapData->listStartAnimation;
    for (const auto& anim : list) co_await RunAnimation(anim);
    if (!isStartGame) startGame(1);
}

engine::Routine GameController::RunAnimation(engine::Ref<engine::GameObject> anim) {
    engine::GameObject* g = anim.get();
    engine::Animator* animator = g ? g->GetComponent<engine::Animator>() : nullptr;
    if (animator) {
        g->SetActive(true);
        const float seconds = SequenceSeconds(*animator);
        co_await engine::WaitForSeconds(seconds);
        if (anim) anim->SetActive(false);
    } else if (Dialog* dialog = DialogOf(g)) {
        engine::Ref<engine::GameObject> box = dialog->gameObject();
        dialog->Load("maps/" + songID + "Dialogue", nullptr);
        co_await engine::WaitWhile(StillActive(box));
    } else {
        Log::Error("Thieu component Dialog");
    }
    isFinishAnim = true;
}

// ---- start ----

void GameController::startGame(int state) {
    if (!isFinishAnim || failedToLoad_) return;
    MusicController* mc = musicController.get();
    if (state != 2 && !(mc && mc->CanStartGame())) return;
    // The audio and the last opening sequence both knock; only the first opens the gate.
    if (isStartGame || gameState != PREPARING) return;
    isStartGame = true;
    bool isPause = false;
    if (state > 0 && mc) mc->SetCanGenerateNextNote(true);
    preGameRoutine_ = StartCoroutine(playPreGame(isPause));
}

engine::Routine GameController::playPreGame(bool isPause) {
    co_await engine::WaitForEndOfFrame();
    const float ms = isPause ? DELAY_RESUME : std::fabs(DELAY_RESUME - timeMoving);
    // One count-in at a time: an older one that is still waiting must not start play early.
    if (startRoutine_) StopCoroutine(startRoutine_);
    startRoutine_ = StartCoroutine(StartGameCor(ms, isPause));
    if (gameUI) gameUI->StartGameCount();
}

engine::Routine GameController::StartGameCor(float ms, bool isPause) {
    co_await engine::WaitForSeconds(ms);
    if (gameState == PAUSE || gameState != PREPARING) co_return;
    gameState = PLAYING;
    if (isPause) {
        // Paused before the audio had started: the loop step starts it when the tiles get
        // there, from the matching point of the song.
        if (musicStarted_ && musicController) {
            // From the point the tiles stand at: a pause taken in a frame whose sound had
            // already moved on (the pause key read before the tiles' step) must not leave the
            // sound a frame ahead for the rest of the song.
            musicController->SetTimePlayMusic(static_cast<float>(clock_.TrackStartPosition()));
            musicController->PlayMusic();
        }
        co_return;
    }
    currentTimeMusic = static_cast<float>(timeWaitBeforStart);  // tiles move from the next frame
}

// ---- pause ----

bool GameController::sessionCanPause() const {
    const bool countingIn = gameState == PREPARING && isStartGame && !failedToLoad_;
    return gameState == PLAYING || countingIn;
}

void GameController::PauseGame() {
    if (!sessionCanPause()) return;
    gameState = PAUSE;
    if (startRoutine_) StopCoroutine(startRoutine_);
    if (preGameRoutine_) StopCoroutine(preGameRoutine_);
    if (gameUI) gameUI->StopGameCount();
    if (musicStarted_ && musicController) musicController->PauseMusic();
}

void GameController::ResumeGame() {
    if (gameState != PAUSE) return;
    pausedByApp_ = false;
    // Whatever the player changed meanwhile (the settings screen of the pause popup) goes on
    // from here: a new offset moves the sound, not the tiles.
    ApplySettings();
    gameState = PREPARING;
    preGameRoutine_ = StartCoroutine(playPreGame(currentTimePlayNote > 0));
}

void GameController::OnApplicationPause(bool paused) {
    GameStatic* gs = GameStatic::ins();
    if (!gs || gs->currentScreen != GameStatic::GAME_SCREEN::GAME_SCREEN) return;
    if (paused) {
        const GAME_STATE before = gameState;
        PauseGame();
        pausedByApp_ = before != PAUSE && gameState == PAUSE;
    } else if (gameState == PAUSE && pausedByApp_) {
        // Only a pause the background made ends by itself; the player's own pause popup stays.
        ResumeGame();
    }
}

// ---- end of the song ----

void GameController::EndSong() {
    if (gameState == PRE_GAME_OVER || gameState == GAME_OVER) return;
    Log::Info("Song end. Start bonus time");
    gameState = PRE_GAME_OVER;
    if (musicController) musicController->PauseMusic();
    // Stars of a finished song count for the unlocks; best values only grow, and each new
    // star pays a diamond for the ball store. In free play a result that pays the star price
    // unlocks the next locked song (announced on the list).
    // The score is the player's from this moment: stored now, so quitting or being killed on the
    // result panel keeps it; leaving the panel only moves on.
    const int stars = getGameStar(score);
    diamondsEarned = GameStatic::saveResultStars(songID, stars);
    if (const LevelController* level = LevelController::ins();
        level && level->gameMode == LevelController::GameMode::FreePlay)
        GameStatic::UnlockSongsByStars(songID, stars);
    CountSessionScore();  // before the result panel: a quit while it is up loses nothing
    if (!mapData || mapData->listEndAnimation.empty()) {
        isFinishAnim = true;
        ShowSongResult([this] { NextLevel(); });
        return;
    }
    isFinishAnim = false;
    StartCoroutine(RunEndAnimation());
}

engine::Routine GameController::RunEndAnimation() {
    FocusCharacter(nullptr);
    co_await engine::WaitForSeconds(1);
    std::vector<engine::Ref<engine::GameObject>> list;
    if (mapData) list = mapData->listEndAnimation;
    for (const auto& anim : list) co_await RunAnimation(anim);
    ShowSongResult(ContinueToNextLevel());
}

std::function<void()> GameController::ContinueToNextLevel() {
    engine::Ref<GameController> self = this;
    return [self] {
        if (auto* c = self.get()) c->NextLevel();
    };
}

void GameController::ShowSongResult(std::function<void()> next) {
    FillResult("end");
    GameResult* panel = gameUI ? gameUI->gameResult.get() : nullptr;
    LevelController* level = LevelController::ins();
    SongRef song = level ? level->GetCurrentSong() : nullptr;
    if (!panel || !song) {
        next();
        return;
    }
    const int best = std::max(GameStatic::getHighScore(songID), score);
    const float multiple = song->GetSpeedMultiple(static_cast<int>(level->gameDifficultMode));
    const float seconds = musicController ? musicController->totalTimePlay : 0.0f;
    panel->ShowTiming(tileHits, boxSpeed, seconds,
                      static_cast<int>(std::lround(clock_.offset() * 1000)));
    panel->ShowResult(song->songName, score, best, getGameStar(score), std::round(multiple * 10.0f),
                      std::move(next));
    panel->ShowPlayer(GameStatic::getUserName(), diamondsEarned);
}

void GameController::NextLevel() {
    if (leaving_) return;
    gameState = PRE_GAME_OVER;
    SendProgression(static_cast<int>(engine::ProgressionStatus::Complete));
    LevelController* level = LevelController::ins();
    CountSessionScore();  // at the song's end already, unless the song was skipped
    FillResult("end");
    if (!sessionOver_) {
        sessionOver_ = true;
        onSessionOver.Raise("end");
    }
    SongRef next = level ? level->NextSong() : nullptr;
    if (!next) {
        GoToHome();
        return;
    }
    if (level->gameMode == LevelController::GameMode::StoryMode)
        GameStatic::setSongStatus(next->id, 1);
    leaving_ = true;
    engine::Ref<AlphaLoading> overlay = AlphaLoading::Instance();
    if (overlay) overlay->StartLoading();
    StartCoroutine(NextLevelCor());
}

void GameController::PreviousLevel() {
    if (leaving_) return;
    gameState = PRE_GAME_OVER;
    LevelController* level = LevelController::ins();
    if (!level) return;
    CountSessionScore();
    if (level->currentSongId > 0 && level->PreviousSong()) {
        leaving_ = true;
        engine::Ref<AlphaLoading> overlay = AlphaLoading::Instance();
        if (overlay) overlay->StartLoading();
        StartCoroutine(NextLevelCor());
    } else {
        GoToHome();
    }
}

engine::Routine GameController::NextLevelCor() {
    co_await engine::WaitForSeconds(1);
    AfterInterstitial(ReloadAction());
}

std::function<void()> GameController::ReloadAction() {
    engine::Ref<GameController> self = this;
    return [self] {
        if (auto* c = self.get()) c->ReloadScene();
    };
}

void GameController::ReloadScene() {
    if (auto* audio = AudioManager2::Instance()) audio->StopBGM();
    engine::SceneManager::LoadScene("Game");
}

// ---- failure ----

void GameController::PreGameOver() {
    if (IsTutorial()) return;
    // Only a playing session can fail: the empty event comes again for every later decrease.
    if (gameState != PLAYING) return;
    Log::Info("PreGameOver");
    gameState = PRE_GAME_OVER;
    boxNumPool.deleteAllCurrent();
    StartCoroutine(RunLoseAnimation());
    if (musicController) musicController->PauseMusic();
    if (auto* audio = AudioManager2::Instance()) audio->PlayBGMusic("gameOver");
    SendProgression(static_cast<int>(engine::ProgressionStatus::Fail));
    engine::Haptics::Vibrate();
    FillResult("failed");
    // Counted now: the replay screen shows the attempt's best, and every way on from it (a
    // retry, game over, "Về menu", the app closing) must find the score stored.
    CountSessionScore();
}

engine::Routine GameController::RunLoseAnimation() {
    FocusCharacter(nullptr);
    co_await engine::WaitForSeconds(1);
    std::vector<engine::Ref<engine::GameObject>> list;
    if (mapData) list = mapData->listLoseAnimation;
    for (const auto& anim : list) co_await RunAnimation(anim);
    if (gameUI) gameUI->ShowReplayScreen();
}

void GameController::gameOver() {
    if (gameState == GAME_OVER) return;
    Log::Info("GameOver");
    gameState = GAME_OVER;
    if (gameUI) gameUI->ShowGameOver();
    if (auto* g = gGameOver.get()) g->SetActive(true);
    CountSessionScore();
    if (auto* ads = AdsManager::ins()) ads->showBannerView();
    FillResult("gameover");
    if (!sessionOver_) {
        sessionOver_ = true;
        onSessionOver.Raise("gameover");
    }
}

void GameController::FailToLoad(const std::string& what) {
    if (failedToLoad_) return;
    failedToLoad_ = true;
    Log::Errorf("GameController: the song cannot be played: its {} did not load", what);
    const std::string& text = Texts::Get(what == "audio"   ? AUDIO_FAILED_TEXT
                                         : what == "chart" ? CHART_FAILED_TEXT
                                                           : SONG_MISSING_TEXT);
    lastResult.notice = text;
    if (auto* toasts = ToastManager::Instance()) toasts->showToast(text);
    FillResult("load-failed");
    if (!sessionOver_) {
        sessionOver_ = true;
        onSessionOver.Raise("load-failed");
    }
    StartCoroutine(GoHomeAfter(Toast::RISE_SECONDS));
}

engine::Routine GameController::GoHomeAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    GoToHome();
}

// ---- leaving ----

void GameController::CountSessionScore() {
    if (scoreCounted_ || failedToLoad_) return;
    scoreCounted_ = true;
    if (LevelController* level = LevelController::ins()) level->AddScore(score);
    engine::Prefs::Backup();
    if (gameUI) {
        gameUI->RefreshBestScore();
        gameUI->UpdateScoreInfo();
    }
}

void GameController::GoToHome() {
    if (goingHome_) return;
    goingHome_ = true;
    leaving_ = true;
    CountSessionScore();  // left from the pause popup: what was played counts
    if (auto* audio = AudioManager2::Instance()) {
        audio->StopBGM();
        audio->PlaySFX("gameOverEnd");
    }
    engine::Ref<AlphaLoading> overlay = AlphaLoading::Instance();
    if (overlay) overlay->StartLoading();
    if (auto* ads = AdsManager::ins()) ads->showBannerView();
    StartCoroutine(GoToHomeCor());
}

engine::Routine GameController::GoToHomeCor() {
    co_await engine::WaitForSeconds(1);
    const LevelController* level = LevelController::ins();
    const bool story = !level || level->gameMode == LevelController::GameMode::StoryMode;
    AfterInterstitial(LeaveAction(HomeSceneFor(story)));
}

std::function<void()> GameController::LeaveAction(std::string scene) {
    engine::Ref<GameController> self = this;
    return [self, scene] {
        if (auto* c = self.get()) c->LeaveScene(scene);
    };
}

void GameController::LeaveScene(const std::string& scene) {
    if (!sessionOver_) {
        sessionOver_ = true;
        FillResult("home");
        onSessionOver.Raise("home");
    }
    onLeave.Raise(scene);
    // Until the menus exist in this build, leaving the session ends the program.
    if (engine::SceneManager::Has(scene))
        engine::SceneManager::LoadScene(scene);
    else if (engine::SceneManager::Has("Home"))
        engine::SceneManager::LoadScene("Home");
    else
        engine::Application::Quit();
}

}  // namespace brindle
