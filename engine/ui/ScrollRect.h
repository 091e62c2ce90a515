#pragma once
// ScrollRect: a viewport over a larger content rectangle that the player drags. Dragging moves
// the content; let go, it glides on (inertia, slowing by decelerationRate per second) and, past
// an edge, springs back (Elastic) or never goes past it (Clamped).
//
// Positions: normalisedPosition (0,0) shows the content's bottom-left corner, (1,1) its
// top-right; verticalNormalizedPosition 1 is the top. onValueChanged tells the normalised
// position whenever the content moved.
//
// The content is a child of the viewport (the scroll rect's own rectangle when no viewport is
// set); both unscaled and unrotated relative to each other.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;         // velocity kept after one second
    float scrollSensitivity = 1;             // wheel: canvas units per step ÷ WHEEL_STEP
    static constexpr float WHEEL_STEP = 40;  // canvas units per wheel step
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    // Moves the content (its anchored position, canvas units), telling listeners.
    void SetContentAnchoredPosition(Vector2 p);
    // How far the content is past its edges (canvas units; zero inside).
    Vector2 Overshoot() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void LateUpdate() override;

    // One frame of gliding and springing back, `dt` real seconds (LateUpdate calls it).
    void StepMotion(float dt);

private:
    RectTransform* View() const;
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
    };
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 LocalPoint(Vector2 screenYDown) const;
    void Notify();

    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 pointerStart_{};
    Vector2 contentStart_{};
    Vector2 prevPosition_{};
    Vector2 lastNotified_{-1e9f, -1e9f};
};

// A value that follows a target with a critically damped spring (no overshoot); `velocity`
// carries the motion between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
