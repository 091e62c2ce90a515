/*
 * Moves between scenes behind the loading overlay: Load raises it and starts LoadAfterWait on the
 * leaving component, which passes on to LoadWithAds. That step loads directly or leaves the moment
 * to the ad mediation, whose callbacks then trigger the load. The mediation is one process-wide
 * hook, looked up after the wait, so one registered meanwhile still counts.
 */
#include "game/ui/SceneChange.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/progress/GameConfig.h"
#include "game/progress/UserLocalData.h"
#include "game/ui/AlphaLoading.h"

namespace brindle {

using namespace engine;

namespace {
struct AdsHook {
    Ref<Component> owner;
    IInterstitialAds* ads = nullptr;
};
AdsHook& Hook() {
    static AdsHook h;
    return h;
}
}  // namespace

void SceneChange::SetInterstitialAds(Component* owner, IInterstitialAds* ads) {
    // Half a registration clears the hook: both pointers are kept or neither.
    Hook() = owner && ads ? AdsHook{owner, ads} : AdsHook{};
}

IInterstitialAds* SceneChange::InterstitialAds() {
    // The raw ads pointer is given out only while its owner lives.
    return Hook().owner ? Hook().ads : nullptr;
}

bool SceneChange::IsAdDue() {
    return UserLocalData::GetNumberTimePlayGame() >=
           GameConfig::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS;
}

bool SceneChange::Load(Component* owner, const std::string& sceneName, Ads ads, bool isMain) {
    if (!owner) {
        Log::Error("SceneChange: no screen to run the change to '" + sceneName + "' on");
        return false;
    }
    if (AlphaLoading* overlay = AlphaLoading::Instance()) overlay->StartLoading();
    owner->StartCoroutine(LoadAfterWait(sceneName, ads, isMain));
    return true;
}

// The name is taken by value because the coroutine outlives Load's reference to it.
Routine SceneChange::LoadAfterWait(std::string sceneName, Ads ads, bool isMain) {
    co_await WaitForSeconds(WAIT_SECONDS);
    LoadWithAds(sceneName, ads, isMain);
}

void SceneChange::LoadWithAds(const std::string& sceneName, Ads ads, bool isMain) {
    bool askAds = ads == Ads::Always || (ads == Ads::WhenDue && IsAdDue());
    IInterstitialAds* mediation = askAds ? InterstitialAds() : nullptr;
    if (!mediation) {
        SceneManager::LoadScene(sceneName);
        return;
    }
    // Whatever order the mediation answers in (no ad, then a close as well), one load.
    auto loaded = std::make_shared<bool>(false);
    // Both callbacks hold copies of this lambda, so the flag is shared through a pointer: after
    // cb(false) has loaded, a close finds it true and returns.
    auto loadOnce = [loaded, sceneName] {
        if (*loaded) return;
        *loaded = true;
        SceneManager::LoadScene(sceneName);
    };
    mediation->ShowAdsAndLoading(
        isMain,
        [loadOnce](bool shown) mutable {
            if (!shown) loadOnce();
        },
        [loadOnce]() mutable { loadOnce(); });
}

}  // namespace brindle
