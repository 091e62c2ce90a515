/*
 * Probes an address at intervals and keeps isConnected up to date for the rest of the game. Update
 * times the probes, checkNetwork sends one, and OnProbe counts misses in a row in numberError.
 */
#include "game/catalogue/NetworkConnectionStatus.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "game/catalogue/GSRestAPI.h"

namespace brindle {

void NetworkConnectionStatus::Start() {
    ins = this;
}

void NetworkConnectionStatus::OnDestroy() {
    // The probe's callback from Update holds this, so it is aborted before the object goes away.
    probe_.Abort();
    if (ins.get() == this) ins.Reset();
}

// Without checkNetworkURL this may create the backend client, and it reloads that client's
// settings to follow changes.
std::string NetworkConnectionStatus::ProbeAddress() const {
    if (!checkNetworkURL.empty()) return checkNetworkURL;
    GSRestAPI* api = GSRestAPI::Ensure();
    api->LoadSettings();
    const std::string base = api->ServiceAddress();
    return base.empty() ? std::string() : base + "/";
}

void NetworkConnectionStatus::checkNetwork(std::function<void(bool)> callback) {
    const std::string url = ProbeAddress();
    if (url.empty()) {
        // Nothing to reach: no service is set up, so there is no connection to it either.
        if (callback) callback(false);
        return;
    }
    engine::HttpRequestSpec ask;
    ask.url = url;
    // Twice the interval, so 5 gives 10 seconds; an interval of 1 or less also gets 10.
    ask.totalTimeout = checkNetworkTime > 1 ? checkNetworkTime * 2 : 10;
    ask.maxBodyBytes = 64 * 1024;
    probe_ = engine::HttpClient::Get().Send(
        std::move(ask),
        [callback = std::move(callback)](const engine::HttpRequest& r) {
            // Any answer counts, even an error status, since the question is whether the service
            // can be reached.
            if (callback) callback(r.outcome() != engine::HttpOutcome::ConnectionError);
        },
        this);
}

void NetworkConnectionStatus::OnProbe(bool answered) {
    // One answer clears the count. With checkNetworkCount at 3, two misses keep isConnected true
    // and the third makes it false.
    numberError = answered ? 0 : numberError + 1;
    const bool connected = numberError < checkNetworkCount;
    if (!connected) engine::Log::Warning("CHECKED NETWORK ERROR :: PING URL " + ProbeAddress());
    isConnected = connected;
}

void NetworkConnectionStatus::Update() {
    if (!isActive) return;
    currentTime += engine::Time::unscaledDeltaTime();
    // Time keeps adding up while a probe runs, so a slow one is followed by the next as soon as it
    // is done.
    if (currentTime <= checkNetworkTime || !probe_.Done()) return;
    currentTime = 0;
    checkNetwork([this](bool answered) { OnProbe(answered); });
}

}  // namespace brindle
