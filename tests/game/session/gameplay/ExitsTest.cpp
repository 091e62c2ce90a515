// Every way out of an attempt puts its score into the run exactly once: the level state's run
// total holds it once and the song's best is stored, whichever button leaves, and also when
// the app closes on the replay screen. The real "Game" scene of a built-in song, its own
// buttons pressed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/HighScore.h"
#include "tests/game/session/gameplay/GameSceneRig.h"

namespace brindle::test {
namespace {

constexpr int SCORE = 123;

// From the replay screen of a lost attempt.
bool ToReplayScreen(GameSceneRig& rig) {
    rig.Fail();
    return rig.UntilActive(rig.ui()->gReplayScreen);
}

TEST(Exits, TheScoreIsCountedOnceWhicheverWayTheAttemptIsLeft) {
    struct Case {
        const char* name;
        const char* ads;
        std::function<bool(GameSceneRig&)> leave;
    } cases[] = {
        {"replay screen, Về menu", "instant",
         [](GameSceneRig& rig) {
             return ToReplayScreen(rig) && rig.Press(rig.ui()->replayHomeButton.get());
         }},
        {"replay screen, retry through the ad", "instant",
         [](GameSceneRig& rig) {
             // The next attempt is a new session (its address may be the old one's).
             engine::Ref<GameController> before = rig.gc();
             return ToReplayScreen(rig) && rig.Press(rig.ui()->replayRetryButton.get()) &&
                    rig.h.StepUntil([&] { return !before && rig.gc(); }, 60 * 10);
         }},
        {"no ad, game over, Về menu", "none",
         [](GameSceneRig& rig) {
             return ToReplayScreen(rig) && rig.Press(rig.ui()->replayRetryButton.get()) &&
                    rig.UntilActive(rig.ui()->gGameOver) &&
                    rig.Press(rig.ui()->gameOverHomeButton.get());
         }},
        {"pause, Thoát", "instant",
         [](GameSceneRig& rig) {
             return rig.Press(rig.ui()->pauseButton.get()) &&
                    rig.UntilActive(rig.ui()->pausePopup) &&
                    rig.Press(rig.ui()->pauseExitButton.get());
         }},
        {"the app closes on the replay screen", "instant",
         [](GameSceneRig& rig) {
             if (!ToReplayScreen(rig)) return false;
             EXPECT_EQ(rig.level().currentScore, SCORE);
             rig.h.engine().Shutdown();  // what quitting does; the store stays open to read
             return true;
         }},
        {"song finished, continue", "instant",
         [](GameSceneRig& rig) {
             GameController* gc = rig.gc();
             gc->EndSong();
             GameResult* result = rig.ui()->gameResult.get();
             if (!rig.UntilActive(result->resultScreen)) return false;
             // Behind the result panel the best label already shows the new best.
             HighScore* best = rig.ui()->bestScore.get();
             EXPECT_TRUE(best->gameObject()->activeInHierarchy());
             EXPECT_EQ(best->text->text, Scoring::HighScoreText(SCORE));
             rig.h.StepSeconds(1);
             return rig.Press(result->continueButton.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneRig rig(QUIET_SONG, c.ads);
        ASSERT_TRUE(rig.UntilPlaying());
        rig.gc()->updateScore(SCORE);
        ASSERT_TRUE(c.leave(rig));
        if (LevelController::ins()) {  // the app is still running
            rig.h.StepSeconds(3);      // the way out runs to its end
            EXPECT_EQ(rig.level().currentScore, SCORE);
        }
        EXPECT_EQ(GameStatic::getHighScore(QUIET_SONG), SCORE);
    }
}

}  // namespace
}  // namespace brindle::test
