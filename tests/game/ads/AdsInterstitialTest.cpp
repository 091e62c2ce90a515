// Interstitial requests: which network goes first, the fallback, the gaps, the close callback
// and the scene change that waits for it.
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"
#include "tests/game/ads/AdsFixture.h"

using brindle::AdsManager;
using brindle::GameConfig;
using engine::AdsDisplay;

namespace ads_test {
namespace {

// One interstitial request: whether it showed, on which network, and its close callback.
struct Shown {
    int answers = 0;
    bool shown = false;
    std::string network;  // of the ad that took the screen
    int closes = 0;
};

Shown Request(AdsWorld& w, bool isMain) {
    Shown s;
    auto closes = std::make_shared<int>(0);
    w.manager->ShowAds(
        isMain,
        [&s](bool shown) {
            ++s.answers;
            s.shown = shown;
        },
        [closes] { ++*closes; });
    if (AdsDisplay::Current()) s.network = AdsDisplay::Current()->network();
    if (s.shown) {
        EXPECT_TRUE(w.h.StepUntil([&] { return *closes > 0; }, 600));
    }
    w.h.Step();
    s.closes = *closes;
    return s;
}

TEST(AdsInterstitial, OrderAndFallback) {
    struct Row {
        const char* name;
        bool byRate, bFirst;
        int rate;  // percent for network B when drawing
        bool aFills, bFills;
        const char* network;  // "" when no ad shows
    } rows[] = {
        {"fixed order, A first", false, false, 50, true, true, "NetworkA"},
        {"fixed order, B first", false, true, 50, true, true, "NetworkB"},
        {"by rate 0: always A", true, true, 0, true, true, "NetworkA"},
        {"by rate 100: always B", true, false, 100, true, true, "NetworkB"},
        {"A first and empty: B", false, false, 50, false, true, "NetworkB"},
        {"B first and empty: A", false, true, 50, true, false, "NetworkA"},
        {"rate 100 and B empty: A", true, false, 100, true, false, "NetworkA"},
        {"both empty", false, false, 50, false, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Networks n;
        n.a = Net(r.aFills, 0.2, 0.5);
        n.b = Net(r.bFills, 0.2, 0.5);
        AdsWorld w(n);
        GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO = 0;  // back to back
        w.Start();
        w.manager->show_ads_by_rate = r.byRate;
        w.manager->show_network_b_first = r.bFirst;
        w.manager->network_b_show_rate = r.rate;
        w.Settle();
        for (int i = 0; i < 8; ++i) {
            Shown s = Request(w, true);
            EXPECT_EQ(s.answers, 1);
            EXPECT_EQ(s.shown, *r.network != 0);
            EXPECT_EQ(s.network, r.network) << "request " << i;
            EXPECT_EQ(s.closes, s.shown ? 1 : 0);  // no ad: the close callback is dropped
            w.Settle(0.5);                         // reloads
        }
        EXPECT_EQ(w.h.log().Contains("Show ads by rate "), r.byRate);
        if (!*r.network) {
            EXPECT_EQ(w.analytics->Count("FailedShow Interstitial NetworkA brindle-interstitial"),
                      8);
        } else {
            const std::string unit =
                std::string(r.network) == "NetworkA" ? "brindle-interstitial" : "4815162";
            EXPECT_EQ(
                w.analytics->Count(std::string("Show Interstitial ") + r.network + " " + unit), 8);
        }
    }
}

// Requests spaced by the seconds since the last full-screen ad ended (app start for the
// first): main requests need 5 s, the others 60 s, and finding no ad restarts both.
TEST(AdsInterstitial, Gaps) {
    struct Req {
        double wait;  // seconds after the last ad ended (or app start)
        bool isMain;
        bool shown;
        int failedReports;  // no-ad reports so far
    };
    struct Row {
        const char* name;
        bool fill;
        std::vector<Req> reqs;
    } rows[] = {
        {"main: at once from the start, then 5 s apart",
         true,
         {{1, true, true, 0}, {3, true, false, 0}, {4.9, true, false, 0}, {5, true, true, 0}}},
        {"other: 60 s after start, then 60 s after any ad",
         true,
         {{1, false, false, 0},
          {59, false, false, 0},
          {60, false, true, 0},
          {5, true, true, 0},
          {59, false, false, 0},
          {60, false, true, 0}}},
        {"no ad anywhere restarts both gaps",
         false,
         {{1, true, false, 1},
          {3, true, false, 1},
          {5, true, false, 2},
          {59, false, false, 2},
          {60, false, false, 3}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Networks n;
        n.a = Net(r.fill, 0.2, 0.5);
        n.b = Net(r.fill, 0.2, 0.5);
        AdsWorld w(n);
        w.Start();
        for (size_t i = 0; i < r.reqs.size(); ++i) {
            const Req& q = r.reqs[i];
            const double since = std::max<double>(w.manager->lastTimeShowAdsFullVideo2, 0);
            w.h.StepUntil([&] { return w.Now() + 1e-6 >= since + q.wait; });
            Shown s = Request(w, q.isMain);
            EXPECT_EQ(s.shown, q.shown) << "request " << i;
            EXPECT_EQ(w.analytics->Count("FailedShow Interstitial"), q.failedReports)
                << "request " << i;
        }
    }
}

TEST(AdsInterstitial, TooFewSongsPlayedShowsNothing) {
    AdsWorld w;
    GameConfig::NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS = 2;
    w.Start();
    w.Settle();
    engine::Prefs::SetInt(brindle::PrefKeys::NUMBER_TIME_PLAY_SONG, 1);
    EXPECT_FALSE(Request(w, true).shown);
    engine::Prefs::SetInt(brindle::PrefKeys::NUMBER_TIME_PLAY_SONG, 2);
    EXPECT_TRUE(Request(w, true).shown);
}

TEST(AdsInterstitial, NotMainRequestsAreCountedWhetherOrNotAnAdShows) {
    Networks n;
    n.a = n.b = EMPTY;
    AdsWorld w(n);
    w.Start();
    w.h.StepSeconds(61);
    Request(w, false);
    Request(w, true);  // within the restarted gap: not counted, nothing tried
    EXPECT_EQ(w.analytics->designs, (std::vector<std::string>{"Ads:ShowAds:NotMain=1"}));
}

TEST(AdsInterstitial, WithLoadingTheOverlayIsUpBeforeTheAnswerAndEndsAtTheClose) {
    AdsWorld w;
    w.Start();
    w.Settle();
    bool overlayAtAnswer = false;
    int closes = 0;
    w.manager->ShowAdsAndLoading(
        true, [&](bool shown) { overlayAtAnswer = shown && w.OverlayUp(); }, [&] { ++closes; });
    EXPECT_TRUE(overlayAtAnswer);
    w.h.StepSeconds(1.0);
    EXPECT_TRUE(w.OverlayUp());  // under the ad while it runs
    EXPECT_TRUE(w.h.StepUntil([&] { return closes > 0; }, 300));
    EXPECT_FALSE(w.OverlayUp());
    w.h.StepSeconds(1);
    EXPECT_EQ(closes, 1);
}

TEST(AdsInterstitial, AnAdThatFailsToShowStillLetsTheScreenGoOn) {
    Networks n;
    n.a = Net(true, 0.5, 2.0, AdViewer::Fail);
    n.b = EMPTY;
    AdsWorld w(n);
    w.Start();
    w.Settle();
    Shown s = Request(w, true);
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.closes, 1);
    EXPECT_FALSE(w.manager->isFullScreenAdUp());
    EXPECT_EQ(w.analytics->Count("FailedShow Interstitial NetworkA"), 1);
}

// A load that found nothing is asked for again at the next request, so one empty fill does not
// leave network A without interstitials for the rest of the session.
TEST(AdsInterstitial, AnEmptyFillIsAskedForAgainAtTheNextRequest) {
    Networks n;
    n.a = n.b = EMPTY;
    AdsWorld w(n);
    w.Start();
    w.Settle();
    engine::Services::SetAdsA(std::make_shared<SplitNetworkA>(FILLS, FILLS));  // fills from now on
    EXPECT_FALSE(Request(w, true).shown);  // nothing loaded yet; the retry starts
    w.h.StepSeconds(5);
    EXPECT_EQ(Request(w, true).network, "NetworkA");
}

TEST(AdsInterstitial, ARequestWhileAnAdIsUpGetsNoAdAndTheFirstKeepsItsClose) {
    AdsWorld w;
    GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO = 0;
    w.Start();
    w.Settle();
    int firstCloses = 0, secondCloses = 0;
    bool secondShown = true;
    w.manager->ShowAds(true, nullptr, [&] { ++firstCloses; });
    w.manager->ShowAds(
        true, [&](bool s) { secondShown = s; }, [&] { ++secondCloses; });
    EXPECT_FALSE(secondShown);
    w.h.StepSeconds(3);
    EXPECT_EQ(firstCloses, 1);
    EXPECT_EQ(secondCloses, 0);
}

// The scene change waits for the ad to close, and loads once either way.
TEST(AdsInterstitial, SceneChangeLoadsWhenTheAdClosesOrAtOnceWithoutOne) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "an ad shows" : "no ad");
        Networks n;
        n.a = n.b = Net(fill);
        AdsWorld w(n);
        int loads = 0;
        engine::SceneManager::Register("AdsTestNext", [&loads] { ++loads; });
        w.Start();
        w.Settle();
        ASSERT_EQ(brindle::SceneChange::InterstitialAds(), w.manager);
        brindle::SceneChange::LoadWithAds("AdsTestNext", brindle::SceneChange::Ads::Always, true);
        w.h.Step();
        EXPECT_EQ(loads, fill ? 0 : 1);
        w.h.StepSeconds(3);
        EXPECT_EQ(loads, 1);
        engine::SceneManager::Register("AdsTestNext", [] {});
    }
}

TEST(AdsInterstitial, ASecondManagerRemovesItself) {
    AdsWorld w;
    w.Start();
    engine::Ref<AdsManager> second =
        engine::GameObject::Create("Other")->AddComponent<AdsManager>();
    w.h.Step();
    EXPECT_EQ(AdsManager::ins(), w.manager);
    EXPECT_FALSE(second);
    EXPECT_TRUE(w.manager->gameObject()->persistent());
    EXPECT_FLOAT_EQ(w.networkA->appVolume(), 0.5f);
    EXPECT_FALSE(w.networkB->testMode());
}

}  // namespace
}  // namespace ads_test
