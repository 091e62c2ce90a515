#pragma once
// SimulatedAdNetworkB: ad network B as this desktop build has it. After Initialize it loads
// each configured placement (fill by chance, after the load delay), retries a placement that
// did not fill, and loads a placement again after each show. See AdsSimulation.h for the
// settings.
#include <map>
#include <memory>

#include "engine/services/AdNetworkB.h"
#include "engine/services/AdsSimulation.h"

namespace engine {

class SimulatedAdNetworkB : public AdNetworkB {
public:
    explicit SimulatedAdNetworkB(SimulatedAdConfig config = {});
    static std::shared_ptr<SimulatedAdNetworkB> FromSettings();

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override { return initialized_; }
    const std::string& gameId() const override { return gameId_; }
    bool testMode() const { return testMode_; }
    std::string DefaultPlacement() const override;
    bool IsReady(const std::string& placementId = "") const override;
    void Show(const std::string& placementId = "") override;

    const SimulatedAdConfig& config() const { return core_->config; }

private:
    enum class PlacementState { Waiting, Loading, Ready, Showing };
    std::string Resolve(const std::string& placementId) const;
    void LoadPlacement(const std::string& id);
    void FailShow(const std::string& id, const std::string& why);

    std::shared_ptr<SimulatedAdCore> core_;
    std::map<std::string, PlacementState> placements_;
    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // guards answers after deletion
};

}  // namespace engine
