#pragma once
// SceneChange: the one way the game's screens move between scenes.
//
//   SceneChange::Load(this, "ModeSelect", SceneChange::Ads::None);        // Home → ModeSelect
//   SceneChange::Load(this, "Game", SceneChange::Ads::WhenDue);           // a song from the list
//   SceneChange::Load(this, "Home", SceneChange::Ads::Always, true);      // leaving a session
//
// The leaving screen's part: the loading overlay fades in (AlphaLoading::StartLoading); one
// second later the target scene loads — at once, or, when an interstitial is due or always
// requested, after the ad mediation has had its say: when it shows no ad, at once; when it
// shows one, as the ad closes. The arriving screen ends the overlay on its first frame.
//
// The wait runs on `owner` (the leaving screen's component): if the screen goes first, nothing
// loads. The target loads once, whatever the ad step reports.
//
// The ad step is the ad mediation's ShowAdsAndLoading. Until the mediation registers itself
// (SetInterstitialAds) the step answers "no ad shown" and the scene loads at once.
#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace brindle {

// What the ad mediation offers the scene change (AdsManager implements it).
class IInterstitialAds {
public:
    virtual ~IInterstitialAds() = default;
    // Shows an interstitial when one may be shown (with the loading overlay over it). `cb`
    // tells at once whether one is shown; `cbClose` runs when a shown one closes.
    virtual void ShowAdsAndLoading(bool isMain, std::function<void(bool)> cb,
                                   std::function<void()> cbClose) = 0;
};

class SceneChange {
public:
    enum class Ads {
        None,     // no interstitial
        WhenDue,  // when the app has been started often enough (the play counter)
        Always,   // always ask the mediation (it applies its own gaps)
    };
    static constexpr float WAIT_SECONDS = 1.0f;  // game seconds between the overlay and the load

    // Starts the overlay and the routine on `owner`. False (logged) when `owner` is null.
    static bool Load(engine::Component* owner, const std::string& sceneName, Ads ads,
                     bool isMain = false);
    // The routine Load starts (the overlay already up).
    static engine::Routine LoadAfterWait(std::string sceneName, Ads ads, bool isMain);
    // The ad step and the load, without the overlay and the wait.
    static void LoadWithAds(const std::string& sceneName, Ads ads, bool isMain);

    // An interstitial is due: the stored app-start counter has reached
    // GameConfig::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS.
    static bool IsAdDue();

    // The ad mediation (with its component, so the hook ends with it). Null clears it.
    static void SetInterstitialAds(engine::Component* owner, IInterstitialAds* ads);
    static IInterstitialAds* InterstitialAds();
};

}  // namespace brindle
