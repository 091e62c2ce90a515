/*
 * Simulates an ad network on timers: each placement goes from Waiting to Loading to Ready, then to
 * Showing and back to Loading. Initialize has to come first; its deferred step starts a load for
 * each configured placement, and Show turns away a placement that is not Ready. The show itself
 * runs in RunSimulatedShow, whose callbacks restart the load and raise the events. Failures are
 * raised as events through ServicesPump too, not from inside the call that caused them.
 */
#include "engine/services/AdNetworkSimulatedB.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/services/ServicesPump.h"

namespace engine {
namespace {

// A placement that did not fill is asked again after this long (seconds), like the real
// network's own retry; never sooner than its load delay.
constexpr double kRetrySeconds = 5.0;

bool ValidGameId(const std::string& id) {
    // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}

}  // namespace

const char* AdShowResultName(AdShowResult r) {
    switch (r) {
        case AdShowResult::Failed:
            return "Failed";
        case AdShowResult::Skipped:
            return "Skipped";
        case AdShowResult::Finished:
            return "Finished";
    }
    return "?";
}

SimulatedAdNetworkB::SimulatedAdNetworkB(SimulatedAdConfig config)
    : core_(std::make_shared<SimulatedAdCore>(std::move(config))) {
    for (auto& p : core_->config.placements) placements_[p] = PlacementState::Waiting;
}

std::shared_ptr<SimulatedAdNetworkB> SimulatedAdNetworkB::FromSettings() {
    return std::make_shared<SimulatedAdNetworkB>(SimulatedAdConfig::FromSettings("b"));
}

std::string SimulatedAdNetworkB::DefaultPlacement() const {
    // Taken from the configured list, not from placements_: the map sorts its keys, so its first
    // entry would be "rewardedVideo" rather than "video".
    return core_->config.placements.empty() ? std::string() : core_->config.placements.front();
}

std::string SimulatedAdNetworkB::Resolve(const std::string& placementId) const {
    return placementId.empty() ? DefaultPlacement() : placementId;
}

void SimulatedAdNetworkB::Initialize(const std::string& gameId, bool testMode) {
    // A repeated call is ignored while the first is pending or done. A rejected id sets neither
    // flag, so the caller can try again with another one.
    if (initialized_ || initializing_) return;
    if (!ValidGameId(gameId)) {
        ServicesPump::Get().Next([this] { onError.Raise("Invalid game id."); }, alive_);
        return;
    }
    initializing_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    ServicesPump::Get().Next(
        [this] {
            initializing_ = false;
            initialized_ = true;
            Log::Debugf("NetworkB: initialised (simulated{})", testMode_ ? ", test mode" : "");
            for (auto& [id, state] : placements_) LoadPlacement(id);
        },
        alive_);
}

void SimulatedAdNetworkB::LoadPlacement(const std::string& id) {
    placements_[id] = PlacementState::Loading;
    // The fill is drawn when the load starts, not when it reports, so with a seed the results
    // follow the order in which loads begin.
    const bool fill = core_->DrawFill();
    const double delay = core_->config.loadDelay;
    ServicesPump::Get().After(
        delay,
        [this, id, fill, delay] {
            if (fill) {
                placements_[id] = PlacementState::Ready;
                onReady.Raise(id);
                return;
            }
            placements_[id] = PlacementState::Waiting;
            onError.Raise("No fill for placement " + id);
            // With a load delay of 1 s the retry comes after 5 s; with a delay of 8 s it comes
            // after 8 s.
            ServicesPump::Get().After(
                std::max(kRetrySeconds, delay),
                [this, id] {
                    if (placements_[id] == PlacementState::Waiting) LoadPlacement(id);
                },
                alive_);
        },
        alive_);
}

bool SimulatedAdNetworkB::IsReady(const std::string& placementId) const {
    if (!initialized_) return false;
    auto it = placements_.find(Resolve(placementId));
    return it != placements_.end() && it->second == PlacementState::Ready;
}

void SimulatedAdNetworkB::FailShow(const std::string& id, const std::string& why) {
    ServicesPump::Get().Next(
        [this, id, why] {
            onError.Raise(why);
            onFinish.Raise(id, AdShowResult::Failed);
        },
        alive_);
}

void SimulatedAdNetworkB::Show(const std::string& placementId) {
    const std::string id = Resolve(placementId);
    if (!initialized_) return FailShow(id, "Not initialized.");
    if (!IsReady(id)) return FailShow(id, "Placement " + id + " is not ready.");
    if (AdsDisplay::IsShowing()) return FailShow(id, "Another ad is already showing.");

    // The three refusals above leave the state alone, so a Ready placement stays Ready when
    // another ad holds the screen. From here on only LoadPlacement takes it out of Showing, which
    // is why both closed and failed call it.
    placements_[id] = PlacementState::Showing;
    // RunSimulatedShow takes no lifetime guard, so the callbacks carry a weak reference to alive_
    // and do nothing once this network is gone.
    std::weak_ptr<int> alive = alive_;
    auto self = [this, alive]() -> SimulatedAdNetworkB* {
        return alive.expired() ? nullptr : this;
    };
    SimulatedShowCallbacks cb;
    cb.opened = [self, id] {
        if (auto* s = self()) s->onStart.Raise(id);
    };
    cb.closed = [self, id](bool completed) {
        auto* s = self();
        if (!s) return;
        s->LoadPlacement(id);
        s->onFinish.Raise(id, completed ? AdShowResult::Finished : AdShowResult::Skipped);
    };
    cb.failed = [self, id](const std::string& why) {
        auto* s = self();
        if (!s) return;
        s->LoadPlacement(id);
        s->onError.Raise(why);
        s->onFinish.Raise(id, AdShowResult::Failed);
    };
    // The default placement is the video interstitial; the others pay a reward at their end.
    AdFormat format = id == DefaultPlacement() ? AdFormat::Interstitial : AdFormat::Rewarded;
    RunSimulatedShow(core_->config, "NetworkB", format, id, std::move(cb));
}

}  // namespace engine
