// The session interface on the harness clock: the count-in's pictures and effects, pausing and
// resuming, the summary line, the retry offer and its ad outcomes, leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/HighScore.h"
#include "game/util/CommonFunction.h"
#include "tests/game/session/hud/HudFixture.h"

using namespace brindle;
using hud_test::FakeSession;
using hud_test::RecordingAudio;

namespace {

class GameUITest : public ::testing::Test {
protected:
    GameUITest() : h(hud_test::Options()) {}
    void SetUp() override {
        GameConfig::ResetToDefaults();
        audio = RecordingAudio::Install();
        session = FakeSession::Create();
        ui = GameUI::Create();
        ASSERT_NE(ui, nullptr);
        ui->SetHost(session);
        h.Step();
        start = engine::Time::realtimeSinceStartupAsDouble();
    }
    // The count-in picture showing now: its index in listCountDown, or −1.
    int Shown() const {
        // The loop goes through the whole list instead of stopping at the first active picture, so
        // two pictures up together fail the test.
        int shown = -1;
        for (size_t k = 0; k < ui->listCountDown.size(); ++k)
            if (ui->listCountDown[k]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "one picture at a time";
                shown = static_cast<int>(k);
            }
        return shown;
    }
    // Effects are stamped from the same real-time clock as `start`, so the difference is seconds
    // since the interface was ready.
    double Since(double at) const { return at - start; }

    engine::Harness h;
    RecordingAudio* audio = nullptr;
    FakeSession* session = nullptr;
    GameUI* ui = nullptr;
    double start = 0;
};

}  // namespace

TEST_F(GameUITest, CountInEffectsAndPictures) {
    // Which picture is up as each effect plays.
    std::vector<int> shownWith;
    // The hook runs inside PlaySFX, so it sees the pictures at the very moment of the effect. A
    // picture swapped after its effect would show up here as the previous index.
    audio->onEffect = [&](const std::string&) { shownWith.push_back(Shown()); };
    ui->StartGameCount();
    EXPECT_TRUE(ui->gStartGameCountDown->activeSelf());
    EXPECT_EQ(Shown(), -1) << "nothing in the first half second";
    // 2.45 s stops just short of the end at 2.5 s, and the next 0.1 s crosses it, which pins the
    // end without relying on one exact frame.
    h.StepSeconds(2.45);
    EXPECT_TRUE(ui->gStartGameCountDown->activeSelf());
    h.StepSeconds(0.1);
    EXPECT_FALSE(ui->gStartGameCountDown->activeSelf()) << "gone 2.5 s after the call";

    //  0.5    1.0    1.5    2.0    2.5 s
    //  "3"    "2"    "1"    "GO"   none
    EXPECT_EQ(audio->Names(),
              (std::vector<std::string>{"intro1", "intro2", "intro3", "intro4", "intro5"}));
    // The list is stored in reverse of the count: index 3 is "3" and index 0 is "GO". The fifth
    // effect plays when the last picture is already down, hence −1.
    EXPECT_EQ(shownWith, (std::vector<int>{3, 2, 1, 0, -1}));
    // Effect i is due at 0.5 · (i + 1): 0.5 s for the first, 2.5 s for the fifth. A wait can only
    // end on a frame, so one frame of 1/60 s is allowed, plus rounding.
    for (size_t i = 0; i < audio->effects.size(); ++i)
        EXPECT_NEAR(Since(audio->effects[i].at), 0.5 * (i + 1), 1.0 / 60 + 1e-6) << i;
}

TEST_F(GameUITest, CountInStartedAgainReplacesTheRunningOne) {
    ui->StartGameCount();
    h.StepSeconds(1.2);  // "3" and "2" have come
    ui->StartGameCount();
    EXPECT_EQ(Shown(), -1) << "the new count-in starts clean";
    // A first count-in still running would play its "intro3" 0.3 s from here, ahead of the new
    // "intro1" at 0.5 s, and break the order checked below.
    h.StepSeconds(3);
    EXPECT_EQ(audio->Names(), (std::vector<std::string>{"intro1", "intro2", "intro1", "intro2",
                                                        "intro3", "intro4", "intro5"}));
    EXPECT_FALSE(ui->gStartGameCountDown->activeSelf());
}

