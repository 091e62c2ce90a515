#pragma once
// HudHooks: what the session HUD needs from outside its own folder, as small seams the session
// fills in when it builds the "Game" scene.
//
// GameUIHost: the session controller as the HUD sees it (GameController implements it). The
// HUD reads the counters for its summary line and asks the session to pause, resume or leave;
// it never changes the session's state itself.
//
// RewardedAdFn: shows a rewarded ad with the three outcomes (reward earned, no ad available,
// ad skipped); any of them may be empty. The session passes AdsManager's ShowRewardedAd.
// While no ad function is set, a request ends at once as "no ad available".
#include <functional>

namespace brindle {

class GameUIHost {
public:
    virtual ~GameUIHost() = default;

    virtual int sessionScore() const = 0;        // this song's score so far
    virtual int sessionMissCount() const = 0;    // unhit player tiles
    virtual int sessionTilesPassed() const = 0;  // tiles that left the screen, both sides
    virtual void PauseGame() = 0;                // state PAUSE, music paused
    virtual void
    ResumeGame() = 0;             // state PREPARING, the pre-game step (a resume once tiles moved)
    virtual void GoToHome() = 0;  // leave for Home (story) or LevelSelect (free play)
    virtual void gameOver() = 0;  // state GAME_OVER, game-over panel, score to the run
    virtual void ReloadScene() = 0;  // a new attempt at the current song
    // Adds this attempt's score to the run (the level state, which keeps the bests), once
    // however often it is asked; the session also does it itself whichever way it ends.
    virtual void CountSessionScore() = 0;
    // The attempt's score is in the run already: the summary must not show it twice.
    virtual bool sessionScoreCounted() const { return false; }
    // The pause button can act now (a song playing or counting in); hidden otherwise.
    virtual bool sessionCanPause() const { return true; }
    // The session is in state PAUSE. The pause popup shows only when the pause took (a tap
    // during the opening scenes or the end of the song pauses nothing, so no popup either).
    virtual bool sessionPaused() const { return true; }
};

using RewardedAdFn = std::function<void(
    std::function<void()> onReward, std::function<void()> onNoAd, std::function<void()> onSkipped)>;

}  // namespace brindle
