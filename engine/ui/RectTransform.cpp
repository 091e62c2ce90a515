/*
 * Keeps two descriptions of a rectangle's place in step: the local position held by the base
 * transform, and the anchored position measured from a reference point in the parent's rectangle.
 * Sync reads an outside change of the local position into anchored_, Apply writes anchored_ back
 * out, and applied_ holds the value on which the two last agreed. Setters sync before they change
 * a field, because the reference point depends on the anchors and the pivot. A change of size,
 * anchors or pivot then runs down to the children, whose places are computed from this rect().
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

Rect RectTransform::ParentRect() const {
    // The parent's rect() asks its own parent in turn, so nothing is cached and the cost grows
    // with depth. Without a RectTransform parent the result is a default Rect.
    if (auto* p = dynamic_cast<const RectTransform*>(Parent())) return p->rect();
    return {};
}

Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.25 give 0.25,
    // which in a parent with x −200 and width 400 is −100.
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::Sync() const {
    Vector3 lp = LocalPosition();
    // An exact match with applied_ means nobody else moved the transform, so anchored_ stands even
    // if the parent's rectangle has changed since.
    if (synced_ && lp == applied_) return;
    Vector2 ref = AnchorReference();
    anchored_ = {lp.x - ref.x, lp.y - ref.y};
    applied_ = lp;
    synced_ = true;
}

void RectTransform::Apply() {
    Vector2 ref = AnchorReference();
    Vector3 lp{ref.x + anchored_.x, ref.y + anchored_.y, LocalPosition().z};
    SetLocalPosition(lp);
    applied_ = lp;
    synced_ = true;
}

void RectTransform::RefreshChildren() {
    for (auto* c : Children())
        if (auto* r = dynamic_cast<RectTransform*>(c)) r->RefreshLayout();
}

void RectTransform::RefreshLayout() {
    // Takes in an outside move first; Apply would otherwise overwrite it with the old anchored
    // position.
    Sync();
    Apply();
    RefreshChildren();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_.x, anchored_.y, LocalPosition().z};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    anchored_ = v;
    Apply();
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    Sync();
    anchored_ = {v.x, v.y};
    Vector3 lp = LocalPosition();
    lp.z = v.z;
    // Goes before Apply, which takes z from the current local position.
    SetLocalPosition(lp);
    Apply();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    SetAnchors(v, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    SetAnchors(anchorMin_, v);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Has to run while the old anchors are in place: an outside move is converted with the
    // reference point they give.
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
    RefreshChildren();
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot_) return;
    Sync();
    pivot_ = v;
    Apply();
    RefreshChildren();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    Sync();
    sizeDelta_ = v;
    Apply();
    RefreshChildren();
}

Rect RectTransform::rect() const {
    Rect pr = ParentRect();
    // In a parent 400 wide, anchors 0 and 1 with a delta of −20 give 380; equal anchors leave the
    // delta alone as the size.
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const {
    Rect r = rect();
    Vector2 a = anchoredPosition();
    // The lower-left corner in the parent's space minus the anchorMin point there.
    Rect pr = ParentRect();
    Vector2 ref = AnchorReference();
    // ref + a is the pivot in the parent's space and r is relative to the pivot. Own scale and
    // rotation play no part.
    Vector2 corner{ref.x + a.x + r.x, ref.y + a.y + r.y};
    return {corner.x - (pr.x + pr.width * anchorMin_.x),
            corner.y - (pr.y + pr.height * anchorMin_.y)};
}

Vector2 RectTransform::offsetMax() const {
    Rect r = rect();
    Vector2 a = anchoredPosition();
    Rect pr = ParentRect();
    Vector2 ref = AnchorReference();
    Vector2 corner{ref.x + a.x + r.xMax(), ref.y + a.y + r.yMax()};
    return {corner.x - (pr.x + pr.width * anchorMax_.x),
            corner.y - (pr.y + pr.height * anchorMax_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    Vector2 size = sizeDelta_ - d;
    // Keeps the opposite corner still. With pivot 0.5 and d.x = 10 the width drops by 10 and the
    // pivot moves 5, so the left edge moves 10 and the right edge 0.
    Vector2 pos = anchoredPosition() + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
    anchored_ = pos;
    sizeDelta_ = size;
    Apply();
    RefreshChildren();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    Vector2 size = sizeDelta_ + d;
    // The mirror case: the pivot moves by its own share of d, which leaves the lower-left corner
    // where it was.
    Vector2 pos = anchoredPosition() + Vector2{d.x * pivot_.x, d.y * pivot_.y};
    anchored_ = pos;
    sizeDelta_ = size;
    Apply();
    RefreshChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = ParentRect();
    Vector2 sd = sizeDelta_;
    // Solves the size formula of rect() for the delta: 300 wanted in a stretched parent of 400
    // gives −100.
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void RectTransform::Stretch() {
    Sync();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    pivot_ = {0.5f, 0.5f};
    anchored_ = {0, 0};
    Apply();
    RefreshChildren();
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = TransformPoint({r.xMin(), r.yMin(), 0});
    c[1] = TransformPoint({r.xMin(), r.yMax(), 0});
    c[2] = TransformPoint({r.xMax(), r.yMax(), 0});
    c[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::worldRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // With rotation any of the four corners can be the outermost, so all are compared.
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenYDown) const {
    // Testing in the rectangle's own space takes its scale and rotation into account.
    Vector3 local = InverseTransformPoint(WorldFromScreenPoint(screenYDown));
    return rect().Contains({local.x, local.y});
}

Vector2 RectTransform::ScreenPointFromWorld(Vector3 w) {
    return {w.x, static_cast<float>(Screen::height()) - w.y};
}

Vector3 RectTransform::WorldFromScreenPoint(Vector2 p) {
    return {p.x, static_cast<float>(Screen::height()) - p.y, 0};
}

}  // namespace engine
