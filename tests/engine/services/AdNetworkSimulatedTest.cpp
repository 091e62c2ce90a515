/*
 * Tests two simulated ad networks and the settings that configure them by stepping the fixture's
 * harness h and comparing the reports that come out. A test builds a config, creates a network
 * from it, subscribes a recorder or counter before loading, then steps until loads and shows have
 * run their course. Ads from different networks share one screen through AdsDisplay, so a show on
 * one can be refused because of another. Without a presenter, the configured viewer decides how a
 * showing ends; with one installed, the test closes the ad itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/AdNetworkSimulatedA.h"
#include "engine/services/AdNetworkSimulatedB.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

// What an ad reported, and when (seconds of real time since the recorder started).
struct Report {
    std::string what;
    double at;
};

// Collects ad events in arrival order as plain strings, so a test can compare a whole run with one
// expected list. A missing, extra or reordered event then fails the same comparison. Times are
// kept apart from the names because they are checked with a tolerance.
class Recorder {
public:
    Recorder() : start_(Time::realtimeSinceStartupAsDouble()) {}
    void Add(std::string what) {
        reports.push_back({std::move(what), Time::realtimeSinceStartupAsDouble() - start_});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& r : reports) out.push_back(r.what);
        return out;
    }
    // Gives the time of the first report with this exact name, or -1 when there is none. A later
    // repeat of the same name is not seen.
    double At(const std::string& what) const {
        for (auto& r : reports)
            if (r.what == what) return r.at;
        return -1;
    }
    // The handlers capture this, so the recorder must stay at its address and outlive the last
    // event fired at it. The load failure keeps its message, giving strings such as "load failed:
    // No fill.", while the reward's content and the show failure's message are dropped and so are
    // not tested here.
    void Watch(AdFullScreenA& ad) {
        ad.onLoaded.Subscribe([this] { Add("loaded"); });
        ad.onFailedToLoad.Subscribe([this](const std::string& m) { Add("load failed: " + m); });
        ad.onOpening.Subscribe([this] { Add("opening"); });
        ad.onUserEarnedReward.Subscribe([this](const AdReward&) { Add("reward"); });
        ad.onClosed.Subscribe([this] { Add("closed"); });
        ad.onFailedToShow.Subscribe([this](const std::string&) { Add("show failed"); });
    }
    // Network B reports through one object for its placements, so the placement name becomes part
    // of the string, as in "finish rewardedVideo Finished". That lets the expected lists tell two
    // placements apart.
    void Watch(AdNetworkB& b) {
        b.onReady.Subscribe([this](const std::string& p) { Add("ready " + p); });
        b.onStart.Subscribe([this](const std::string& p) { Add("start " + p); });
        b.onFinish.Subscribe([this](const std::string& p, AdShowResult r) {
            Add("finish " + p + " " + AdShowResultName(r));
        });
        b.onError.Subscribe([this](const std::string& m) { Add("error " + m); });
    }
    std::vector<Report> reports;

private:
    double start_;
};

SimulatedAdConfig Config(double fill, double load, double show, AdViewer viewer = AdViewer::Watch,
                         double skipAfter = 1) {
    SimulatedAdConfig c;
    c.fillRate = fill;
    c.loadDelay = load;
    c.showDuration = show;
    c.viewer = viewer;
    c.skipAfter = skipAfter;
    // A fixed seed keeps runs repeatable; a test that needs another sequence overwrites only the
    // seed.
    c.seeded = true;
    c.seed = 1;
    return c;
}

using AdsTest = ServicesTest;

// One load and, when it fills, one show of a full-screen ad of network A, nobody presenting.
//
//   Load ──load_delay──> loaded   Show ──next frame──> opening ──show_duration──> reward, closed
TEST_F(AdsTest, NetworkAFullScreenAdsByFillViewerAndTiming) {
    struct Case {
        const char* name;
        SimulatedAdConfig config;
        AdFormat format;
        std::vector<std::string> events;
        double loadedAt;  // seconds after Load
        double closedAt;  // seconds after Show; < 0: never closes
    };
    // closedAt includes one extra frame because the ad opens on the frame after Show and its
    // duration counts from there: a 5 s ad closes at 5 s + kFrame, and one skipped after 2 s at 2
    // s + kFrame. The instant case still needs a frame to load, since nothing may be reported
    // inside Load itself.
    const Case cases[] = {
        {"rewarded, watched",
         Config(1, 1.0, 5.0),
         AdFormat::Rewarded,
         {"loaded", "opening", "reward", "closed"},
         1.0,
         5.0 + kFrame},
        {"rewarded, skipped after 2 s",
         Config(1, 0.5, 5.0, AdViewer::Skip, 2.0),
         AdFormat::Rewarded,
         {"loaded", "opening", "closed"},
         0.5,
         2.0 + kFrame},
        {"interstitial, watched",
         Config(1, 2.0, 3.0),
         AdFormat::Interstitial,
         {"loaded", "opening", "closed"},
         2.0,
         3.0 + kFrame},
        {"show fails",
         Config(1, 0.25, 5.0, AdViewer::Fail),
         AdFormat::Rewarded,
         {"loaded", "show failed"},
         0.25,
         -1},
        {"never fills",
         Config(0, 1.5, 5.0),
         AdFormat::Rewarded,
         {"load failed: No fill."},
         1.5,
         -1},
        {"instant",
         SimulatedAdConfig::Instant(),
         AdFormat::Rewarded,
         {"loaded", "opening", "reward", "closed"},
         kFrame,
         2 * kFrame},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdNetworkA net(c.config);
        auto ad = c.format == AdFormat::Rewarded ? net.CreateRewarded("rewarded-unit")
                                                 : net.CreateInterstitial("interstitial-unit");
        Recorder rec;
        rec.Watch(*ad);
        ad->Load();
        // Callbacks must not run inside the call that causes them, so a caller can finish its own
        // work after Load. The count after Show below checks the same rule.
        EXPECT_TRUE(rec.reports.empty()) << "reported inside Load";
        ASSERT_TRUE(h.StepUntil([&] { return !rec.reports.empty(); }, 600));
        // Together the two checks allow a load to be up to one frame late but not early: with a
        // delay of 1.0 s the report must fall between 1.0 and 1.0 + kFrame, give or take 1e-6.
        EXPECT_NEAR(rec.reports[0].at, c.loadedAt, kFrame + 1e-6);
        EXPECT_GE(rec.reports[0].at, c.loadedAt - 1e-6);
        EXPECT_EQ(ad->IsLoaded(), c.events[0] == "loaded");
        if (ad->IsLoaded()) {
            // Stepping stopped at the load report and Show follows without another step, so the
            // report's time also serves as the time of Show.
            double shownAt = rec.reports[0].at;
            ad->Show();
            EXPECT_EQ(rec.reports.size(), 1u) << "reported inside Show";
            EXPECT_FALSE(ad->IsLoaded());  // used up by its showing
            // Eight seconds outlast the longest showing in the table, 5 s plus a frame, and leave
            // room for a stray late event to turn up in the exact comparison below.
            h.StepSeconds(8);
            if (c.closedAt >= 0) {
                EXPECT_NEAR(rec.At("closed") - shownAt, c.closedAt, kFrame + 1e-6);
            }
        } else {
            h.StepSeconds(8);
        }
        EXPECT_EQ(rec.Names(), c.events);
        EXPECT_FALSE(AdsDisplay::IsShowing());
    }
}

// The fills function builds a new network per call, so the random sequence starts again from the
// seed. With no load delay one step is enough for a load to report, and the length check of 400
// proves that each load gave exactly one answer.
TEST_F(AdsTest, FillByChanceFollowsTheSeed) {
    // Every load draws once; the same seed gives the same fills, and the rate holds.
    auto fills = [&](uint64_t seed, int loads) {
        SimulatedAdConfig c = Config(0.3, 0, 1);
        c.seed = seed;
        SimulatedAdNetworkA net(c);
        std::string out;
        for (int i = 0; i < loads; ++i) {
            auto ad = net.CreateInterstitial("unit");
            ad->onLoaded.Subscribe([&] { out += '1'; });
            ad->onFailedToLoad.Subscribe([&](const std::string&) { out += '0'; });
            ad->Load();
            h.Step();
        }
        return out;
    };
    std::string a = fills(42, 400), b = fills(42, 400), other = fills(43, 400);
    ASSERT_EQ(a.size(), 400u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    double rate = std::count(a.begin(), a.end(), '1') / 400.0;
    // The tolerance is about three standard deviations: sqrt(0.3 * 0.7 / 400) is roughly 0.023. It
    // accepts between 92 and 148 fills out of 400.
    EXPECT_NEAR(rate, 0.3, 0.07);
}

// Records what the display asks for and does nothing by itself, so a showing stays open until the
// test calls Close on it. Holding the shared pointer lets the test reach the showing after Present
// has returned.
class FakePresenter : public AdPresenter {
public:
    void Present(const std::shared_ptr<AdShowing>& s) override { shown = s; }
    void Dismiss(const AdShowing& s) override {
        // The dismissed showing must be the very one last presented, compared by address.
        EXPECT_EQ(shown.get(), &s);
        ++dismissed;
    }
    void BannerChanged(bool visible, AdPosition, int w, int hgt) override {
        banner.push_back(visible ? std::to_string(w) + "x" + std::to_string(hgt) : "hidden");
    }
    std::shared_ptr<AdShowing> shown;
    int dismissed = 0;
    std::vector<std::string> banner;
};

// The ad lasts 2 s and the configured viewer is Watch in both cases, so only the moment of closing
// differs: 3 s is past the end and earns the reward, 1 s is before it and counts as a skip.
TEST_F(AdsTest, PresenterClosesTheAdAndDecidesRewardOrSkip) {
    auto presenter = std::make_shared<FakePresenter>();
    AdsDisplay::SetPresenter(presenter);
    SimulatedAdNetworkA net(Config(1, 0, 2.0));
    struct Case {
        const char* name;
        double closeAfter;  // seconds after opening that the player taps close
        std::vector<std::string> events;
    } cases[] = {
        {"closed after the end: reward", 3.0, {"loaded", "opening", "reward", "closed"}},
        {"closed early: skip", 1.0, {"loaded", "opening", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the first case's showing still stored, and the
        // wait for Present would end at once.
        presenter->shown.reset();
        auto ad = net.CreateRewarded("unit");
        Recorder rec;
        rec.Watch(*ad);
        ad->Load();
        ASSERT_TRUE(h.StepUntil([&] { return ad->IsLoaded(); }, 10));
        ad->Show();
        ASSERT_TRUE(h.StepUntil([&] { return presenter->shown != nullptr; }, 10));
        EXPECT_EQ(presenter->shown->network(), "NetworkA");
        EXPECT_EQ(presenter->shown->format(), AdFormat::Rewarded);
        h.StepSeconds(c.closeAfter);
        EXPECT_TRUE(AdsDisplay::IsShowing()) << "a presented ad waits for the player";
        presenter->shown->Close();
        h.Step(2);
        EXPECT_FALSE(AdsDisplay::IsShowing());
        EXPECT_EQ(rec.Names(), c.events);
    }
    // One dismissal per case, counted over the whole loop because both share the presenter.
    EXPECT_EQ(presenter->dismissed, 2);
}

// The first Show takes the screen, and the two requests made before the next step must be refused,
// including the one from the other network.
TEST_F(AdsTest, OneFullScreenAdAtATime) {
    SimulatedAdNetworkA a(Config(1, 0, 2.0));
    SimulatedAdNetworkB b(Config(1, 0, 2.0));
    b.Initialize("1234567", true);
    auto first = a.CreateInterstitial("one"), second = a.CreateInterstitial("two");
    Recorder r1, r2, rb;
    r1.Watch(*first);
    r2.Watch(*second);
    rb.Watch(b);
    first->Load();
    second->Load();
    h.Step(3);
    ASSERT_TRUE(first->IsLoaded() && second->IsLoaded() && b.IsReady("rewardedVideo"));
    std::vector<bool> showing;
    AdsDisplay::onShowingChanged.Subscribe([&](bool on) { showing.push_back(on); });
    first->Show();
    second->Show();
    b.Show("rewardedVideo");
    h.StepSeconds(3);
    EXPECT_EQ(r1.Names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(r2.Names(), (std::vector<std::string>{"loaded", "show failed"}));
    EXPECT_TRUE(second->IsLoaded()) << "an ad refused for a busy screen stays loaded";
    // Being the last entry also shows that the refused placement did not load again and report
    // ready.
    EXPECT_EQ(rb.Names().back(), "finish rewardedVideo Failed");
    // One on and one off: the refused shows must not toggle the display state.
    EXPECT_EQ(showing, (std::vector<bool>{true, false}));
    // The handler holds a reference to the local vector, so it has to go before the test returns.
    AdsDisplay::onShowingChanged.Clear();
}

// Network and ads are held by pointers so that they can be destroyed mid-load and mid-show. The
// last wait of 2 s exceeds the 1 s showing, so a callback left behind would have had time to fire.
TEST_F(AdsTest, DroppedAdsAndNetworksReportNothingAndFreeTheScreen) {
    auto net = std::make_shared<SimulatedAdNetworkA>(Config(1, 0.5, 1.0));
    int reports = 0;
    auto loading = net->CreateInterstitial("a");
    loading->onLoaded.Subscribe([&] { ++reports; });
    loading->Load();
    loading.reset();  // dropped while loading

    auto showing = net->CreateRewarded("b");
    showing->Load();
    // This passes the 0.5 s delay of both loads, so it also covers the moment when the dropped ad
    // would have reported.
    h.StepSeconds(0.6);
    ASSERT_TRUE(showing->IsLoaded());
    showing->onClosed.Subscribe([&] { ++reports; });
    showing->Show();
    h.Step();
    EXPECT_TRUE(AdsDisplay::IsShowing());
    showing.reset();  // dropped while on screen
    net.reset();
    h.StepSeconds(2);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(AdsDisplay::IsShowing()) << "the screen is not left blocked";
}

TEST_F(AdsTest, BannerLoadsThenShowsAndHides) {
    auto presenter = std::make_shared<FakePresenter>();
    AdsDisplay::SetPresenter(presenter);
    SimulatedAdConfig c = Config(1, 1.0, 5);
    c.bannerWidth = 1080;
    c.bannerHeight = 170;
    SimulatedAdNetworkA net(c);
    auto banner = net.CreateBanner("banner-unit", AdPosition::Bottom);
    int loaded = 0;
    banner->onLoaded.Subscribe([&] { ++loaded; });
    banner->Load();
    EXPECT_EQ(banner->HeightPixels(), 0);
    // The waits bracket the 1.0 s delay: nothing is visible at 0.9 s, and by 1.1 s the banner has
    // appeared without a call to Show.
    h.StepSeconds(0.9);
    EXPECT_FALSE(banner->IsVisible());
    h.StepSeconds(0.2);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(banner->WidthPixels(), 1080);
    EXPECT_EQ(banner->HeightPixels(), 170);
    banner->Hide();
    // The repeated Hide must not reach the presenter, which is why the list below holds a single
    // "hidden".
    banner->Hide();
    EXPECT_FALSE(banner->IsVisible());
    banner->Show();
    EXPECT_EQ(presenter->banner, (std::vector<std::string>{"1080x170", "hidden", "1080x170"}));

    SimulatedAdNetworkA never(Config(0, 0.5, 5));
    auto empty = never.CreateBanner("banner-unit", AdPosition::Bottom);
    std::string why;
    empty->onFailedToLoad.Subscribe([&](const std::string& m) { why = m; });
    empty->Load();
    h.StepSeconds(0.6);
    EXPECT_EQ(why, "No fill.");
    EXPECT_FALSE(empty->IsVisible());
}

// Network B: initialise, placements load by themselves, show one, it loads again.
TEST_F(AdsTest, NetworkBPlacementsByFillAndViewer) {
    struct Case {
        const char* name;
        SimulatedAdConfig config;
        std::string placement;  // shown once both placements had their chance to load
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"rewarded watched",
         Config(1, 1.0, 4.0),
         "rewardedVideo",
         {"ready rewardedVideo", "ready video", "start rewardedVideo",
          "finish rewardedVideo Finished", "ready rewardedVideo"}},
        {"default placement skipped",
         Config(1, 1.0, 4.0, AdViewer::Skip, 1.0),
         "",
         {"ready rewardedVideo", "ready video", "start video", "finish video Skipped",
          "ready video"}},
        {"show fails",
         Config(1, 1.0, 4.0, AdViewer::Fail),
         "rewardedVideo",
         {"ready rewardedVideo", "ready video", "error the ad could not be shown",
          "finish rewardedVideo Failed", "ready rewardedVideo"}},
        {"never fills",
         Config(0, 1.0, 4.0),
         "rewardedVideo",
         {"error No fill for placement rewardedVideo", "error No fill for placement video",
          "error Placement rewardedVideo is not ready.", "finish rewardedVideo Failed"}},
        {"unknown placement",
         Config(1, 1.0, 4.0),
         "bonus",
         {"ready rewardedVideo", "ready video", "error Placement bonus is not ready.",
          "finish bonus Failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedAdNetworkB b(c.config);
        Recorder rec;
        rec.Watch(b);
        b.Initialize("1234567", false);
        EXPECT_FALSE(b.IsInitialized());
        h.Step();
        EXPECT_TRUE(b.IsInitialized());
        // Slightly more than one load delay, so that both placements have reported before the show
        // is tried.
        h.StepSeconds(c.config.loadDelay + 0.05);
        EXPECT_EQ(b.IsReady(c.placement), c.config.fillRate > 0 && c.placement != "bonus");
        b.Show(c.placement);
        // Covers a full showing plus the reload after it, so the closing "ready" is recorded. In
        // the case that does not fill, the same span shows that a failed load is not retried
        // within it, as a retry would add another "No fill" error.
        h.StepSeconds(c.config.showDuration + c.config.loadDelay + 0.1);
        EXPECT_EQ(rec.Names(), c.events);
    }
}

// A refused show still ends with a "finish" report marked Failed, so a caller waiting for the
// result gets one. The rejected game id leaves the network uninitialised.
TEST_F(AdsTest, NetworkBRefusesShowsBeforeInitAndBadGameIds) {
    SimulatedAdNetworkB b(Config(1, 0, 1));
    Recorder rec;
    rec.Watch(b);
    b.Show("rewardedVideo");
    b.Initialize("", false);
    h.Step(2);
    EXPECT_FALSE(b.IsInitialized());
    EXPECT_EQ(rec.Names(),
              (std::vector<std::string>{"error Not initialized.", "finish rewardedVideo Failed",
                                        "error Invalid game id."}));
}

// Instant mode wins over an explicit load delay of 9, while mode "none" only brings the fill down
// to 0 and leaves the other defaults. A fill of 1.5, a negative delay or an unknown viewer falls
// back to its default rather than being clamped.
TEST_F(AdsTest, ModesAndSettings) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        double fill, load, show;
        AdViewer viewer;
    };
    const Case cases[] = {
        {"defaults", {}, 1, 1, 5, AdViewer::Watch},
        {"instant", {{"ads.mode", "instant"}, {"ads.a.load_delay", "9"}}, 1, 0, 0, AdViewer::Watch},
        {"none", {{"ads.mode", "none"}}, 0, 1, 5, AdViewer::Watch},
        {"simulated values",
         {{"ads.a.fill", "0.25"},
          {"ads.a.load_delay", "2.5"},
          {"ads.a.show_duration", "30"},
          {"ads.a.viewer", "skip"}},
         0.25,
         2.5,
         30,
         AdViewer::Skip},
        {"never, fail",
         {{"ads.a.fill", "never"}, {"ads.a.viewer", "fail"}},
         0,
         1,
         5,
         AdViewer::Fail},
        {"bad values fall back",
         {{"ads.a.fill", "1.5"}, {"ads.a.load_delay", "-3"}, {"ads.a.viewer", "nap"}},
         1,
         1,
         5,
         AdViewer::Watch},
        {"other network's keys", {{"ads.b.fill", "never"}}, 1, 1, 5, AdViewer::Watch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's overrides, which would otherwise leak into this one.
        Settings::Reset();
        for (auto& [k, v] : c.settings) Settings::Override(k, v);
        SimulatedAdConfig cfg = SimulatedAdConfig::FromSettings("a");
        EXPECT_DOUBLE_EQ(cfg.fillRate, c.fill);
        EXPECT_NEAR(cfg.loadDelay, c.load, 1e-6);
        EXPECT_NEAR(cfg.showDuration, c.show, 1e-6);
        EXPECT_EQ(cfg.viewer, c.viewer);
    }
    Settings::Reset();
    // Names are trimmed and empty entries dropped, so the five comma-separated pieces give two
    // placements.
    Settings::Override("ads.b.placements", " inter , reward ,, ");
    EXPECT_EQ(SimulatedAdConfig::FromSettings("b").placements,
              (std::vector<std::string>{"inter", "reward"}));
}

}  // namespace
