// The result and revival panels on the harness clock: stars growing in one by one in real time
// with their clips, the texts, the continue (button or by itself after 4 s), the revival ring
// and its ad outcomes, and the rank run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/util/NumberRunning.h"
#include "tests/game/session/hud/HudFixture.h"

using namespace brindle;
using hud_test::RecordingAudio;

namespace {

// Every test gets its own harness, recorder and panel. SetUp takes the panel out of a whole GameUI
// and steps one frame before the test touches it. Both pointers are borrowed: `result` still
// belongs to the GameUI, so a test must not delete it.
class GameResultTest : public ::testing::Test {
protected:
    GameResultTest() : h(hud_test::Options()) {}
    void SetUp() override {
        GameConfig::ResetToDefaults();
        audio = RecordingAudio::Install();
        GameUI* ui = GameUI::Create();
        ASSERT_NE(ui, nullptr);
        result = ui->gameResult.get();
        ASSERT_NE(result, nullptr);
        h.Step();
        start = engine::Time::realtimeSinceStartupAsDouble();
    }
    // The time scale is set through a static call, and two tests leave it at 0. Putting it back
    // here covers a test that stops early at a failed ASSERT too.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    // Copies the flags out so that a test can compare the whole row with a literal vector in one
    // check.
    std::vector<bool> Glows() const {
        std::vector<bool> out;
        for (auto& g : result->effectStar) out.push_back(g->activeSelf());
        return out;
    }
    std::vector<bool> Stars() const {
        return {result->star1->activeSelf(), result->star2->activeSelf(),
                result->star3->activeSelf()};
    }

    engine::Harness h;
    RecordingAudio* audio = nullptr;
    GameResult* result = nullptr;
    double start = 0;
};

}  // namespace

TEST_F(GameResultTest, StarsGrowInOneByOneInRealTime) {
    // The game is paused (time scale 0): the panel's timing does not care.
    engine::Time::SetTimeScale(0);
    struct Row {
        int stars;
        std::vector<bool> glows;
        std::vector<std::string> clips;
    } rows[] = {
        {0, {false, false, false}, {}},
        {1, {true, false, false}, {"starResult1"}},
        {2, {true, true, false}, {"starResult1", "starResult2"}},
        {3, {true, true, true}, {"starResult1", "starResult2", "starResult3"}},
    };
    // The panel is shown four times without being hidden in between, so each pass also checks the
    // reset: the 3-star row starts with two stars left on by the row before, yet must begin with
    // none.
    for (const Row& r : rows) {
        // Drops the clips of the previous row, which would otherwise be counted and timed against
        // this row's start.
        audio->effects.clear();
        const double shownAt = engine::Time::realtimeSinceStartupAsDouble();
        result->showGameResult("Nắng sớm", 100, 200, r.stars, 10);
        EXPECT_TRUE(result->isShowGameResult());
        EXPECT_EQ(Glows(), r.glows) << r.stars << " stars: glows at once";
        EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
        // Long enough for the last star, due at 1.5 s, to come in and finish growing.
        h.StepSeconds(2);
        EXPECT_EQ(audio->Names(), r.clips) << r.stars << " stars";
        // Star k + 1 is heard 0.5 * (k + 1) s after the show: 0.5, 1.0 and 1.5 s. A clip can only
        // start on a frame, hence the tolerance of one frame at 60 per second plus a little for
        // rounding.
        for (size_t k = 0; k < audio->effects.size(); ++k)
            EXPECT_NEAR(audio->effects[k].at - shownAt, 0.5 * (k + 1), 1.0 / 60 + 1e-6);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Stars()[k], k < r.stars);
        if (r.stars > 0) {
            EXPECT_FLOAT_EQ(result->star1->transform()->LocalScale().x, 1) << "grown in";
        }
    }
}

