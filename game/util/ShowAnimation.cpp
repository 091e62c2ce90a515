/*
 * Puts an element in a hidden starting pose and tweens it to its resting pose whenever it is
 * enabled. Awake records the resting scale, rotation and position once, then applies the hidden
 * pose; OnEnable plays from there, and OnDisable puts the hidden pose back for the next time.
 * Position, SetPosition and MoveTo cover the choice between local and anchored position, so the
 * pose code is the same for both.
 */
#include "game/util/ShowAnimation.h"

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace brindle {

using namespace engine;

void ShowAnimation::Awake() {
    // Position, SetPosition and MoveTo cast to RectTransform unchecked, so whatever leads to them
    // must stop first when this is false.
    usable_ = localPosition_ || dynamic_cast<RectTransform*>(transform()) != nullptr;
    if (!usable_) return;
    // The resting pose has to be read before ApplyHiddenPose, or the hidden pose would be recorded
    // as the resting one.
    restScale_ = transform()->LocalScale();
    restRotation_ = transform()->LocalRotation();
    restPosition_ = Position();
    ApplyHiddenPose();
}

Vector2 ShowAnimation::Position() const {
    if (localPosition_) return transform()->LocalPosition().xy();
    return static_cast<RectTransform*>(transform())->anchoredPosition();
}

void ShowAnimation::SetPosition(Vector2 p) {
    if (localPosition_) {
        // The local z is read back and kept, since only x and y are animated.
        Vector3 lp = transform()->LocalPosition();
        transform()->SetLocalPosition({p.x, p.y, lp.z});
    } else {
        static_cast<RectTransform*>(transform())->SetAnchoredPosition(p);
    }
}

void ShowAnimation::MoveTo(Vector2 p) {
    if (localPosition_) {
        Vector3 lp = transform()->LocalPosition();
        DOLocalMove(transform(), {p.x, p.y, lp.z}, timeAnim);
    } else {
        DOAnchorPos(static_cast<RectTransform*>(transform()), p, timeAnim);
    }
}

void ShowAnimation::ApplyHiddenPose() {
    if (!Usable()) return;
    // A tween still running would go on writing over the pose set below.
    Tweens::Kill(transform());
    Transform* t = transform();
    switch (showAnimType) {
        case ShowAnimType::ZOOM_IN:
            t->SetLocalScale(restScale_ * maxZoom);
            break;
        case ShowAnimType::ZOOM_OUT:
            t->SetLocalScale(restScale_ * minZoom);
            break;
        case ShowAnimType::SHAKE:
            t->SetLocalRotation(restRotation_);  // a shake cut short must not leave it tilted
            break;
        case ShowAnimType::MOVE_FROM_BOTTOM:
            // With a resting y of 100 and maxHeight 3000 the element waits at -2900.
            SetPosition({restPosition_.x, restPosition_.y - maxHeight});
            break;
        case ShowAnimType::MOVE_FROM_TOP:
            SetPosition({restPosition_.x, restPosition_.y + maxHeight});
            break;
        case ShowAnimType::MOVE_FROM_LEFT:
            SetPosition({restPosition_.x - maxWidth, restPosition_.y});
            break;
        case ShowAnimType::MOVE_FROM_RIGHT:
            SetPosition({restPosition_.x + maxWidth, restPosition_.y});
            break;
    }
}

void ShowAnimation::PlayShow() {
    if (!Usable()) return;
    Transform* t = transform();
    Tweens::Kill(t);
    switch (showAnimType) {
        case ShowAnimType::ZOOM_IN:
        case ShowAnimType::ZOOM_OUT:
            // Both zooms end at the resting scale; only the hidden pose they start from differs.
            DOScale(t, restScale_, timeAnim);
            break;
        case ShowAnimType::SHAKE:
            DOShakeRotation(t, timeAnim, 10.0f, 10, 45, true);
            break;
        case ShowAnimType::MOVE_FROM_BOTTOM:
        case ShowAnimType::MOVE_FROM_TOP:
        case ShowAnimType::MOVE_FROM_LEFT:
        case ShowAnimType::MOVE_FROM_RIGHT:
            MoveTo(restPosition_);
            break;
    }
}

void ShowAnimation::OnEnable() {
    PlayShow();
}

void ShowAnimation::OnDisable() {
    ApplyHiddenPose();
}

}  // namespace brindle
