/*
 * Computes an x from game time each frame and hands it to ApplyX, the one step the UI variant
 * replaces.
 */
#include "game/util/MovingLoop.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

void MovingLoop::OnEnable() {
    float u = engine::Random::value();
    // Dividing by speed makes the added phase u radians at any speed, as XAt multiplies it back.
    offset_ = speed != 0 ? u / speed : 0;
    speed *= engine::Random::value() < 0.5f ? 1.0f : -1.0f;
}

float MovingLoop::XAt(float t) const {
    // Maps cosine -1..1 to -range..range: with range 3, a cosine of 0 gives -3 + 6 * 1 / 2 = 0.
    return -range + 2 * range * (std::cos((t + offset_) * speed) + 1) / 2;
}

void MovingLoop::Update() {
    ApplyX(XAt(engine::Time::time()));
}

void MovingLoop::ApplyX(float x) {
    engine::Vector3 p = transform()->Position();
    transform()->SetPosition({x, p.y, p.z});
}

void MovingLopUI::ApplyX(float x) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(transform())) {
        engine::Vector2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition({x, p.y});
    }
}

}  // namespace brindle
