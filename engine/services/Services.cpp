/*
 * Keeps one shared pointer per platform service in a single struct and hands out references to the
 * objects behind them. An accessor goes through Ensure, which fills an empty slot with the desktop
 * implementation and otherwise returns what is there, while a Set call overwrites the slot.
 * InitDefaults runs the accessors up front, and Reset empties the slots again.
 */
#include "engine/services/Services.h"

#include "engine/services/AdNetworkSimulatedA.h"
#include "engine/services/AdNetworkSimulatedB.h"
#include "engine/services/AdsDisplay.h"
#include "engine/services/Analytics.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/Permissions.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/ShareSheet.h"
#include "engine/services/TrackingConsent.h"
#include "engine/services/UrlOpener.h"

namespace engine {
namespace {

// A null slot means "not made yet"; the next access through Ensure fills it.
struct Held {
    std::shared_ptr<AdNetworkA> adsA;
    std::shared_ptr<AdNetworkB> adsB;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<RemoteConfigService> remote;
    std::shared_ptr<Leaderboard> leaderboard;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<StoragePermission> storage;
    std::shared_ptr<TrackingConsent> consent;
    std::shared_ptr<UrlOpener> urls;
};

// Built on the first call, so it does not depend on the order in which statics of other files are
// initialised.
Held& H() {
    static Held* h = new Held();  // lives through static teardown
    return *h;
}

// T is the interface; make may return a shared_ptr to a derived type, which converts on
// assignment. It runs only for a null slot, so an implementation put in earlier by a Set call
// wins.
template <typename T, typename F>
T& Ensure(std::shared_ptr<T>& slot, F&& make) {
    if (!slot) slot = make();
    return *slot;
}

}  // namespace

AdNetworkA& Services::AdsA() {
    return Ensure(H().adsA, [] { return SimulatedAdNetworkA::FromSettings(); });
}
AdNetworkB& Services::AdsB() {
    return Ensure(H().adsB, [] { return SimulatedAdNetworkB::FromSettings(); });
}
Analytics& Services::GetAnalytics() {
    return Ensure(H().analytics, [] { return std::make_shared<FileAnalytics>(); });
}
RemoteConfigService& Services::RemoteConfig() {
    return Ensure(H().remote, [] { return std::make_shared<FileRemoteConfigService>(); });
}
Leaderboard& Services::GetLeaderboard() {
    return Ensure(H().leaderboard, [] { return std::make_shared<LocalLeaderboard>(); });
}
ShareSheet& Services::Share() {
    return Ensure(H().share, [] { return std::make_shared<LocalShareSheet>(); });
}
StoragePermission& Services::Storage() {
    return Ensure(H().storage, [] { return std::make_shared<LocalStoragePermission>(); });
}
TrackingConsent& Services::Consent() {
    return Ensure(H().consent, [] { return std::make_shared<LocalTrackingConsent>(); });
}
UrlOpener& Services::Urls() {
    return Ensure(H().urls, [] { return std::make_shared<SystemUrlOpener>(); });
}

// Passing null empties the slot, so the next AdsA call makes the simulated network again. A
// reference taken earlier stays good only while some shared_ptr still owns the old service. The
// other setters work the same way.
void Services::SetAdsA(std::shared_ptr<AdNetworkA> s) {
    H().adsA = std::move(s);
}
void Services::SetAdsB(std::shared_ptr<AdNetworkB> s) {
    H().adsB = std::move(s);
}
void Services::SetAnalytics(std::shared_ptr<Analytics> s) {
    H().analytics = std::move(s);
}
void Services::SetRemoteConfig(std::shared_ptr<RemoteConfigService> s) {
    H().remote = std::move(s);
}
void Services::SetLeaderboard(std::shared_ptr<Leaderboard> s) {
    H().leaderboard = std::move(s);
}
void Services::SetShare(std::shared_ptr<ShareSheet> s) {
    H().share = std::move(s);
}
void Services::SetStorage(std::shared_ptr<StoragePermission> s) {
    H().storage = std::move(s);
}
void Services::SetConsent(std::shared_ptr<TrackingConsent> s) {
    H().consent = std::move(s);
}
void Services::SetUrls(std::shared_ptr<UrlOpener> s) {
    H().urls = std::move(s);
}

// Initialize and Start act on whatever sits in the slot: a service set before this call is started
// here, one set afterwards is not.
void Services::InitDefaults() {
    AdsA();
    AdsB();
    GetAnalytics().Initialize();
    RemoteConfig().Start();
    GetLeaderboard();
    Share();
    Storage();
    Consent();
    Urls();
}

void Services::Reset() {
    H() = Held{};
    AdsDisplay::Reset();
}

}  // namespace engine
