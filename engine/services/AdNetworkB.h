#pragma once
// Ad network B: video interstitials and rewarded videos, addressed by a game id and placement
// ids. Once initialised it loads every placement by itself, and loads a placement again after
// each show. Its listener events are raised on the main thread on a later frame than the call
// that caused them. The empty placement id names the network's default placement.
//
//   network->onFinish.Subscribe([](const std::string& placement, AdShowResult r) { ... });
//   network->Initialize(gameId, testMode);
//   if (network->IsReady("rewardedVideo")) network->Show("rewardedVideo");
#include <string>

#include "engine/core/Event.h"

namespace engine {

enum class AdShowResult { Failed, Skipped, Finished };
const char* AdShowResultName(AdShowResult r);

class AdNetworkB {
public:
    virtual ~AdNetworkB() = default;
    virtual const char* name() const { return "NetworkB"; }
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual const std::string& gameId() const = 0;
    virtual std::string DefaultPlacement() const = 0;
    virtual bool IsReady(const std::string& placementId = "") const = 0;
    // Not initialised or not ready: onError, then onFinish(placement, Failed).
    virtual void Show(const std::string& placementId = "") = 0;

    Event<const std::string&> onReady;  // placement id
    Event<const std::string&> onStart;  // placement id
    Event<const std::string&, AdShowResult> onFinish;
    Event<const std::string&> onError;  // message
};

}  // namespace engine