TEST_F(GameResultTest, HidingBeforeTheStarsKeepsThemAway) {
    result->showGameResult("Nắng sớm", 100, 200, 3, 10);
    // 0.7 s falls between the first star (0.5 s) and the second (1.0 s), so the hide has to cancel
    // two stars still to come. The 2 s after it run past both of their moments.
    h.StepSeconds(0.7);  // star 1 is in
    result->hideGameResult();
    h.StepSeconds(2);
    EXPECT_EQ(audio->Names(), (std::vector<std::string>{"starResult1"}));
    // Shown again with fewer stars: only those, and from the start.
    result->showGameResult("Nắng sớm", 100, 200, 1, 10);
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
    h.StepSeconds(2);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
}

TEST_F(GameResultTest, ResultTexts) {
    result->showGameResult("Nắng sớm bên hiên", 12540, 15750, 2, 15);
    EXPECT_EQ(result->songNameText->text, "Nắng sớm bên hiên");
    EXPECT_EQ(result->currentScoreText->text, "12540");
    EXPECT_EQ(result->highScoreText->text, "Điểm cao: 15750");
    // The last argument is the speed in tenths: 15 reads x1.5.
    EXPECT_EQ(result->speedText->text, "Tốc độ: x1.5");
    EXPECT_EQ(result->rankTextRunning->text->text, "...");
    // The player's line: hidden until a song ends with a nickname or new diamonds.
    EXPECT_FALSE(result->playerNameObj->activeSelf());
    EXPECT_FALSE(result->diamondsEarnedObj->activeSelf());
    result->ShowPlayer("<b>Mai</b> Anh", 2);
    EXPECT_TRUE(result->playerNameObj->activeInHierarchy());
    EXPECT_EQ(result->playerNameText->text, "<b>Mai</b> Anh");
    EXPECT_FALSE(result->playerNameText->richText) << "a typed name shows as typed";
    EXPECT_TRUE(result->diamondsEarnedObj->activeInHierarchy());
    EXPECT_EQ(result->diamondsEarnedText->text, "+2");
    // An empty name and a zero gain each hide their own object, also after an earlier call has
    // shown them.
    result->ShowPlayer("", 0);
    EXPECT_FALSE(result->playerNameObj->activeSelf());
    EXPECT_FALSE(result->diamondsEarnedObj->activeSelf());
}

TEST_F(GameResultTest, ContinueByButtonOrAfterFourSeconds) {
    int continued = 0;
    result->ShowResult("Nắng sớm", 100, 200, 1, 10, [&] { ++continued; });
    EXPECT_TRUE(result->continueButton->gameObject()->activeSelf());
    h.StepSeconds(1);
    result->continueButton->Press();
    // The callback may run once per show. The second press must do nothing, and the 5 s that
    // follow pass the 4 s limit to prove that the press also stopped the timer.
    result->continueButton->Press();
    h.StepSeconds(5);
    EXPECT_EQ(continued, 1) << "the button, then nothing from the timer";

    // Left alone, real time: continues at 4 s even with the game paused.
    engine::Time::SetTimeScale(0);
    continued = 0;
    result->ShowResult("Nắng sớm", 100, 200, 1, 10, [&] { ++continued; });
    engine::Text* caption = result->continueButton->GetComponentInChildren<engine::Text>();
    h.Step();
    // The caption counts the seconds left, rounded up: one frame in, 3.98 s are left and it reads
    // 4; after 3.2 s more, 0.78 s are left and it reads 1.
    EXPECT_EQ(caption->text, "Tiếp tục (4)");
    h.StepSeconds(3.2);
    EXPECT_EQ(caption->text, "Tiếp tục (1)");
    EXPECT_EQ(continued, 0);
    // With the single step above this makes 1/60 + 3.2 + 0.8 = 4.017 s, just past the limit.
    h.StepSeconds(0.8);
    EXPECT_EQ(continued, 1);
    h.StepSeconds(5);
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(result->isShowGameResult()) << "the caller moves on; the panel waits for it";
}

TEST_F(GameResultTest, HiddenResultDoesNotContinue) {
    int continued = 0;
    result->ShowResult("Nắng sớm", 100, 200, 0, 10, [&] { ++continued; });
    result->hideGameResult();
    h.StepSeconds(5);
    EXPECT_EQ(continued, 0);
}

