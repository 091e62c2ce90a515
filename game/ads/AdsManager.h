#pragma once
// AdsManager: the one place that shows ads, mediating between ad network A (banner,
// interstitials, rewarded videos by ad unit id) and ad network B (video interstitials and
// rewarded videos by placement). Screens ask it for two things:
//
//   AdsManager::ins()->ShowAdsAndLoading(false, [](bool shown) {...}, [] { /* closed */ });
//   AdsManager::ins()->ShowRewardedAd([] { /* reward */ }, [] { /* no ad */ }, [] { /* skip */ });
//
// An interstitial request answers at once whether an ad is shown; when one is, the close
// callback runs once as it closes. Interstitials keep minimum gaps (TIME_BETWEEN_TWO_ADS_VIDEO
// after the last full-screen ad for main requests, TIME_BETWEEN_TWO_ADS_VIDEO_2 for the
// others; a request that finds no ad restarts both). A rewarded request resolves exactly once:
// reward (0.1 s after the network reports it), no ad, or skipped — never two of them, never
// the same one twice. While one full-screen ad is up, further requests get "no ad".
//
// Which network goes first: network B when show_network_b_first, or, with show_ads_by_rate,
// network B in network_b_show_rate percent of the draws; the other network is the fallback.
// The bottom banner comes from network A; BannerArea keeps the layout clear of it.
//
// The manager is placed once (Place()) and kept across scene loads; a copy brought by a later
// scene removes itself. It plugs itself into the scene change as its interstitial step.
// Times are seconds of real time since the app started. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ui/SceneChange.h"

namespace engine {
class AdBannerA;
class AdFullScreenA;
enum class AdShowResult;
}  // namespace engine

namespace brindle {

class AdsManager : public engine::Component, public IInterstitialAds {
public:
    static AdsManager* ins() { return ins_.get(); }
    // The kept manager object for the first scene, with the on-screen ad presenter plugged
    // in unless the setting "ads.presenter" is off; the existing manager when there is one.
    static AdsManager* Place();
    // The app's "--ads MODE": "instant" (every ad fills and shows in no time), "none" (no ad
    // ever fills) or "simulated" (the ads.* settings). Remakes both simulated networks, so
    // call it before the manager starts. False (logged) for an unknown mode.
    static bool ApplyCommandLineMode(const std::string& mode);

    // Settings keys of the ids and their desktop defaults.
    static constexpr const char* SETTING_A_APP_ID = "ads.a.app_id";
    static constexpr const char* SETTING_A_BANNER_ID = "ads.a.banner_id";
    static constexpr const char* SETTING_A_FULL_VIDEO_ID = "ads.a.interstitial_id";
    static constexpr const char* SETTING_A_REWARD_VIDEO_ID = "ads.a.rewarded_id";
    static constexpr const char* SETTING_B_GAME_ID = "ads.b.game_id";
    static constexpr const char* SETTING_PRESENTER = "ads.presenter";  // on (default) | off
    static constexpr const char* NETWORK_B_REWARDED_PLACEMENT = "rewardedVideo";

    // ---- the scene's configuration ----
    bool show_network_b_first = false;  // fixed order: network B before network A
    bool show_ads_by_rate = false;      // draw the order instead
    int network_b_show_rate = 50;       // percent of draws in which network B goes first

    // ---- ids (settings; read when the manager wakes) ----
    std::string network_a_app_id;
    std::string network_a_banner_id;
    std::string network_a_full_video_id;
    std::string network_a_reward_video_id;
    std::string NETWORK_B_GAME_ID;

    // ---- state ----
    bool isShowBanner = false;
    bool rewardAdsSuccess = false;
    float lastTimeShowAdsFullVideo = -1000000;  // s, main requests
    float lastTimeShowAdsFullVideo2 = 0;        // s, other requests

    // ---- requests ----
    // ShowAds, with the loading overlay started before `cb(true)` runs.
    void ShowAdsAndLoading(bool isMain, std::function<void(bool)> cb,
                           std::function<void()> cbClose) override;
    void ShowAds(bool isMain, std::function<void(bool)> cb, std::function<void()> cbClose);
    void ShowRewardedAd(std::function<void()> successCb, std::function<void()> failCb,
                        std::function<void()> skipCb);
    void showBannerView();
    void hideBannerView();

    // A full-screen ad of ours is up (from its show until it closes or fails).
    bool isFullScreenAdUp() const { return showing_ != Showing::None; }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    enum class Showing {
        None,
        InterstitialA,
        InterstitialB,
        RewardedA,
        RewardedB,
        SubstituteA,  // an interstitial standing in for a rewarded video
        SubstituteB,
    };

    bool ChooseNetworkBFirst();
    bool TryInterstitialA(bool forReward);
    bool TryInterstitialB(bool forReward);
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void RetryFailedPreloads();
    void FullScreenClosed();  // the close step
    void RewardStep();
    void ErrorStep();
    void SkipStep();
    void DropRewardCallbacks();
    void StartLoading();
    void EndLoading();
    float Now() const;

    // Network reports.
    void OnBannerLoaded();
    void OnInterstitialClosed(const engine::AdFullScreenA* ad);
    void OnInterstitialFailedToShow(const engine::AdFullScreenA* ad, const std::string& why);
    void OnRewardedEarned();
    void OnRewardedClosed();
    void OnRewardedFailedToLoad(const std::string& why);
    void OnRewardedFailedToShow(const std::string& why);
    void OnNetworkBFinish(const std::string& placement, engine::AdShowResult result);

    std::shared_ptr<engine::AdBannerA> bannerView;
    bool bannerLoadFailed_ = false;
    std::shared_ptr<engine::AdFullScreenA> interstitial;
    // The interstitial on screen: kept alive until it closes, after `interstitial` has been
    // replaced by a fresh one (an ad whose last owner lets go reports nothing more).
    std::shared_ptr<engine::AdFullScreenA> shownInterstitial_;
    bool interstitialLoadFailed_ = false;
    // Ads let go of inside one of their own reports live to the end of the frame.
    std::vector<std::shared_ptr<engine::AdFullScreenA>> retired_;
    std::shared_ptr<engine::AdFullScreenA> rewardBasedVideo;
    bool rewardBasedEventHandlersSet = false;
    bool rewardedLoadFailed_ = false;

    std::function<void()> adsRewardSuccessCb, adsRewardFailCb, adsRewardSkipCb;
    std::function<void()> adsFullScreenCloseCb;
    Showing showing_ = Showing::None;

    static inline engine::Ref<AdsManager> ins_;
};

}  // namespace brindle