TEST_F(GameUITest, PauseDuringTheCountInThenResume) {
    ui->StartGameCount();
    // 0.7 s falls between the first effect at 0.5 s and the second at 1.0 s, so exactly one has
    // played when the pause comes.
    h.StepSeconds(0.7);
    ui->pauseButton->Press();
    EXPECT_TRUE(ui->pausePopup->activeSelf());
    EXPECT_FALSE(ui->gStartGameCountDown->activeSelf()) << "no count-in behind the popup";
    h.StepSeconds(3);
    EXPECT_EQ(audio->Names(), (std::vector<std::string>{"intro1"})) << "it stopped counting";
    ui->pausePlayButton->Press();
    EXPECT_FALSE(ui->pausePopup->activeSelf());
    EXPECT_EQ(session->calls, (std::vector<std::string>{"PauseGame", "ResumeGame"}));
}

TEST_F(GameUITest, NoPopupWhenThereIsNothingToPause) {
    // During the opening scenes or after the song the session does not pause.
    session->pauses = false;
    ui->StartGameCount();
    h.StepSeconds(0.7);
    // The press still reaches PauseGame; the session then reports through sessionPaused() that it
    // did not pause, and the popup stays down.
    ui->pauseButton->Press();
    EXPECT_FALSE(ui->pausePopup->activeSelf());
    EXPECT_TRUE(ui->gStartGameCountDown->activeSelf()) << "the count-in goes on";
    EXPECT_EQ(session->calls, (std::vector<std::string>{"PauseGame"}));
}

TEST_F(GameUITest, PauseButtonHidesWhileAPanelIsUp) {
    ui->gameResult->ShowResult("Nắng sớm", 10, 20, 1, 10, [] {});
    // Visibility is read only after a frame has run, here and after each change below.
    h.Step();
    EXPECT_FALSE(ui->pauseButton->gameObject()->activeSelf());
    ui->gameResult->hideGameResult();
    h.Step();
    EXPECT_TRUE(ui->pauseButton->gameObject()->activeSelf());
    // Nor while the session has nothing to pause (its opening, its end or lose sequence).
    session->canPause = false;
    h.Step();
    EXPECT_FALSE(ui->pauseButton->gameObject()->activeSelf());
}

TEST_F(GameUITest, SummaryLine) {
    hud_test::LevelWithSong(/*runScore=*/1000);
    ui->UpdateScoreInfo();
    EXPECT_EQ(ui->textInfo->text,
              "Mây Trắng | Nắng sớm bên hiên\n Score:" + CommonFunction::getNumberDot(1000) +
                  " | Misses:0 | Accuracy:100%");
    // The line shows run plus attempt: 1000 + 234 = 1234. Passed tiles include the missed one, so
    // accuracy is (3 − 1) / 3, cut to 66.66 and not rounded up to 66.67. With no tiles passed, as
    // above, it reads 100%.
    session->score = 234;
    session->misses = 1;
    session->passed = 3;
    ui->UpdateScoreInfo();
    EXPECT_EQ(ui->textInfo->text,
              "Mây Trắng | Nắng sớm bên hiên\n Score:" + CommonFunction::getNumberDot(1234) +
                  " | Misses:1 | Accuracy:66.66%");
    // Once the attempt is counted in the run, the run total holds it: it is not added twice.
    LevelController::ins()->AddScore(234);
    // The run now holds 1234 by itself; adding the attempt again would show 1468.
    session->counted = true;
    ui->UpdateScoreInfo();
    EXPECT_NE(ui->textInfo->text.find("Score:" + CommonFunction::getNumberDot(1234)),
              std::string::npos);
}

TEST_F(GameUITest, RetryRewardEarnedCountsTheScoreAndReloads) {
    hud_test::LevelWithSong(500);
    session->score = 321;
    hud_test::FakeAds ads;
    ui->showRewardedAd = ads.Fn();
    ui->ShowReplayScreen();
    EXPECT_TRUE(ui->gReplayScreen->activeSelf());
    ui->replayRetryButton->Press();
    ui->replayRetryButton->Press();  // a second tap while the ad is up
    // The direct call is a third try while the first request is unanswered, and the count of
    // requests must stay at 1.
    ui->ShowAdsRewardToRevival();
    EXPECT_EQ(ads.requests, 1);
    ads.reward();
    ads.skipped();  // a late second outcome changes nothing
    // The score has to be in the run before the scene reloads, so the order of these two calls
    // matters.
    EXPECT_EQ(session->calls, (std::vector<std::string>{"CountSessionScore", "ReloadScene"}));
}

