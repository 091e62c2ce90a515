#pragma once
// NetworkConnectionStatus: the connectivity probe. While polling is on (the song list screen
// is up) it fetches checkNetworkURL every checkNetworkTime seconds and keeps isConnected:
// false after checkNetworkCount failed probes in a row, true again after one that answers.
// Online song cells offer a download only while it is true.
//
// A probe that gets any answer from the server counts as connected (it is a probe of the
// connection, not of the service's health: a 404 or a 500 still proves the way is open);
// only no answer at all counts as a failure. One probe runs at a time: a slow one is waited
// for rather than piled up. The interval is real time, so a paused game keeps probing.
//
//   NetworkConnectionStatus::setActive(true);     // the screen starts
//   if (auto* probe = NetworkConnectionStatus::ins.get(); !probe || probe->isConnected) ...
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/net/HttpRequest.h"

namespace brindle {

class NetworkConnectionStatus : public engine::Component {
public:
    static inline engine::Ref<NetworkConnectionStatus> ins;  // set on its first frame
    static inline bool isActive = false;                     // polling runs only while true

    bool isConnected = true;
    std::string checkNetworkURL;  // "" : the backend service's address
    float checkNetworkTime = 5;   // seconds between probes
    int checkNetworkCount = 3;    // failed probes in a row that make isConnected false
    float currentTime = 0;        // seconds since the last probe started
    int numberError = 0;          // failed probes in a row

    static void setActive(bool active) { isActive = active; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // One probe now; true when it got an answer. Leaves isConnected alone.
    void checkNetwork(std::function<void(bool)> callback);
    // What a probe fetches: checkNetworkURL, or the backend's address + "/".
    std::string ProbeAddress() const;
    // A finished polling probe: the counter and the flag.
    void OnProbe(bool answered);

private:
    engine::HttpRequest probe_;
};

}  // namespace brindle
