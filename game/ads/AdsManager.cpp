/*
 * Shows banners, interstitials and rewarded ads from two networks and answers each request through
 * callbacks. Awake claims the single instance and reads the ids; Start initializes the networks,
 * subscribes to their reports and asks for the first ads. A request stores its callbacks and sets
 * showing_ before the ad is shown, and the network's later report is matched against showing_ to
 * choose the step that ends it. Those end steps reset showing_ and take the callbacks out of their
 * members before running them, so a callback may make a new request.
 */
#include "game/ads/AdsManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Settings.h"
#include "engine/services/AdNetworkA.h"
#include "engine/services/AdNetworkB.h"
#include "engine/services/AdNetworkSimulatedA.h"
#include "engine/services/AdNetworkSimulatedB.h"
#include "engine/services/AdsDisplay.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "game/ads/BannerArea.h"
#include "game/ads/SimulatedAdPresenter.h"
#include "game/progress/GameConfig.h"
#include "game/progress/UserLocalData.h"
#include "game/ui/AlphaLoading.h"
#include "game/util/DelayedCall.h"

namespace brindle {

using engine::AdAction;
using engine::AdShowResult;
using engine::AdType;
using engine::Log;
using engine::Ref;
using engine::Services;

namespace {

constexpr float REWARD_DELAY_SECONDS = 0.1f;  // game seconds from the reward report to its callback

void Report(AdAction action, AdType type, const std::string& network, const std::string& unit) {
    Services::GetAnalytics().Ad(action, type, network, unit);
}

}  // namespace

// ---- placing and wiring ----

AdsManager* AdsManager::Place() {
    // ins() is filled in by Awake, so a second call finds the manager and adds no other; the
    // presenter setting is looked at on each call.
    if (!AdsManager::ins()) {
        auto* go = engine::GameObject::Create("AdsManager");
        go->AddComponent<AdsManager>();
    }
    // "ads.presenter" off: nothing is drawn and the simulated viewer ends each ad as the
    // ads.<network>.viewer setting says (headless runs that nobody clicks through).
    if (engine::Settings::GetBool(SETTING_PRESENTER, true)) SimulatedAdPresenter::Install();
    return ins();
}

bool AdsManager::ApplyCommandLineMode(const std::string& mode) {
    if (mode != "instant" && mode != "none" && mode != "simulated") {
        Log::Warning("ads: --ads must be instant, none or simulated, not \"" + mode + "\"");
        return false;
    }
    // The override has to come before both networks are rebuilt from the settings. Start
    // subscribes to the network B object it finds at that time, so a network swapped in later
    // would have no listener here.
    engine::Settings::Override("ads.mode", mode);
    Services::SetAdsA(engine::SimulatedAdNetworkA::FromSettings());
    Services::SetAdsB(engine::SimulatedAdNetworkB::FromSettings());
    return true;
}

void AdsManager::Awake() {
    // A second copy gives way before it touches the instance, the ids or the scene change.
    if (ins_ && ins_.get() != this) {
        engine::Destroy(this);
        return;
    }
    ins_ = this;
    engine::DontDestroyOnLoad(gameObject());
    using engine::Settings;
    network_a_app_id = Settings::GetString(SETTING_A_APP_ID, "brindle-desktop-app");
    network_a_banner_id = Settings::GetString(SETTING_A_BANNER_ID, "brindle-banner");
    network_a_full_video_id = Settings::GetString(SETTING_A_FULL_VIDEO_ID, "brindle-interstitial");
    network_a_reward_video_id = Settings::GetString(SETTING_A_REWARD_VIDEO_ID, "brindle-rewarded");
    NETWORK_B_GAME_ID = Settings::GetString(SETTING_B_GAME_ID, "4815162");
    SceneChange::SetInterstitialAds(this, this);
}

void AdsManager::Start() {
    auto& a = Services::AdsA();
    a.Initialize();  // its report is not needed: loads may be asked for at once
    a.SetAppVolume(0.5f);
    auto& b = Services::AdsB();
    b.Initialize(NETWORK_B_GAME_ID, GameConfig::AUTO_PLAY);
    // The network may outlive this manager, so the handler holds a Ref and checks it instead of
    // capturing `this`. The other subscriptions do the same.
    Ref<AdsManager> self(this);
    b.onFinish.Subscribe([self](const std::string& placement, AdShowResult result) {
        if (AdsManager* m = self.get()) m->OnNetworkBFinish(placement, result);
    });
    showBannerView();
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void AdsManager::LateUpdate() {
    // Ads are released here and not where they are replaced. A close callback runs inside the
    // shown ad's own onClosed, and freeing that ad there would destroy the handler still running.
    retired_.clear();
}

void AdsManager::OnDestroy() {
    // A duplicate that removed itself also gets here; the comparison keeps it from unplugging the
    // manager that stayed.
    if (SceneChange::InterstitialAds() == this) SceneChange::SetInterstitialAds(nullptr, nullptr);
}

float AdsManager::Now() const {
    return engine::Time::realtimeSinceStartup();
}

void AdsManager::StartLoading() {
    if (AlphaLoading* overlay = AlphaLoading::Instance()) overlay->StartLoading();
}

void AdsManager::EndLoading() {
    // Only an overlay that is up is ended: none is made just to be taken down.
    if (AlphaLoading* overlay = AlphaLoading::Current()) overlay->EndLoading();
}

// ---- banner ----

void AdsManager::showBannerView() {
    // Records the wish, which OnBannerLoaded reads when the load completes. The first call only
    // creates the banner and starts loading; the load report then calls this method again to show
    // it.
    isShowBanner = true;
    if (!bannerView) {
        bannerView = Services::AdsA().CreateBanner(network_a_banner_id, engine::AdPosition::Bottom);
        Ref<AdsManager> self(this);
        bannerView->onLoaded.Subscribe([self] {
            if (AdsManager* m = self.get()) m->OnBannerLoaded();
        });
        bannerView->onFailedToLoad.Subscribe([self](const std::string& message) {
            Log::Info("Fail to load banner " + message);
            if (AdsManager* m = self.get()) m->bannerLoadFailed_ = true;
        });
        bannerView->Load();
        return;
    }
    if (bannerLoadFailed_) {
        // No retry loop; a later request to show it asks once more.
        bannerLoadFailed_ = false;
        bannerView->Load();
    }
    bannerView->Show();
    const int width = bannerView->WidthPixels(), height = bannerView->HeightPixels();
    Log::Info("Banner size " + std::to_string(width) + "x" + std::to_string(height));
    // The ratio lets the layout scale with the screen: 320x50 gives 0.15625. The cast avoids
    // integer division, which would give 0, and a width of 0 leaves the old ratio alone.
    if (width > 0) BannerArea::heightDevideWidth = static_cast<float>(height) / width;
}

// The load can finish after hideBannerView was called, in which case the banner must stay hidden.
void AdsManager::OnBannerLoaded() {
    if (isShowBanner)
        showBannerView();
    else if (bannerView)
        bannerView->Hide();
}

void AdsManager::hideBannerView() {
    // The banner object is kept, so showing it again needs no new load. The zero ratio gives its
    // space back to the layout.
    if (bannerView) bannerView->Hide();
    BannerArea::heightDevideWidth = 0;
    isShowBanner = false;
}

// ---- loading the full-screen ads ----

void AdsManager::RequestInterstitial() {
    if (interstitial) retired_.push_back(std::move(interstitial));
    // Cleared before Load, so a failure reported from within Load is not wiped out.
    interstitialLoadFailed_ = false;
    interstitial = Services::AdsA().CreateInterstitial(network_a_full_video_id);
    // Used only to tell ads apart, never dereferenced. Capturing the shared_ptr instead would make
    // the ad own itself through its own handlers.
    const engine::AdFullScreenA* ad = interstitial.get();
    Ref<AdsManager> self(this);
    interstitial->onClosed.Subscribe([self, ad] {
        if (AdsManager* m = self.get()) m->OnInterstitialClosed(ad);
    });
    interstitial->onFailedToShow.Subscribe([self, ad](const std::string& why) {
        if (AdsManager* m = self.get()) m->OnInterstitialFailedToShow(ad, why);
    });
    interstitial->onFailedToLoad.Subscribe([self, ad](const std::string& why) {
        Log::Info("Fail to load interstitial " + why);
        AdsManager* m = self.get();
        // A late failure of an ad that has since been replaced must not mark the current one as
        // failed.
        if (m && m->interstitial.get() == ad) m->interstitialLoadFailed_ = true;
    });
    interstitial->Load();
}

void AdsManager::RequestRewardBasedVideo() {
    if (!rewardBasedVideo)
        rewardBasedVideo = Services::AdsA().CreateRewarded(network_a_reward_video_id);
    // Unlike interstitials, the rewarded ad object is reused for every load. Subscribing again
    // each time would make one report run its handler several times.
    if (!rewardBasedEventHandlersSet) {
        rewardBasedEventHandlersSet = true;
        Ref<AdsManager> self(this);
        rewardBasedVideo->onFailedToLoad.Subscribe([self](const std::string& why) {
            if (AdsManager* m = self.get()) m->OnRewardedFailedToLoad(why);
        });
        rewardBasedVideo->onUserEarnedReward.Subscribe([self](const engine::AdReward&) {
            if (AdsManager* m = self.get()) m->OnRewardedEarned();
        });
        rewardBasedVideo->onClosed.Subscribe([self] {
            if (AdsManager* m = self.get()) m->OnRewardedClosed();
        });
        rewardBasedVideo->onFailedToShow.Subscribe([self](const std::string& why) {
            if (AdsManager* m = self.get()) m->OnRewardedFailedToShow(why);
        });
    }
    rewardedLoadFailed_ = false;
    rewardBasedVideo->Load();
}

// A preload that failed is asked for again at the next request, so one empty fill does not
// leave a network without ads for the rest of the session.
void AdsManager::RetryFailedPreloads() {
    if (interstitialLoadFailed_) RequestInterstitial();
    if (rewardedLoadFailed_) RequestRewardBasedVideo();
}

// ---- interstitials ----

void AdsManager::ShowAdsAndLoading(bool isMain, std::function<void(bool)> cb,
                                   std::function<void()> cbClose) {
    Ref<AdsManager> self(this);
    // The wrapper starts the overlay before passing the answer on, and only when an ad was shown.
    // The caller's callback still runs if the manager is gone by then.
    ShowAds(
        isMain,
        [self, cb = std::move(cb)](bool shown) {
            if (shown)
                if (AdsManager* m = self.get()) m->StartLoading();
            if (cb) cb(shown);
        },
        std::move(cbClose));
}

void AdsManager::ShowAds(bool isMain, std::function<void(bool)> cb, std::function<void()> cbClose) {
    const float gap = static_cast<float>(isMain ? GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO
                                                : GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO_2);
    // The start values differ: with a gap of 30 s, a main request 20 s after launch passes, as its
    // last time lies far in the past, while another request measures 20 - 0 and is refused.
    const float last = isMain ? lastTimeShowAdsFullVideo : lastTimeShowAdsFullVideo2;
    const bool played =
        UserLocalData::GetNumberTimePlaySong() >= GameConfig::NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS;
    // A refusal here answers cb(false) and drops cbClose without running it. The gaps are not
    // restarted.
    if (Now() - last < gap || !played) {
        if (cb) cb(false);
        return;
    }
    if (isFullScreenAdUp() || engine::AdsDisplay::IsShowing()) {
        // One full-screen ad at a time: the one up keeps its close callback.
        Log::Info("An ad is already showing");
        if (cb) cb(false);
        return;
    }
    RetryFailedPreloads();
    adsFullScreenCloseCb = std::move(cbClose);
    const bool bFirst = ChooseNetworkBFirst();
    if (!isMain) Services::GetAnalytics().Design("Ads:ShowAds:NotMain", 1.0f);

    // The second network is tried only if the first returns false, and each Try method returns
    // false before changing any state.
    const bool shown = bFirst ? (TryInterstitialB(false) || TryInterstitialA(false))
                              : (TryInterstitialA(false) || TryInterstitialB(false));
    if (shown) {
        if (cb) cb(true);
        return;
    }
    if (cb) cb(false);
    // The caller has already been told that no ad came, so its close callback must not run as
    // well. FullScreenClosed below then only takes down the overlay and restarts both gaps.
    adsFullScreenCloseCb = nullptr;
    Report(AdAction::FailedShow, AdType::Interstitial, Services::AdsA().name(),
           network_a_full_video_id);
    FullScreenClosed();
}

bool AdsManager::ChooseNetworkBFirst() {
    bool bFirst;
    if (show_ads_by_rate) {
        Log::Info("Show ads by rate ");
        // A rate of 50 matches 0..49, half the draws; 0 never puts network B first and 100 always
        // does. The fixed order flag is ignored in this mode.
        const int r = engine::Random::Range(0, 100);  // 0..99
        bFirst = r < network_b_show_rate;
    } else {
        bFirst = show_network_b_first;
    }
    Log::Info(bFirst ? "Show network B first" : "Show network A first");
    return bFirst;
}

bool AdsManager::TryInterstitialA(bool forReward) {
    if (!interstitial || !interstitial->IsLoaded()) return false;
    // Set before Show, because the close and failure handlers decide by this value and would
    // ignore a report that came while it was still None.
    showing_ = forReward ? Showing::SubstituteA : Showing::InterstitialA;
    if (shownInterstitial_) retired_.push_back(std::move(shownInterstitial_));
    // Shared with `interstitial` on purpose: RequestInterstitial below retires that pointer and
    // starts loading the next ad, while this one keeps the ad on screen alive past LateUpdate.
    shownInterstitial_ = interstitial;
    shownInterstitial_->Show();
    // Only rewarded requests start the overlay here; for plain ones ShowAdsAndLoading does it.
    if (forReward) StartLoading();
    RequestInterstitial();
    Report(AdAction::Show, AdType::Interstitial, Services::AdsA().name(), network_a_full_video_id);
    return true;
}

bool AdsManager::TryInterstitialB(bool forReward) {
    auto& b = Services::AdsB();
    if (!b.IsInitialized() || !b.IsReady("")) return false;
    showing_ = forReward ? Showing::SubstituteB : Showing::InterstitialB;
    b.Show("");
    if (forReward) StartLoading();
    Report(AdAction::Show, AdType::Interstitial, b.name(), b.gameId());
    return true;
}

// The close step: an interstitial closed, or none could be shown.
void AdsManager::FullScreenClosed() {
    // The state is settled before the callback runs, so a request made from the callback does not
    // find an ad still up. Both times are stamped, so an ad for one kind of request also holds
    // back the other kind.
    showing_ = Showing::None;
    EndLoading();
    lastTimeShowAdsFullVideo = Now();
    lastTimeShowAdsFullVideo2 = Now();
    // Emptying the member first means the callback runs once, and one stored by a new request
    // during it is not lost.
    auto close = std::exchange(adsFullScreenCloseCb, nullptr);
    if (close) close();
}

void AdsManager::OnInterstitialClosed(const engine::AdFullScreenA* ad) {
    // Reports of any ad but the one last shown are ignored, such as those of the preloaded next
    // ad.
    if (!shownInterstitial_ || shownInterstitial_.get() != ad) return;
    if (showing_ == Showing::SubstituteA) {
        DropRewardCallbacks();  // the close callback is the reward
    } else if (showing_ != Showing::InterstitialA) {
        return;
    }
    FullScreenClosed();
}

// The ad would not show after all (another ad took the screen, or the network refused).
void AdsManager::OnInterstitialFailedToShow(const engine::AdFullScreenA* ad,
                                            const std::string& why) {
    if (!shownInterstitial_ || shownInterstitial_.get() != ad) return;
    Log::Info("Fail to show interstitial " + why);
    Report(AdAction::FailedShow, AdType::Interstitial, Services::AdsA().name(),
           network_a_full_video_id);
    if (showing_ == Showing::SubstituteA) {
        // Standing in for a rewarded video: no ad is no reward.
        adsFullScreenCloseCb = nullptr;
        ErrorStep();
    } else if (showing_ == Showing::InterstitialA) {
        // The screen waits for the close: let it go on.
        FullScreenClosed();
    }
}

// ---- rewarded ads ----

void AdsManager::ShowRewardedAd(std::function<void()> successCb, std::function<void()> failCb,
                                std::function<void()> skipCb) {
    if (isFullScreenAdUp() || engine::AdsDisplay::IsShowing()) {
        // The request in flight keeps its callbacks; this one gets its answer now.
        Log::Info("No video available");
        if (failCb) failCb();
        return;
    }
    RetryFailedPreloads();
    adsRewardSuccessCb = std::move(successCb);
    adsRewardFailCb = std::move(failCb);
    adsRewardSkipCb = std::move(skipCb);
    // Cleared for each request, or a reward earned in an earlier ad would turn a skipped one into
    // a success.
    rewardAdsSuccess = false;

    auto& b = Services::AdsB();
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        showing_ = Showing::RewardedA;
        rewardBasedVideo->Show();
        StartLoading();
        return;
    }
    if (b.IsInitialized() && b.IsReady(NETWORK_B_REWARDED_PLACEMENT)) {
        showing_ = Showing::RewardedB;
        b.Show(NETWORK_B_REWARDED_PLACEMENT);
        StartLoading();
        return;
    }
    if (interstitial && interstitial->IsLoaded()) {
        // Copied, not moved; the reward callbacks stay in place until the close or failure handler
        // drops them.
        adsFullScreenCloseCb = adsRewardSuccessCb;
        TryInterstitialA(true);
        return;
    }
    if (b.IsInitialized() && b.IsReady("")) {
        adsFullScreenCloseCb = adsRewardSuccessCb;
        TryInterstitialB(true);
        return;
    }
    // All three members are emptied before the fail callback runs, so a new request made inside it
    // keeps the callbacks it stores.
    auto fail = std::exchange(adsRewardFailCb, nullptr);
    DropRewardCallbacks();
    if (fail) fail();
    RequestRewardBasedVideo();
    Report(AdAction::FailedShow, AdType::RewardedVideo, Services::AdsA().name(),
           network_a_reward_video_id);
    Log::Info("No video available");
}

void AdsManager::DropRewardCallbacks() {
    adsRewardSuccessCb = nullptr;
    adsRewardFailCb = nullptr;
    adsRewardSkipCb = nullptr;
}

// The reward is handed over a moment after the network reports it; the overlay stays up for
// the callback's owner to end (or to change the scene under it).
void AdsManager::RewardStep() {
    showing_ = Showing::None;
    // The delayed call holds its own copy. showing_ is already None during the delay, so a new
    // request may fill the members without replacing the reward still to be paid.
    auto success = std::exchange(adsRewardSuccessCb, nullptr);
    DropRewardCallbacks();
    if (success) StartCoroutine(DelayedCall::playFunctionAfterTime(REWARD_DELAY_SECONDS, success));
    rewardAdsSuccess = true;
    // A rewarded ad restarts both interstitial gaps too. ErrorStep and SkipStep leave them as they
    // were.
    lastTimeShowAdsFullVideo = Now();
    lastTimeShowAdsFullVideo2 = Now();
}

// The overlay goes first: a callback that starts a scene change puts up an overlay of its own.
void AdsManager::ErrorStep() {
    showing_ = Showing::None;
    auto fail = std::exchange(adsRewardFailCb, nullptr);
    DropRewardCallbacks();
    EndLoading();
    if (fail) fail();
}

void AdsManager::SkipStep() {
    showing_ = Showing::None;
    auto skip = std::exchange(adsRewardSkipCb, nullptr);
    DropRewardCallbacks();
    EndLoading();
    if (skip) skip();
}

void AdsManager::OnRewardedEarned() {
    // Only noted here; the reward is handed over when the ad closes.
    if (showing_ == Showing::RewardedA) rewardAdsSuccess = true;
}

void AdsManager::OnRewardedClosed() {
    // The next ad is requested even if no rewarded request is waiting. Loading leaves
    // rewardAdsSuccess untouched, so the check below still speaks of the ad that just closed.
    RequestRewardBasedVideo();
    Log::Info("Done reward video. Try load again");
    if (showing_ != Showing::RewardedA) return;
    // Closing without an earlier reward report counts as a skip.
    if (rewardAdsSuccess) {
        RewardStep();
        Report(AdAction::Show, AdType::RewardedVideo, Services::AdsA().name(),
               network_a_reward_video_id);
    } else {
        SkipStep();
    }
}

// A preload that did not fill only says so: it belongs to no request (a request that finds
// nothing loaded is answered at once), and one running on another network may still reward.
void AdsManager::OnRewardedFailedToLoad(const std::string& why) {
    Log::Info("Fail to load. Try load again");
    // Nothing is loaded from here; RetryFailedPreloads sees the flag at the next request that gets
    // past its checks.
    rewardedLoadFailed_ = true;
}

void AdsManager::OnRewardedFailedToShow(const std::string& why) {
    if (showing_ != Showing::RewardedA) return;
    Log::Info("Fail to show reward video " + why);
    Report(AdAction::FailedShow, AdType::RewardedVideo, Services::AdsA().name(),
           network_a_reward_video_id);
    ErrorStep();
    RequestRewardBasedVideo();
}

void AdsManager::OnNetworkBFinish(const std::string& placement, AdShowResult result) {
    auto& b = Services::AdsB();
    // Network B reports every placement through this one event, so the placement and showing_
    // together pick the request. A result that does not fit the current state is dropped.
    if (placement == NETWORK_B_REWARDED_PLACEMENT) {
        if (showing_ != Showing::RewardedB) return;
        switch (result) {
            case AdShowResult::Failed:
                ErrorStep();
                return;
            case AdShowResult::Skipped:
                Log::Info("The ad was skipped before reaching the end.");
                SkipStep();
                return;
            case AdShowResult::Finished:
                Log::Info("The ad was successfully shown.");
                RewardStep();
                Report(AdAction::Show, AdType::RewardedVideo, b.name(),
                       NETWORK_B_REWARDED_PLACEMENT);
                return;
        }
        return;
    }
    if (showing_ == Showing::SubstituteB) {
        if (result == AdShowResult::Failed) {
            adsFullScreenCloseCb = nullptr;  // no ad, no reward
            ErrorStep();
            return;
        }
        // Skipped and finished both arrive here, and both reward: the close callback that
        // FullScreenClosed runs is the success callback. The stored reward callbacks are dropped
        // first.
        DropRewardCallbacks();
        FullScreenClosed();
    } else if (showing_ == Showing::InterstitialB) {
        // A failure is reported but still closes the request, since the screen that asked was told
        // an ad was showing and waits for its close callback.
        if (result == AdShowResult::Failed)
            Report(AdAction::FailedShow, AdType::Interstitial, b.name(), b.gameId());
        FullScreenClosed();
    }
}

}  // namespace brindle
