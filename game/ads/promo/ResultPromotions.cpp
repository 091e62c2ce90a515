#include "game/ads/promo/ResultPromotions.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/PromoTemplates.h"
#include "game/ads/RatePopup.h"
#include "game/ads/ShareScript.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/ResultHooks.h"

namespace brindle {

ShareScript* ResultPromotions::ShareOf(GameResult& result) {
    engine::GameObject* go = result.gameObject();
    auto* share = go->GetComponent<ShareScript>();
    return share ? share : go->AddComponent<ShareScript>();
}

RatePopup* ResultPromotions::PromptOf(GameResult& result) {
    if (auto* prompt = result.GetComponentInChildren<RatePopup>(true)) return prompt;
    // Over everything else of the panel (it is made after them).
    return RatePopup::Create(result.transform());
}

void ResultPromotions::Install() {
    RegisterPromoTemplates();
    ResultHooks::share = [](GameResult& result) { ShareOf(result)->Share(); };
    ResultHooks::offerRating = [](GameResult& result) {
        // Made only when it is to show: its card's pictures are not loaded for nothing while
        // the song's sound is still in memory.
        if (!RatePopup::Draw()) return;
        if (RatePopup* prompt = PromptOf(result)) prompt->ShowNow();
    };
    ResultHooks::holdsContinue = [] {
        for (auto* prompt : engine::FindObjectsOfType<RatePopup>())
            if (prompt->isShowing()) return true;
        for (auto* share : engine::FindObjectsOfType<ShareScript>())
            if (share->isSharing()) return true;
        return false;
    };
}

void ResultPromotions::Remove() {
    ResultHooks::share = nullptr;
    ResultHooks::offerRating = nullptr;
    ResultHooks::holdsContinue = nullptr;
}

}  // namespace brindle
