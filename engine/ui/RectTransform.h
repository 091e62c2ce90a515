#pragma once
// RectTransform: the transform of interface objects. A rectangle placed in its parent's
// rectangle by anchors (0–1 points of the parent rectangle), a pivot (0–1 point of its own
// rectangle, the point its position and rotation are about), an anchored position (of the
// pivot, from the anchors' reference point) and a size delta (its size minus the distance
// between the anchors).
//
// Units: canvas units (the canvas scaler's reference pixels), y UP, as anchored positions are
// written in the game. World positions of interface objects are screen pixels with the
// origin at the bottom-left corner, y up (a canvas root sits at the screen centre, scaled by
// its scale factor); ScreenPointFromWorld / WorldFromScreenPoint turn them into the renderer's
// and the touches' y-down pixels.
//
// The local position of the transform follows from the rest: setters update it, a change of
// the parent's rectangle updates the children's, and a local position set from outside (a
// tween on the transform, SetParent keeping the world position) is taken into the anchored
// position the next time it is read.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    Vector3 anchoredPosition3D() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetAnchoredPosition3D(Vector3 v);
    // Edges relative to the anchors: offsetMin = lower-left corner − anchorMin point.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors (0,0)-(1,1), no offsets: fills the parent.
    void Stretch();

    // The rectangle in its own space: position = −pivot × size (canvas units).
    Rect rect() const;
    // World corners: bottom-left, top-left, top-right, bottom-right (screen pixels, y up).
    void GetWorldCorners(Vector3 corners[4]) const;
    // Axis-aligned box around the world corners.
    Rect worldRect() const;
    // Is the screen point (pixels, y DOWN, as touches come) inside the rectangle?
    bool ContainsScreenPoint(Vector2 screenYDown) const;

    // Updates the local position from the anchored position and the parent's rectangle, then
    // the children's (the parent resized).
    void RefreshLayout();

    static Vector2 ScreenPointFromWorld(Vector3 world);  // → pixels, y down
    static Vector3 WorldFromScreenPoint(Vector2 yDown);  // → world, y up

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void Sync() const;  // takes a local position set from outside into the anchored one
    void Apply();       // local position from the anchored one
    void RefreshChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchored_{};
    mutable Vector3 applied_{};
    mutable bool synced_ = false;
};

}  // namespace engine
