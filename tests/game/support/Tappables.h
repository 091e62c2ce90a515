#pragma once
// What a finger can tap on the screen now: every interface picture that catches touches and
// passes them to a click handler (a button, a conversation box), as screen rectangles (pixels,
// y down). Full-screen dims that only swallow touches are left out: they are no target.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace brindle::test {

struct Tappable {
    std::string name;
    float top = 0, bottom = 0;  // screen pixels, y down
};

inline engine::Rect ScreenRectOf(const engine::RectTransform& rt) {
    engine::Vector3 c[4];
    rt.GetWorldCorners(c);
    const engine::Vector2 a = engine::RectTransform::ScreenPointFromWorld(c[0]);
    const engine::Vector2 b = engine::RectTransform::ScreenPointFromWorld(c[2]);
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x, b.x) - x, std::max(a.y, b.y) - y};
}

inline bool HandlesClicks(const engine::GameObject* g) {
    for (const engine::Transform* t = g ? g->transform() : nullptr; t; t = t->Parent())
        for (auto* c : t->gameObject()->GetComponents<engine::Component>())
            if (c->isActiveAndEnabled() && dynamic_cast<const engine::IPointerClickHandler*>(c))
                return true;
    return false;
}

// The tappable pictures whose names are not in `skip` (the ad's own banner, say).
inline std::vector<Tappable> TappablesOnScreen(const std::vector<const engine::GameObject*>& skip) {
    std::vector<Tappable> out;
    const float screenW = static_cast<float>(engine::Screen::width());
    const float screenH = static_cast<float>(engine::Screen::height());
    for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        bool skipped = false;
        for (const engine::GameObject* s : skip)
            for (const engine::Transform* t = g->transform(); t && s; t = t->Parent())
                if (t->gameObject() == s) skipped = true;
        if (skipped || !HandlesClicks(g->gameObject())) continue;
        const engine::Rect r = ScreenRectOf(*g->rectTransform());
        if (r.width >= screenW - 1 && r.height >= screenH - 1) continue;  // a dim
        out.push_back({g->gameObject()->name(), r.y, r.y + r.height});
    }
    return out;
}

}  // namespace brindle::test
