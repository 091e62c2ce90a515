/*
 * Watches the current game session from outside, once per frame in LateUpdate. When a new
 * GameController appears, Follow moves the event subscriptions over to it and resets the
 * per-session marks; the scripted pause, the picture moments and the progress line are then worked
 * out by polling that controller. Pictures go out through onMoment, and taken_ keeps each name
 * from being reported twice. The end of a run comes through the session's events instead, which
 * count finished songs and quit the application.
 */
#include "game/app/RunWatch.h"

#include <cmath>
#include <cstdio>
#include <set>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/stage/Dialog.h"
#include "game/session/tile/BoxBase.h"

namespace brindle {

namespace {

bool Up(const engine::Ref<engine::GameObject>& g) {
    return g && g->activeInHierarchy();
}

// What the screen is showing, for pictures.
std::string PhaseOf(GameController& gc) {
    // The order decides: a dialog or an open screen wins over gameState, so a dialog shown in a
    // PLAYING session is reported as "dialog".
    if (gc.hasFailedToLoad()) return "loadfailed";
    if (engine::FindObjectOfType<Dialog>()) return "dialog";
    GameUI* ui = gc.gameUI.get();
    GameResult* result = ui ? ui->gameResult.get() : nullptr;
    if (result && Up(result->resultScreen)) return "result";
    if (ui && Up(ui->gGameOver)) return "gameover";
    if (ui && Up(ui->gReplayScreen)) return "replay";
    switch (gc.gameState) {
        case GameController::PLAYING:
            return "playing";
        case GameController::PAUSE:
            return "paused";
        case GameController::PRE_GAME_OVER:
            return "ending";
        case GameController::PREPARING:
            // PREPARING covers two phases, told apart by isStartGame.
            return gc.isStartGame ? "countin" : "opening";
        default:
            return "other";
    }
}

// One timed picture: phase must match a string PhaseOf returns, and a phase may have several
// entries.
struct Shot {
    const char* phase;
    float after;  // seconds into the phase
    const char* name;
};
// "countin-go" and "playing" are also names PlayingMoments uses. Whichever condition is met first
// takes the name for that session, so the timed "playing" at 2.5 s stands in when no better moment
// came earlier.
constexpr Shot kShots[] = {
    {"opening", 0.6f, "opening"},       {"dialog", 1.2f, "dialog"},
    {"countin", 1.1f, "countin"},       {"countin", 2.1f, "countin-go"},
    {"playing", 2.5f, "playing"},       {"paused", 0.8f, "paused"},
    {"ending", 1.0f, "ending"},         {"result", 2.4f, "result"},
    {"replay", 1.0f, "replay"},         {"gameover", 1.0f, "gameover"},
    {"loadfailed", 0.5f, "loadfailed"},
};

}  // namespace

RunWatch* RunWatch::Install(const CommandLine& options) {
    auto* go = engine::GameObject::Create("RunWatch");
    engine::DontDestroyOnLoad(go);
    auto* w = go->AddComponent<RunWatch>();
    w->o_ = options;
    return w;
}

void RunWatch::LateUpdate() {
    GameController* gc = GameController::THIS.get();
    if (!gc) return;
    if (gc != session_.get()) Follow(*gc);
    ScriptedPause(*gc);
    Moments(*gc);
    Progress(*gc);
}

// Drops the old session's subscriptions if it still exists, then starts on the new one. The pause
// flags are left alone, so a scripted pause happens once per run, not once per session. taken_ is
// kept too, since its names carry the session number, such as "s1-paused" and "s2-paused".
void RunWatch::Follow(GameController& gc) {
    if (auto* old = session_.get()) {
        old->onSessionOver.Unsubscribe(overToken_);
        old->onLeave.Unsubscribe(leaveToken_);
    }
    session_ = &gc;
    ++sessionIndex_;
    overToken_ = gc.onSessionOver.Subscribe([this](const std::string& o) { SessionOver(o); });
    // A headless run asked for a session; when the session leaves for the menus, it is over.
    leaveToken_ = gc.onLeave.Subscribe([this](const std::string& scene) {
        if (o_.headless && scene != "Game") engine::Application::Quit();
    });
    // Matches no phase index, so Moments restarts the phase clock even if the new session opens in
    // the phase the old one ended in.
    phase_ = -1;
    nextProgress_ = 10;
}

void RunWatch::SessionOver(const std::string& outcome) {
    if (outcome == "end") ++songsFinished;
    // A negative count means the default: one song when headless, no limit otherwise, which 0
    // stands for. Only the outcome "end" counts towards it.
    const int limit = o_.songs < 0 ? (o_.headless ? 1 : 0) : o_.songs;
    if (outcome == "end" && limit > 0 && songsFinished >= limit) {
        finishedRun = true;
        engine::Application::Quit();
    }
}

void RunWatch::ScriptedPause(GameController& gc) {
    MusicController* mc = gc.musicController.get();
    // -1 until the music starts, so even a pauseAt of 0 waits for the song.
    const float songTime = mc && gc.musicStarted() ? mc->GetCurrentTimePlay() : -1;
    // Real time, because the song's own clock cannot measure how long a pause lasts.
    const float now = engine::Time::realtimeSinceStartup();
    if (o_.pauseAt >= 0 && !pauseDone_) {
        if (!pausedByScript_ && gc.isPlaying() && songTime >= o_.pauseAt) {
            engine::Input::QueueKey(engine::KeyCode::Space, true);
            engine::Input::QueueKey(engine::KeyCode::Space, false);
            pausedByScript_ = true;
            pausedAt_ = now;
        } else if (pausedByScript_ && now - pausedAt_ >= o_.pauseFor &&
                   gc.gameState == GameController::PAUSE) {
            // The same key pauses and resumes, so the second press waits until the state really is
            // PAUSE.
            engine::Input::QueueKey(engine::KeyCode::Space, true);
            engine::Input::QueueKey(engine::KeyCode::Space, false);
            pauseDone_ = true;
        }
    }
    if (o_.backgroundAt >= 0 && !backgroundDone_) {
        if (!inBackground_ && gc.isPlaying() && songTime >= o_.backgroundAt) {
            engine::Application::SetPaused(true);
            inBackground_ = true;
            pausedAt_ = now;
        } else if (inBackground_ && now - pausedAt_ >= o_.pauseFor) {
            // Reached only if LateUpdate still runs while the application is paused.
            engine::Application::SetPaused(false);
            backgroundDone_ = true;
        }
    }
}

void RunWatch::Moments(GameController& gc) {
    // Without a listener no name is marked as taken, and Moment can call onMoment unchecked.
    if (!onMoment) return;
    static const std::vector<std::string> kPhases = {"opening",  "dialog",     "countin", "playing",
                                                     "paused",   "ending",     "result",  "replay",
                                                     "gameover", "loadfailed", "other"};
    const std::string phase = PhaseOf(gc);
    // A phase name missing from kPhases would count as index 0, "opening", so a new PhaseOf result
    // has to be added there too.
    int index = 0;
    for (size_t i = 0; i < kPhases.size(); ++i)
        if (kPhases[i] == phase) index = static_cast<int>(i);
    const float now = engine::Time::time();
    if (index != phase_) {
        phase_ = index;
        phaseSince_ = now;
    }
    for (const Shot& s : kShots) {
        if (phase != s.phase || now - phaseSince_ < s.after) continue;
        const std::string name = fmt::format("s{}-{}", sessionIndex_, s.name);
        // The condition stays true for the rest of the phase; insert reports true only the first
        // time, which gives one picture.
        if (taken_.insert(name).second) Moment(name);
    }
    if (phase == "playing") PlayingMoments(gc);
}

void RunWatch::PlayingMoments(GameController& gc) {
    // Pictures of the play itself: the count-in's "GO" with the first tiles coming, a player
    // tile meeting the line among others, a hold, and the middle of the song.
    int onScreen = 0;
    bool atLine = false, holding = false;
    const float line = gc.tapLineHeight();
    for (BoxBase* tile : gc.TilesInUse()) {
        const float y = tile->worldHeight();
        // Counts a tile as soon as part of its span, from y to y + sizeY, lies between the
        // markers.
        if (y < gc.topMarkerHeight() && y + tile->sizeY > gc.bottomMarkerHeight()) ++onScreen;
        // An untouched player tile less than 1.2 units above the line: with the line at -2, y =
        // -1.5 qualifies and y = -0.5 does not.
        if (!tile->isOpponent && !tile->isTouched && y > line && y - line < 1.2f) atLine = true;
        if (!tile->isOpponent && tile->canTouchLong && !tile->isCalculateScore) holding = true;
    }
    MusicController* mc = gc.musicController.get();
    const float t = mc && gc.musicStarted() ? mc->GetCurrentTimePlay() : 0;
    // when is tested before the insert, so a name is not used up before its moment comes.
    auto shot = [&](const char* what, bool when) {
        const std::string name = fmt::format("s{}-{}", sessionIndex_, what);
        if (when && taken_.insert(name).second) Moment(name);
    };
    shot("countin-go", gc.gameUI && gc.gameUI->isCountingDown() && onScreen > 0);
    shot("playing", atLine && onScreen >= 3);
    shot("playing-hold", holding && onScreen >= 2);
    // In a 180 s song this can fire from 90 s on, at the first frame with three tiles in view.
    shot("playing-mid", mc && t >= 0.5f * mc->totalTimePlay && onScreen >= 3);
}

void RunWatch::Moment(const std::string& name) {
    // Counts across sessions, so names sort in the order taken, as in "03-s1-playing".
    ++shotsTaken_;
    onMoment(fmt::format("{:02}-{}", shotsTaken_, name));
}

void RunWatch::Progress(GameController& gc) {
    if (!o_.progress || !gc.isPlaying() || !gc.musicStarted() || !gc.musicController) return;
    const float t = gc.musicController->GetCurrentTimePlay();
    if (t < nextProgress_) return;
    // Moves one step per line: if t jumps from 9 to 35, lines come on three successive frames
    // before the mark reaches 40.
    nextProgress_ += 10;
    std::printf("progress: %s %.0f/%.0f s, score %d, misses %d\n", gc.songID.c_str(), t,
                gc.musicController->totalTimePlay, gc.score, gc.missCount);
    std::fflush(stdout);
}

}  // namespace brindle
