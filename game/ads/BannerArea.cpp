#include "game/ads/BannerArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using engine::RectTransform;

RectTransform* BannerArea::CreateSafeArea(engine::Transform* canvas, std::string_view name) {
    RectTransform* safe = ScreenKit::NewRect(name, canvas);
    ScreenKit::Stretch(safe);
    // The banner's room: along the bottom edge, as wide as the canvas, empty (it catches no
    // touch: the banner itself is drawn by the ad network, over everything).
    RectTransform* room = ScreenKit::NewRect("BannerArea", canvas, {0, 0});
    room->SetAnchors({0, 0}, {1, 0});
    room->SetPivot({0.5f, 0});
    room->SetAnchoredPosition({0, 0});
    room->SetSizeDelta({0, 0});
    auto* area = room->gameObject()->AddComponent<BannerArea>();
    area->listReposition.emplace_back(safe);
    area->Resize();
    return safe;
}

void BannerArea::Awake() {
    ins_ = this;
    transform()->SetAsLastSibling();
}

void BannerArea::OnEnable() {
    Resize();
}

void BannerArea::Show() {
    gameObject()->SetActive(true);
}

void BannerArea::Hide() {
    gameObject()->SetActive(false);
}

void BannerArea::Update() {
    Resize();
}

void BannerArea::Resize() {
    engine::Canvas* canvas = engine::Canvas::Of(this);
    const float width = canvas ? canvas->rectTransform()->rect().width : 0;
    if (heightDevideWidth == currentHeightDevideWidth && width == canvasWidth_) return;
    if (width <= 0) return;  // not laid out yet: try again next frame
    currentHeightDevideWidth = heightDevideWidth;
    canvasWidth_ = width;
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
