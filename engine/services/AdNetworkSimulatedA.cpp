/*
 * Stands in for an ad network by timing its answers locally. A load decides at once whether it
 * will fill, then ServicesPump delivers the outcome after the configured delay; a full-screen show
 * is handed to RunSimulatedShow, whose callbacks are turned into the ad's events. The network and
 * its ads share one SimulatedAdCore, which holds the config and makes the fill draws. Each object
 * also owns a lifetime token, so an answer that arrives after the object is gone is dropped.
 */
#include "engine/services/AdNetworkSimulatedA.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/services/ServicesPump.h"

namespace engine {
namespace {

constexpr const char* kNoFill = "No fill.";

class SimBanner : public AdBannerA {
public:
    SimBanner(std::shared_ptr<SimulatedAdCore> core, std::string unit, AdPosition pos)
        : core_(std::move(core)), unit_(std::move(unit)), position_(pos) {}

    const std::string& adUnitId() const override { return unit_; }
    void Load() override {
        if (loading_) return;
        loading_ = true;
        // Decided at the call, not when the delay ends. An empty unit id short-circuits, so it
        // fails without using up a draw.
        const bool fill = !unit_.empty() && core_->DrawFill();
        ServicesPump::Get().After(
            core_->config.loadDelay,
            [this, fill] {
                // Cleared before any event is raised, so a handler may call Load again at once.
                loading_ = false;
                if (!fill) {
                    onFailedToLoad.Raise(unit_.empty() ? "Invalid ad unit id." : kNoFill);
                    return;
                }
                // A banner can load again while loaded. The first load of an unhidden banner goes
                // from false to true and is announced; a reload stays true and is not.
                bool was = IsVisible();
                loaded_ = true;
                onLoaded.Raise();
                if (IsVisible() != was) Announce();
            },
            alive_);
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override { SetShown(true); }
    void Hide() override { SetShown(false); }
    bool IsVisible() const override { return loaded_ && shown_; }
    AdPosition position() const override { return position_; }
    int WidthPixels() const override { return loaded_ ? core_->config.bannerWidth : 0; }
    int HeightPixels() const override { return loaded_ ? core_->config.bannerHeight : 0; }

private:
    // Compares visibility, not the flag: Hide before the load only records the wish, and the
    // presenter hears nothing.
    void SetShown(bool on) {
        bool was = IsVisible();
        shown_ = on;
        if (IsVisible() != was) Announce();
    }
    void Announce() {
        if (auto* p = AdsDisplay::presenter())
            p->BannerChanged(IsVisible(), position_, WidthPixels(), HeightPixels());
    }

    std::shared_ptr<SimulatedAdCore> core_;
    std::string unit_;
    AdPosition position_;
    bool loading_ = false, loaded_ = false;
    bool shown_ = true;  // a banner shows as soon as it loads unless hidden
    // Only its lifetime matters, not the value. A lasting shared copy elsewhere would defeat the
    // guard.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class SimFullScreen : public AdFullScreenA {
public:
    SimFullScreen(std::shared_ptr<SimulatedAdCore> core, std::string unit, AdFormat format)
        : core_(std::move(core)), unit_(std::move(unit)), format_(format) {}

    const std::string& adUnitId() const override { return unit_; }
    AdFormat format() const override { return format_; }

    void Load() override {
        // An ignored call raises no event of its own.
        if (loading_ || loaded_) return;
        loading_ = true;
        const bool fill = !unit_.empty() && core_->DrawFill();
        ServicesPump::Get().After(
            core_->config.loadDelay,
            [this, fill] {
                loading_ = false;
                if (!fill) {
                    onFailedToLoad.Raise(unit_.empty() ? "Invalid ad unit id." : kNoFill);
                    return;
                }
                loaded_ = true;
                onLoaded.Raise();
            },
            alive_);
    }
    bool IsLoaded() const override { return loaded_; }

    void Show() override {
        // The show callbacks carry no pump token, so they check this one themselves. It is held
        // weakly because a shared copy would keep it from ever expiring.
        std::weak_ptr<int> alive = alive_;
        auto self = [this, alive]() -> SimFullScreen* { return alive.expired() ? nullptr : this; };
        if (!loaded_ || AdsDisplay::IsShowing()) {
            // Another ad on screen leaves this one loaded for later.
            std::string why = loaded_ ? "Another ad is already showing." : "The ad is not ready.";
            ServicesPump::Get().Next([this, why] { onFailedToShow.Raise(why); }, alive_);
            return;
        }
        // Cleared before the show starts, so a Load made from onClosed or onFailedToShow gets past
        // the guard in Load.
        loaded_ = false;  // a loaded ad is used up by its showing, whatever happens next
        SimulatedShowCallbacks cb;
        cb.opened = [self] {
            if (auto* s = self()) s->onOpening.Raise();
        };
        cb.rewarded = [self] {
            if (auto* s = self()) s->onUserEarnedReward.Raise(AdReward{"Reward", 1});
        };
        // The flag is ignored: onClosed is raised for either value, and a reward arrives through
        // its own callback.
        cb.closed = [self](bool) {
            if (auto* s = self()) s->onClosed.Raise();
        };
        cb.failed = [self](const std::string& why) {
            if (auto* s = self()) s->onFailedToShow.Raise(why);
        };
        RunSimulatedShow(core_->config, "NetworkA", format_, unit_, std::move(cb));
    }

private:
    std::shared_ptr<SimulatedAdCore> core_;
    std::string unit_;
    AdFormat format_;
    bool loading_ = false, loaded_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace

SimulatedAdNetworkA::SimulatedAdNetworkA(SimulatedAdConfig config)
    : core_(std::make_shared<SimulatedAdCore>(std::move(config))) {}

std::shared_ptr<SimulatedAdNetworkA> SimulatedAdNetworkA::FromSettings() {
    return std::make_shared<SimulatedAdNetworkA>(SimulatedAdConfig::FromSettings("a"));
}

void SimulatedAdNetworkA::Initialize(std::function<void()> onDone) {
    // A repeated call does not start over; it only queues its own onDone.
    if (initialized_ || initializing_) {
        if (onDone) ServicesPump::Get().Next(std::move(onDone), alive_);
        return;
    }
    initializing_ = true;
    ServicesPump::Get().Next(
        [this, onDone = std::move(onDone)] {
            // Both flags change before onDone runs, so IsInitialized() is already true inside it.
            initializing_ = false;
            initialized_ = true;
            Log::Debug("NetworkA: initialised (simulated)");
            if (onDone) onDone();
        },
        alive_);
}

void SimulatedAdNetworkA::SetAppVolume(float volume) {
    // clamp would let NaN through, so non-finite input becomes full volume first; 1.5 gives 1 and
    // -0.2 gives 0.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

std::shared_ptr<AdBannerA> SimulatedAdNetworkA::CreateBanner(const std::string& adUnitId,
                                                             AdPosition position) {
    // The network keeps no reference to the ad, so the caller's pointer decides how long it lives.
    // The shared core lets the ad outlast the network.
    return std::make_shared<SimBanner>(core_, adUnitId, position);
}

std::shared_ptr<AdFullScreenA> SimulatedAdNetworkA::CreateInterstitial(
    const std::string& adUnitId) {
    return std::make_shared<SimFullScreen>(core_, adUnitId, AdFormat::Interstitial);
}

std::shared_ptr<AdFullScreenA> SimulatedAdNetworkA::CreateRewarded(const std::string& adUnitId) {
    return std::make_shared<SimFullScreen>(core_, adUnitId, AdFormat::Rewarded);
}

}  // namespace engine
