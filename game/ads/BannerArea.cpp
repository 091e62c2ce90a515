#include "game/ads/BannerArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

using engine::RectTransform;

void BannerArea::Awake() {
    ins_ = this;
    transform()->SetAsLastSibling();
}

void BannerArea::Show() {
    gameObject()->SetActive(true);
}

void BannerArea::Hide() {
    gameObject()->SetActive(false);
}

void BannerArea::Update() {
    if (heightDevideWidth == currentHeightDevideWidth) return;
    engine::Canvas* canvas = engine::Canvas::Of(this);
    const float width = canvas ? canvas->rectTransform()->rect().width : 0;
    if (width <= 0) return;  // not laid out yet: try again next frame
    currentHeightDevideWidth = heightDevideWidth;
    bannerHeight_ = width * heightDevideWidth;
    if (auto* own = dynamic_cast<RectTransform*>(transform())) {
        // Never a negative height when the banner goes away under an area placed above 0.
        const float height = std::max(0.0f, bannerHeight_ - own->anchoredPosition().y);
        own->SetSizeDelta({own->sizeDelta().x, height});
    }
    for (auto& r : listReposition)
        if (RectTransform* rt = r.get()) rt->SetOffsetMin({rt->offsetMin().x, bannerHeight_});
}

}  // namespace brindle
