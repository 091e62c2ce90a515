#pragma once
// SimulatedAdNetworkA: ad network A as this desktop build has it. Loads fill by the configured
// chance after the configured delay; full-screen ads take the screen through AdsDisplay for
// their duration; everything is reported on later frames through ServicesPump, as the real
// network's callbacks would be once brought back to the main thread. See AdsSimulation.h for
// the settings.
#include <memory>

#include "engine/services/AdNetworkA.h"
#include "engine/services/AdsSimulation.h"

namespace engine {

class SimulatedAdNetworkA : public AdNetworkA {
public:
    explicit SimulatedAdNetworkA(SimulatedAdConfig config = {});
    static std::shared_ptr<SimulatedAdNetworkA> FromSettings();

    void Initialize(std::function<void()> onDone = {}) override;
    bool IsInitialized() const override { return initialized_; }
    void SetAppVolume(float volume) override;
    float appVolume() const { return volume_; }
    std::shared_ptr<AdBannerA> CreateBanner(const std::string& adUnitId,
                                            AdPosition position) override;
    std::shared_ptr<AdFullScreenA> CreateInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<AdFullScreenA> CreateRewarded(const std::string& adUnitId) override;

    const SimulatedAdConfig& config() const { return core_->config; }

private:
    std::shared_ptr<SimulatedAdCore> core_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards answers after deletion
    bool initialized_ = false;
    bool initializing_ = false;
    float volume_ = 1.0f;
};

}  // namespace engine
