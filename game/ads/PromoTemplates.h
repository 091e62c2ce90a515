#pragma once
// The promotions' templates: "BannerAds" (a slot's banner strip), "AdsModule" (the promotion
// panel) and "RatePopup" (the rating prompt), each registered when missing.
#include "engine/core/Templates.h"
#include "game/ads/AdsModule.h"
#include "game/ads/BannerAds.h"
#include "game/ads/RatePopup.h"

namespace brindle {

inline void RegisterPromoTemplates() {
    if (!engine::Templates::Has(BannerAds::TEMPLATE)) BannerAds::RegisterTemplate();
    if (!engine::Templates::Has(AdsModule::TEMPLATE)) AdsModule::RegisterTemplate();
    if (!engine::Templates::Has(RatePopup::TEMPLATE)) RatePopup::RegisterTemplate();
}

}  // namespace brindle
