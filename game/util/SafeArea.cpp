#include "game/util/SafeArea.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

void IphoneXTop::Start() {
    if (!ThisPlatform::IsIphoneX()) return;
    // A notched platform: the header strip and the offset go here.
}

void IphoneXBottom::Start() {
    if (!ThisPlatform::IsIphoneX()) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
        engine::Vector2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition({p.x, p.y + MARGIN_BOTTOM});
    }
}

}  // namespace brindle
