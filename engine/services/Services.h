#pragma once
// Services: the platform services the game talks to, one implementation of each, chosen at
// start. Each accessor makes the desktop implementation from the settings on first use; a
// test (or a port to a phone) puts its own in with the matching Set call.
//
//   Services::AdsA()             ad network A        SimulatedAdNetworkA (ads.* settings)
//   Services::AdsB()             ad network B        SimulatedAdNetworkB
//   Services::GetAnalytics()     analytics           FileAnalytics (analytics.jsonl)
//   Services::RemoteConfig()     remote values       FileRemoteConfigService (remote_config)
//   Services::GetLeaderboard()   leaderboard         LocalLeaderboard (leaderboard.sign_in)
//   Services::Share()            share sheet         LocalShareSheet
//   Services::Storage()          storage permission  LocalStoragePermission
//   Services::Consent()          tracking consent    LocalTrackingConsent
//   Services::Urls()             URL opener          SystemUrlOpener (xdg-open)
//
// Main thread only. The references stay valid until the service is replaced or Reset().
#include <memory>

namespace engine {

class AdNetworkA;
class AdNetworkB;
class Analytics;
class RemoteConfigService;
class Leaderboard;
class ShareSheet;
class StoragePermission;
class TrackingConsent;
class UrlOpener;

class Services {
public:
    static AdNetworkA& AdsA();
    static AdNetworkB& AdsB();
    static Analytics& GetAnalytics();
    static RemoteConfigService& RemoteConfig();
    static Leaderboard& GetLeaderboard();
    static ShareSheet& Share();
    static StoragePermission& Storage();
    static TrackingConsent& Consent();
    static UrlOpener& Urls();

    static void SetAdsA(std::shared_ptr<AdNetworkA> s);
    static void SetAdsB(std::shared_ptr<AdNetworkB> s);
    static void SetAnalytics(std::shared_ptr<Analytics> s);
    static void SetRemoteConfig(std::shared_ptr<RemoteConfigService> s);
    static void SetLeaderboard(std::shared_ptr<Leaderboard> s);
    static void SetShare(std::shared_ptr<ShareSheet> s);
    static void SetStorage(std::shared_ptr<StoragePermission> s);
    static void SetConsent(std::shared_ptr<TrackingConsent> s);
    static void SetUrls(std::shared_ptr<UrlOpener> s);

    // Makes every service that is not set yet, now (the app calls this at start, after the
    // settings are read), and starts the remote configuration fetch.
    static void InitDefaults();
    // Drops every service, the ad on screen and the presenter: the next access makes fresh
    // ones from the settings (tests between cases).
    static void Reset();
};

}  // namespace engine
