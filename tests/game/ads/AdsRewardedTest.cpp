// Rewarded requests: which ad answers, and that every request resolves exactly once.
#include <string>

#include "tests/game/ads/AdsFixture.h"

using brindle::AdsManager;
using engine::AdShowResult;

namespace ads_test {
namespace {

enum class Outcome { Reward, NoAd, Skipped };

// Network A's rewarded video runs 2 s; "skip" viewers leave after 1 s, "skip at once" at 0 s.
TEST(AdsRewarded, WhichAdAnswersAndHowItEnds) {
    const SimulatedAdConfig skipAt1 = Net(true, 0.5, 2.0, AdViewer::Skip, 1.0);
    const SimulatedAdConfig skipAt0 = Net(true, 0.5, 2.0, AdViewer::Skip, 0.0);
    const SimulatedAdConfig fails = Net(true, 0.5, 2.0, AdViewer::Fail);
    SimulatedAdConfig bInterstitialOnly = Net(true);
    bInterstitialOnly.placements = {"video"};
    SimulatedAdConfig bInterstitialOnlyFails = Net(true, 0.5, 2.0, AdViewer::Fail);
    bInterstitialOnlyFails.placements = {"video"};
    SimulatedAdConfig bInterstitialOnlySkipAt0 = skipAt0;
    bInterstitialOnlySkipAt0.placements = {"video"};

    struct Row {
        const char* name;
        SimulatedAdConfig aRewarded, a, b;
        Outcome outcome;
        const char* report;  // the analytics ad report it leaves
        bool overlayAfter;   // the loading overlay is still up afterwards
        const char* log;     // a line it logs, or ""
    } rows[] = {
        {"A's video watched", FILLS, FILLS, FILLS, Outcome::Reward,
         "Show RewardedVideo NetworkA brindle-rewarded", true, ""},
        {"A's video closed before the reward", skipAt1, FILLS, FILLS, Outcome::Skipped, "", false,
         "Done reward video. Try load again"},
        {"B's video watched", EMPTY, FILLS, FILLS, Outcome::Reward,
         "Show RewardedVideo NetworkB rewardedVideo", true, "The ad was successfully shown."},
        {"B's video skipped", EMPTY, FILLS, skipAt1, Outcome::Skipped, "", false,
         "The ad was skipped before reaching the end."},
        {"B's video fails to show", EMPTY, FILLS, fails, Outcome::NoAd, "", false, ""},
        {"only A's interstitial, closed at once: still a reward", EMPTY, skipAt0, EMPTY,
         Outcome::Reward, "Show Interstitial NetworkA brindle-interstitial", false, ""},
        {"only B's interstitial, closed at once: still a reward", EMPTY, EMPTY,
         bInterstitialOnlySkipAt0, Outcome::Reward, "Show Interstitial NetworkB 4815162", false,
         ""},
        {"A's interstitial fails to show: no reward", EMPTY, fails, EMPTY, Outcome::NoAd, "", false,
         ""},
        {"B's interstitial fails to show: no reward", EMPTY, EMPTY, bInterstitialOnlyFails,
         Outcome::NoAd, "", false, ""},
        {"nothing anywhere", EMPTY, EMPTY, EMPTY, Outcome::NoAd,
         "FailedShow RewardedVideo NetworkA brindle-rewarded", false, "No video available"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AdsWorld w({r.a, r.aRewarded, r.b});
        w.Start();
        w.Settle();
        RewardOutcome out;
        w.Rewarded(out);
        // Long enough for every ad to end and for the background reloads to fail again.
        w.h.StepSeconds(8);
        EXPECT_EQ(out.total(), 1);
        EXPECT_EQ(out.success, r.outcome == Outcome::Reward ? 1 : 0);
        EXPECT_EQ(out.fail, r.outcome == Outcome::NoAd ? 1 : 0);
        EXPECT_EQ(out.skip, r.outcome == Outcome::Skipped ? 1 : 0);
        if (*r.report) {
            EXPECT_EQ(w.analytics->Count(r.report), 1);
        }
        EXPECT_EQ(w.OverlayUp(), r.overlayAfter);
        if (*r.log) {
            EXPECT_TRUE(w.h.log().Contains(r.log));
        }
        EXPECT_FALSE(w.manager->isFullScreenAdUp());
        EXPECT_EQ(w.manager->rewardAdsSuccess,
                  r.outcome == Outcome::Reward &&
                      std::string(r.report).find("Rewarded") != std::string::npos);
    }
}

// The network reports the end of B's video; the reward reaches the screen 0.1 s later, not
// from inside the report.
TEST(AdsRewarded, RewardComesATenthOfASecondAfterTheReport) {
    Networks n;
    n.aRewarded = EMPTY;
    AdsWorld w(n);
    w.Start();
    w.Settle();
    RewardOutcome out;
    double reportedAt = -1;
    int successAtReport = -1;
    w.networkB->onFinish.Subscribe([&](const std::string& placement, AdShowResult result) {
        if (placement != AdsManager::NETWORK_B_REWARDED_PLACEMENT) return;
        reportedAt = w.Now();
        successAtReport = out.success;
    });
    w.Rewarded(out);
    w.h.StepSeconds(3);
    ASSERT_GT(reportedAt, 0);
    EXPECT_EQ(successAtReport, 0);
    ASSERT_EQ(out.success, 1);
    EXPECT_NEAR(out.successAt - reportedAt, 0.1, 1.0 / 60 + 1e-6);
    // The gaps restart from the reward.
    EXPECT_NEAR(w.manager->lastTimeShowAdsFullVideo, reportedAt, 1e-3);
}

// Nothing to show: "no ad" at once. The reload that request asks for fails later too, and
// must not answer the same request again (a game over counted twice).
TEST(AdsRewarded, NoAdIsAnsweredOnceEvenWhenTheReloadFailsLater) {
    AdsWorld w({EMPTY, EMPTY, EMPTY});
    w.Start();
    w.Settle();
    RewardOutcome out;
    w.Rewarded(out);
    EXPECT_EQ(out.fail, 1);  // within the call
    w.h.StepSeconds(5);
    EXPECT_EQ(out.total(), 1);
    EXPECT_TRUE(w.h.log().Contains("Fail to load. Try load again"));

    RewardOutcome second;
    w.Rewarded(second);
    w.h.StepSeconds(5);
    EXPECT_EQ(second.fail, 1);
    EXPECT_EQ(out.total(), 1);
}

//   t   0        1          3
//   A   [loading ......... fails]
//   B        [ rewarded video 2 s ]  → reward
TEST(AdsRewarded, AFailedPreloadWhileBsVideoShowsDoesNotFailTheRequest) {
    AdsWorld w({FILLS, Net(false, 3.0), Net(true, 0.5, 2.0)});
    w.Start();
    w.Settle();
    RewardOutcome out;
    w.Rewarded(out);
    ASSERT_TRUE(w.manager->isFullScreenAdUp());
    w.h.StepSeconds(2.5);
    EXPECT_TRUE(w.h.log().Contains("Fail to load. Try load again"));
    EXPECT_EQ(out.fail, 0);
    EXPECT_TRUE(w.OverlayUp());
    w.h.StepSeconds(1);
    EXPECT_EQ(out.success, 1);
    EXPECT_EQ(out.total(), 1);
}

TEST(AdsRewarded, ARequestWhileOneIsUpGetsNoAdAndTheFirstStillResolves) {
    AdsWorld w;
    w.Start();
    w.Settle();
    RewardOutcome first, second;
    w.Rewarded(first);
    w.Rewarded(second);
    EXPECT_EQ(second.fail, 1);
    w.h.StepSeconds(3);
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(first.total(), 1);
    EXPECT_EQ(second.total(), 1);
}

}  // namespace
}  // namespace ads_test