TEST_F(GameResultTest, RevivalRingRunsOutIntoTheResult) {
    result->showRevivalDialog("Nắng sớm", 4321, 15750, 2, 15);
    EXPECT_TRUE(result->isShowRevivalDialog());
    EXPECT_EQ(result->dialogCurrentScoreText->text, "Điểm: 4321");
    EXPECT_EQ(result->dialogHighScoreText->text, "Điểm cao: 15750");
    EXPECT_TRUE(result->dialogStar1->activeSelf());
    EXPECT_TRUE(result->dialogStar2->activeSelf());
    EXPECT_FALSE(result->dialogStar3->activeSelf());
    EXPECT_FLOAT_EQ(result->timeImage->fillAmount, 1);
    h.StepSeconds(10);
    // The ring lasts 20 s, so half is left after 10 s. The next wait ends at 20.5 s, past its end.
    EXPECT_NEAR(result->timeImage->fillAmount, 0.5f, 0.01f);
    EXPECT_FALSE(result->isShowGameResult());
    h.StepSeconds(10.5);
    EXPECT_FALSE(result->isShowRevivalDialog());
    EXPECT_TRUE(result->isShowGameResult());
    EXPECT_EQ(result->timeRemain, 0);
    // The score given to the revival dialog is carried over to the result panel, with no second
    // call from the caller.
    EXPECT_EQ(result->currentScoreText->text, "4321");
}

TEST_F(GameResultTest, RevivalAdOutcomes) {
    hud_test::FakeAds ads;
    int reloads = 0;
    int state = 3;  // GAME_OVER
    result->showRewardedAd = ads.Fn();
    result->reloadScene = [&] { ++reloads; };
    // Captured by reference: the assignments to `state` below change what the panel reads the next
    // time it asks.
    result->sessionState = [&] { return state; };

    result->showRevivalDialog("Nắng sớm", 10, 20, 0, 10);
    result->revivalButton->Press();
    result->revivalButton->Press();  // while the ad is up
    EXPECT_EQ(ads.requests, 1);
    ads.reward();
    // At GAME_OVER a missing ad would open the result panel, so the dialog still being up shows
    // that only the first outcome of a request counts.
    ads.noAd();  // a late second outcome changes nothing
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(result->isShowRevivalDialog());

    // Skipped: the offer stays and can be taken again.
    result->showAdsRewardToRevival();
    ads.skipped();
    EXPECT_TRUE(result->isShowRevivalDialog());
    EXPECT_EQ(ads.requests, 2);

    // No ad while the session is still ending: the offer stays.
    state = 4;  // PRE_GAME_OVER
    // A request can be made again once the previous one has had its outcome. The same `noAd` now
    // leads two ways, decided by the session state: the dialog stays at 4 and gives way to the
    // result at 3.
    result->showAdsRewardToRevival();
    EXPECT_EQ(ads.requests, 3);
    ads.noAd();
    EXPECT_TRUE(result->isShowRevivalDialog());
    // No ad at game over: the result panel instead.
    state = 3;
    result->showAdsRewardToRevival();
    ads.noAd();
    EXPECT_FALSE(result->isShowRevivalDialog());
    EXPECT_TRUE(result->isShowGameResult());
    EXPECT_EQ(result->timeRemain, 0);
}

TEST_F(GameResultTest, RankRunOffersTheRatingOnceWithTwoStars) {
    int offers = 0;
    result->offerRating = [&] { ++offers; };
    result->showGameResult("Nắng sớm", 100, 200, 2, 10);
    // The rating hangs on the end of the rank run, so a doubled end must still give one offer.
    result->updateRankText(7, 7, 1200);  // equal ranks report their end twice
    h.StepSeconds(1);
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(result->rankTextRunning->gameObject()->activeSelf());

    result->showGameResult("Nắng sớm", 100, 200, 1, 10);
    result->updateRankText(3, 9, 1200);
    h.StepSeconds(1);
    // The counter is not reset and the hook is still set, so staying at 1 means the second run
    // made no offer.
    EXPECT_EQ(offers, 1) << "one star: no prompt";
    // `rfind` from position 0 can match only at the very start, so this is a prefix test: the run
    // has come to rest on rank 3, the first argument.
    EXPECT_EQ(result->rankTextRunning->Label().rfind("3/", 0), 0u);
}
