#pragma once
// The ad mediation on the harness clock with simulated networks set per scenario.
//
// AdsWorld owns one harness, so a scenario table can give each row a fresh world. Network A's
// interstitials and rewarded videos can come from two differently set simulations (a fill
// for one format and none for the other), network B from a third. Analytics are recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Settings.h"
#include "engine/services/AdNetworkSimulatedA.h"
#include "engine/services/AdNetworkSimulatedB.h"
#include "engine/services/AdsDisplay.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BannerArea.h"
#include "game/progress/GameConfig.h"
#include "game/ui/AlphaLoading.h"

namespace ads_test {

using engine::AdViewer;
using engine::SimulatedAdConfig;

struct RecordedAnalytics : engine::Analytics {
    std::vector<std::string> ads;      // "Show Interstitial NetworkA brindle-interstitial"
    std::vector<std::string> designs;  // "Ads:ShowAds:NotMain=1"
    void Progression(engine::ProgressionStatus, const std::string&, std::optional<int>) override {}
    void Design(const std::string& id, std::optional<float> value) override {
        designs.push_back(id + "=" + (value ? std::to_string(static_cast<int>(*value)) : ""));
    }
    void Ad(engine::AdAction action, engine::AdType type, const std::string& network,
            const std::string& unit) override {
        ads.push_back(std::string(engine::AdActionName(action)) + " " + engine::AdTypeName(type) +
                      " " + network + " " + unit);
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (auto& a : ads) n += a.rfind(prefix, 0) == 0;
        return n;
    }
};

// Network A with its interstitials and banners from one simulation and its rewarded videos
// from another.
class SplitNetworkA : public engine::AdNetworkA {
public:
    SplitNetworkA(SimulatedAdConfig main, SimulatedAdConfig rewarded)
        : main_(std::make_shared<engine::SimulatedAdNetworkA>(std::move(main))),
          rewarded_(std::make_shared<engine::SimulatedAdNetworkA>(std::move(rewarded))) {}
    void Initialize(std::function<void()> onDone) override {
        rewarded_->Initialize();
        main_->Initialize(std::move(onDone));
    }
    bool IsInitialized() const override { return main_->IsInitialized(); }
    void SetAppVolume(float v) override { main_->SetAppVolume(v); }
    std::shared_ptr<engine::AdBannerA> CreateBanner(const std::string& id,
                                                    engine::AdPosition p) override {
        return main_->CreateBanner(id, p);
    }
    std::shared_ptr<engine::AdFullScreenA> CreateInterstitial(const std::string& id) override {
        return main_->CreateInterstitial(id);
    }
    std::shared_ptr<engine::AdFullScreenA> CreateRewarded(const std::string& id) override {
        return rewarded_->CreateRewarded(id);
    }
    float appVolume() const { return main_->appVolume(); }

private:
    std::shared_ptr<engine::SimulatedAdNetworkA> main_, rewarded_;
};

// A network setting: fill always or never, seconds to load and to run, what the (invisible)
// viewer does and when it may leave.
inline SimulatedAdConfig Net(bool fill, double load = 0.5, double duration = 2.0,
                             AdViewer viewer = AdViewer::Watch, double skipAfter = 1.0) {
    SimulatedAdConfig c;
    c.fillRate = fill ? 1.0 : 0.0;
    c.loadDelay = load;
    c.showDuration = duration;
    c.viewer = viewer;
    c.skipAfter = skipAfter;
    c.seeded = true;
    c.seed = 11;
    return c;
}
inline const SimulatedAdConfig FILLS = Net(true);
inline const SimulatedAdConfig EMPTY = Net(false);

struct Networks {
    SimulatedAdConfig a = FILLS;          // interstitials and the banner
    SimulatedAdConfig aRewarded = FILLS;  // rewarded videos of network A
    SimulatedAdConfig b = FILLS;
};

// The tuning values the mediation reads, restored after each world.
struct SavedConfig {
    int gap = brindle::GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO;
    int gap2 = brindle::GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO_2;
    int songs = brindle::GameConfig::NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS;
    ~SavedConfig() {
        brindle::GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO = gap;
        brindle::GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO_2 = gap2;
        brindle::GameConfig::NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS = songs;
    }
};

inline std::string ArtRoot() {
    std::string built = BRINDLE_TEST_ASSETS_DIR;
    if (std::filesystem::exists(built + "/art/ui/panel.svg")) return built;
    return std::string(BRINDLE_SOURCE_DIR) + "/content";
}

// Counts and times of a rewarded request's three outcomes.
struct RewardOutcome {
    int success = 0, fail = 0, skip = 0;
    double successAt = -1;  // real seconds
    int total() const { return success + fail + skip; }
};

class AdsWorld {
public:
    explicit AdsWorld(Networks n = {}) : h(Options()) {
        engine::Services::Reset();
        engine::Settings::Reset();
        engine::Random::InitState(3);
        brindle::BannerArea::heightDevideWidth = 0;
        analytics = std::make_shared<RecordedAnalytics>();
        engine::Services::SetAnalytics(analytics);
        networkA = std::make_shared<SplitNetworkA>(n.a, n.aRewarded);
        engine::Services::SetAdsA(networkA);
        networkB = std::make_shared<engine::SimulatedAdNetworkB>(n.b);
        engine::Services::SetAdsB(networkB);
    }
    ~AdsWorld() {
        engine::Services::Reset();
        engine::Settings::Reset();
        brindle::BannerArea::heightDevideWidth = 0;
    }
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = ArtRoot();
        return o;
    }

    // A bare manager (no presenter: the simulated viewer ends the ads), started.
    brindle::AdsManager* Start() {
        manager = engine::GameObject::Create("AdsManager")->AddComponent<brindle::AdsManager>();
        h.Step();
        return manager;
    }
    // Steps until the ads have loaded (1 s is enough for the default 0.5 s loads).
    void Settle(double seconds = 1.0) { h.StepSeconds(seconds); }
    double Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

    // A rewarded request whose outcomes land in `out`.
    void Rewarded(RewardOutcome& out) {
        manager->ShowRewardedAd(
            [this, &out] {
                ++out.success;
                out.successAt = Now();
            },
            [&out] { ++out.fail; }, [&out] { ++out.skip; });
    }
    bool OverlayUp() const {
        auto* o = brindle::AlphaLoading::Current();
        return o && !o->isEnding();
    }

    SavedConfig saved;
    engine::Harness h;
    std::shared_ptr<RecordedAnalytics> analytics;
    std::shared_ptr<SplitNetworkA> networkA;
    std::shared_ptr<engine::SimulatedAdNetworkB> networkB;
    brindle::AdsManager* manager = nullptr;
};

}  // namespace ads_test
