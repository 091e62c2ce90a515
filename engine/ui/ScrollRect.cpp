/*
 * Moves a content rectangle within a view by drag, wheel, direct setting or leftover velocity.
 * Each way works out an anchored position, uses CalculateOffset where edges matter, and ends in
 * SetContentAnchoredPosition, which holds disabled axes still and reports through Notify. During a
 * drag OnDrag moves the content while StepMotion only measures its velocity; after the drag
 * StepMotion turns that velocity into a glide or springs an overshot edge back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below from meeting zero.
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    // The usual closed-form critically damped spring, with a cubic fit of exp(-x).
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    // Written back for the next call: the caller has to carry the velocity from frame to frame, or
    // the motion starts from rest each time.
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

namespace {
// How far an over-pulled edge follows the finger: less the further it goes, never beyond the
// view's size.
float Resisted(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 100, an over-pull of 100 shows as about 35 and one of 200 as about 52. k stays
    // below 1, so the result never reaches the view's size.
    float k = 1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f);
    return k * viewSize * (over < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
    if (auto* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    auto* v = View();
    if (!v) return {};
    Rect r = v->rect();
    return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    auto* c = content.get();
    auto* v = View();
    if (!c || !v) return {};
    Rect r = c->rect();
    // Adding the local position avoids the rounding of a trip through world space; scaled, rotated
    // or deeper content takes that trip below.
    if (c->Parent() == v && c->LocalScale() == Vector3{1, 1, 1} && c->LocalRotation() == 0) {
        // The usual case, exactly: the content sits straight in the view.
        Vector3 p = c->LocalPosition();
        return {{p.x + r.x, p.y + r.y}, {p.x + r.xMax(), p.y + r.yMax()}};
    }
    // The content's corners in the view's space.
    Vector3 lo = v->InverseTransformPoint(c->TransformPoint({r.x, r.y, 0}));
    Vector3 hi = v->InverseTransformPoint(c->TransformPoint({r.xMax(), r.yMax(), 0}));
    return {{std::min(lo.x, hi.x), std::min(lo.y, hi.y)},
            {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
}

// The move that would bring the content, shifted by `delta`, back inside its edges.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view = ViewBounds(), cb = ContentBounds();
    cb.min += delta;
    cb.max += delta;
    auto axis = [](float vmin, float vmax, float cmin, float cmax, bool topFirst) {
        float csize = cmax - cmin, vsize = vmax - vmin;
        if (csize <= vsize)  // smaller than the view: it sits at the top (or the left)
            return topFirst ? vmax - cmax : vmin - cmin;
        // Larger content may not leave a gap at either edge. View 0–100 and content 10–210 give
        // −10; content −110–90 gives 10. Both gaps cannot occur at once.
        if (cmin > vmin) return vmin - cmin;
        if (cmax < vmax) return vmax - cmax;
        return 0.0f;
    };
    if (horizontal) offset.x = axis(view.min.x, view.max.x, cb.min.x, cb.max.x, false);
    if (vertical) offset.y = axis(view.min.y, view.max.y, cb.min.y, cb.max.y, true);
    return offset;
}

Vector2 ScrollRect::Overshoot() const {
    return CalculateOffset({0, 0});
}

Vector2 ScrollRect::normalizedPosition() const {
    Bounds view = ViewBounds(), cb = ContentBounds();
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        if (csize <= vsize) return vmin > cmin ? 1.0f : 0.0f;
        // 0 when the min edges meet, 1 when the max edges meet, so vertically 1 is the top.
        // Content of 300 in a view of 100, with its min edge 200 below the view's, gives 200 / 200
        // = 1. An overshoot goes outside 0–1.
        return (vmin - cmin) / (csize - vsize);
    };
    return {axis(view.min.x, view.size().x, cb.min.x, cb.size().x),
            axis(view.min.y, view.size().y, cb.min.y, cb.size().y)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    auto* c = content.get();
    if (!c) return;
    Bounds view = ViewBounds(), cb = ContentBounds();
    Vector2 pos = c->anchoredPosition();
    auto axis = [](float n, float vmin, float vsize, float cmin, float csize) {
        // The inverse of normalizedPosition. n is not clamped, so a value outside 0–1 places the
        // content past its edge.
        float want = vmin - n * (csize - vsize);  // where the content's min edge should be
        return want - cmin;
    };
    if (horizontal || !vertical)
        pos.x += axis(p.x, view.min.x, view.size().x, cb.min.x, cb.size().x);
    if (vertical) pos.y += axis(p.y, view.min.y, view.size().y, cb.min.y, cb.size().y);
    SetContentAnchoredPosition(pos);
    velocity_ = {};
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    auto n = normalizedPosition();
    n.x = v;
    SetNormalizedPosition(n);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    auto n = normalizedPosition();
    n.y = v;
    SetNormalizedPosition(n);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    auto* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p != cur) c->SetAnchoredPosition(p);
    // Called even when the position is unchanged, because the normalised value also depends on the
    // sizes of the view and the content.
    Notify();
}

void ScrollRect::Notify() {
    Vector2 n = normalizedPosition();
    if (n == lastNotified_) return;
    // Stored before the call, so a listener that moves the content again is compared with the
    // newest value, and the nested calls end once it stops changing.
    lastNotified_ = n;
    onValueChanged.Invoke(n);
}

Vector2 ScrollRect::LocalPoint(Vector2 p) const {
    auto* v = View();
    if (!v) return p;
    // Points are taken in the view's space, which gives the drag in the view's own units and does
    // not shift as the content moves.
    return v->InverseTransformPoint(RectTransform::WorldFromScreenPoint(p)).xy();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};  // a finger on a gliding list stops it
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    dragging_ = true;
    // From where the finger went down: the content follows it exactly, the drag threshold
    // included.
    pointerStart_ = LocalPoint(e.pressPosition);
    contentStart_ = content->anchoredPosition();
    // Gives the first velocity sample a starting point; a leftover value would show up as a sudden
    // jump.
    prevPosition_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vector2 delta = LocalPoint(e.position) - pointerStart_;
    // Worked out from the start of the drag and not step by step, so rounding does not build up
    // and a finger coming back from an over-pull retraces its path.
    Vector2 pos = contentStart_ + delta;
    Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
    pos += offset;
    // pos now lies exactly on the edge. Elastic gives back a part of the over-pull: with a view of
    // 100 and an offset of −100, about 35 past the edge.
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = ViewBounds().size();
        if (offset.x != 0) pos.x -= Resisted(offset.x, viewSize.x);
        if (offset.y != 0) pos.y -= Resisted(offset.y, viewSize.y);
    }
    SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    // velocity_ is left as measured; StepMotion goes on from it.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // the wheel up shows what is above: the content goes down
    if (vertical && !horizontal) {
        // A list that only scrolls vertically also follows a sideways wheel movement when that is
        // the stronger one.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    Vector2 pos = content->anchoredPosition() + d * (scrollSensitivity * WHEEL_STEP);
    // The wheel stops at the edge even for Elastic, which over-pulls only by dragging.
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic)
        pos += CalculateOffset(pos - content->anchoredPosition());
    velocity_ = {};
    SetContentAnchoredPosition(pos);
}

void ScrollRect::LateUpdate() {
    StepMotion(Time::unscaledDeltaTime());
}

void ScrollRect::StepMotion(float dt) {
    auto* c = content.get();
    if (!c || dt <= 0) return;
    Vector2 pos = c->anchoredPosition();
    if (dragging_) {
        if (inertia) {
            Vector2 v = (pos - prevPosition_) / dt;
            // Smooths the samples: a frame of 1/60 s takes in a sixth of the new one, and from 0.1
            // s on the new one replaces the old. A finger resting before release lets the velocity
            // fade.
            velocity_ = Vector2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
        }
        prevPosition_ = pos;
        return;
    }
    Vector2 offset = CalculateOffset({0, 0});
    if (offset == Vector2{} && velocity_ == Vector2{}) return;
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis ? pos.y : pos.x;
        float& v = axis ? velocity_.y : velocity_.x;
        float off = axis ? offset.y : offset.x;
        // Comes before the inertia case, so an overshot edge springs back even with inertia off.
        if (movementType == MovementType::Elastic && off != 0) {
            // Close enough (a quarter pixel at most) and slow: land exactly on the edge.
            if (std::fabs(off) < 0.5f && std::fabs(v) < 20) {
                p += off;
                v = 0;
                continue;
            }
            float speed = v;
            // p + off is the edge itself; it is worked out anew each frame from the current
            // overshoot.
            p = SmoothDamp(p, p + off, speed, elasticity, dt);
            v = speed;
        } else if (inertia) {
            // The rate is the share of speed left after one second, whatever the frame rate: 0.25
            // leaves half after half a second.
            v *= std::pow(decelerationRate, dt);
            // The decay alone would not reach zero; cutting it off lets the early return above
            // take over once the content is at rest.
            if (std::fabs(v) < 1) v = 0;
            p += v * dt;
        } else {
            v = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Checks the position about to be set, not the present one, so a fast glide is stopped at
        // the edge within the same frame.
        pos += CalculateOffset(pos - c->anchoredPosition());
    }
    SetContentAnchoredPosition(pos);
    prevPosition_ = pos;
}

}  // namespace engine