TEST_F(GameUITest, RetryWithoutAnAdEndsTheSession) {
    // No ad function, an ad that is skipped, and one that finds no fill: each ends in game over.
    ui->ShowReplayScreen();
    // showRewardedAd has not been set yet, so this call goes straight to gameOver.
    ui->ShowAdsRewardToRevival();
    EXPECT_EQ(session->calls, (std::vector<std::string>{"gameOver"}));

    hud_test::FakeAds ads;
    ui->showRewardedAd = ads.Fn();
    ui->ShowReplayScreen();
    ui->ShowAdsRewardToRevival();
    ads.skipped();
    // Showing the replay screen again opens a new offer after the last one was settled, which is
    // why two requests are counted below.
    ui->ShowReplayScreen();
    ui->ShowAdsRewardToRevival();
    ads.noAd();
    EXPECT_EQ(ads.requests, 2);
    EXPECT_EQ(session->calls, (std::vector<std::string>{"gameOver", "gameOver", "gameOver"}));
}

TEST_F(GameUITest, GameOverPanelReplacesTheReplayScreen) {
    // The id matches the song LevelWithSong starts, so the replay screen finds this stored best.
    GameStatic::saveHighScore("nang-som", 900);
    hud_test::LevelWithSong();
    session->score = 250;
    ui->ShowReplayScreen();
    EXPECT_EQ(ui->replayBestText->text, "Điểm cao: 900");
    ui->ShowGameOver();
    EXPECT_FALSE(ui->gReplayScreen->activeSelf());
    EXPECT_TRUE(ui->gGameOver->activeSelf());
    EXPECT_EQ(ui->gameOverScoreText->text, "Điểm: 250");
    // A first attempt's score is the best once it is counted, not the 0 stored before it.
    session->score = 1200;
    // The panel is already up, and calling again refreshes it. The best shown is the larger of the
    // stored 900 and the session's 1200, which the test never saves itself.
    ui->ShowGameOver();
    EXPECT_EQ(ui->gameOverBestText->text, "Điểm cao: 1200");
    EXPECT_FALSE(ui->pauseButton->gameObject()->activeSelf()) << "nothing left to pause";
}

TEST_F(GameUITest, ExitLeavesOnce) {
    ui->OnPauseButtonClick(ui->pausePopup.get());
    ui->pauseExitButton->Press();
    ui->pauseExitButton->Press();
    // A different button on another screen leads to the same exit, so the guard has to cover both.
    ui->replayHomeButton->Press();
    EXPECT_EQ(session->calls, (std::vector<std::string>{"PauseGame", "GoToHome"}));
}

TEST_F(GameUITest, ButtonsDoNothingOnceTheSessionIsGone) {
    engine::Destroy(session->gameObject());
    h.Step();
    EXPECT_EQ(ui->host(), nullptr);
    ui->pauseButton->Press();
    ui->pausePlayButton->Press();
    ui->pauseExitButton->Press();
    ui->UpdateScoreInfo();
    // No level was created either: singer and title are empty, the counters read 0, and zero tiles
    // give 100%.
    EXPECT_EQ(ui->textInfo->text, " | \n Score:0 | Misses:0 | Accuracy:100%");
}

TEST_F(GameUITest, TemplateHasEveryPartHiddenButTheHud) {
    EXPECT_EQ(ui->listCountDown.size(), 4u);
    EXPECT_FALSE(ui->gStartGameCountDown->activeSelf());
    EXPECT_FALSE(ui->pausePopup->activeSelf());
    EXPECT_FALSE(ui->gReplayScreen->activeSelf());
    EXPECT_FALSE(ui->gGameOver->activeSelf());
    ASSERT_TRUE(ui->gameResult);
    ASSERT_TRUE(ui->healthBar);
    // activeInHierarchy also requires every parent to be active, unlike the activeSelf checks
    // above.
    EXPECT_TRUE(ui->healthBar->gameObject()->activeInHierarchy());
    EXPECT_TRUE(ui->textInfo->gameObject()->activeInHierarchy());
    EXPECT_FALSE(ui->bestScore->gameObject()->activeSelf()) << "no best yet";
}
