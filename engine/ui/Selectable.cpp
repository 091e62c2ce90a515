/*
 * Turns pointer events into widget state: presses recolour a target graphic, clicks run a button
 * or flip a toggle, drags move a slider. Toggles and sliders pass value changes through a private
 * Set that stores the value and redraws before their own listeners run, so a listener reading the
 * widget sees the new state. Interactability gates button presses and pointer input; toggle and
 * slider values set from code go through regardless. A group and its toggles call each other, so
 * the order in which they update their state matters.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::GroupInteractable(gameObject());
}

RectTransform* Selectable::rectTransform() const {
    // Null when the object carries a plain Transform; FromPointer checks for that.
    return dynamic_cast<RectTransform*>(transform());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    // Drops the press, so the widget does not come back looking pressed when it is enabled again.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    // A press needs an interactable widget but a release does not, so one switched off while held
    // still lets go.
    if (IsInteractable()) pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

// LateUpdate repeats this every frame, so a change of the flag or of a CanvasGroup above shows
// without anyone reporting it. Disabled wins over pressed.
void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    // Capped per channel, alpha included: 0.8 with a multiplier of 1.5 gives 1.2 and is stored as
    // 1.
    g->tint = {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
               std::min(1.0f, c.a * m)};
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

// Clicks and calls from code share this gate, so a disabled button ignores both.
void Button::Press() {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // Walks a copy because switching a toggle off can run listeners that join or leave the group,
    // which would invalidate iterators into toggles_.
    auto copy = toggles_;
    for (auto& r : copy)
        if (r && r.get() != on && r->isOn()) {
            if (sendCallback)
                r->SetIsOn(false);
            else
                r->SetIsOnWithoutNotify(false);
        }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r && r->isOn()) out.push_back(r.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool allow = allowSwitchOff;
    // Lifted for the loop, otherwise Toggle::Set would refuse to switch off the last toggle that
    // is on. Listeners called meanwhile see it as true.
    allowSwitchOff = true;
    auto copy = toggles_;
    for (auto& r : copy)
        if (r) {
            if (sendCallback)
                r->SetIsOn(false);
            else
                r->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff = allow;
}

// ---- Toggle ----

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (auto* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (auto* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g) {
        // Must come before NotifyToggleOn: with this toggle counted, two are on, so the group's
        // previous one may go off. Unregistered, the previous one would look like the last and
        // refuse.
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    // In a group that must keep one on, the one that is on stays on.
    if (!on && group_ && !group_->allowSwitchOff && group_->AnyTogglesOn() &&
        group_->ActiveToggles().size() == 1 && group_->ActiveToggles()[0] == this)
        return;
    // Stored before the group is told. With A on and B clicked, both count as on when A is asked
    // to go off, so the check above lets A go; the group then ends with B alone.
    isOn_ = on;
    if (on && group_) group_->NotifyToggleOn(this, notify);
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (auto* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) SetIsOn(!isOn_);
}

// ---- Slider ----

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero.
    if (maxValue == minValue) return 0;
    // Also holds for a reversed range: from 10 down to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // NaN would slip through the clamp below and stick in value_.
    if (!std::isfinite(v)) return;
    // std::clamp needs its low bound first, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // Redraws even when the value stays, since the range or direction may have changed since
        // the last call.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // The anchors carry the value, so the fill follows its parent's size without another update.
    // At 0.3, LeftToRight spans 0 to 0.3 and RightToLeft spans 0.7 to 1.
    if (auto* f = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float& lo = horizontal ? mn.x : mn.y;
        float& hi = horizontal ? mx.x : mx.y;
        if (reversed)
            lo = 1 - n;
        else
            hi = n;
        f->SetAnchors(mn, mx);
        // With no size delta and no offset the rectangle's edges lie exactly on the anchors.
        f->SetSizeDelta({0, 0});
        f->SetAnchoredPosition({0, 0});
    }
    // Both anchors meet at the value along the slide axis, so the handle keeps its own length
    // there, and stretch across the other axis, where its offset is kept.
    if (auto* h = handleRect.get()) {
        Vector2 mn = h->anchorMin(), mx = h->anchorMax();
        float p = reversed ? 1 - n : n;
        if (horizontal) {
            mn = {p, 0};
            mx = {p, 1};
        } else {
            mn = {0, p};
            mx = {1, p};
        }
        h->SetAnchors(mn, mx);
        Vector2 a = h->anchoredPosition();
        h->SetAnchoredPosition(horizontal ? Vector2{0, a.y} : Vector2{a.x, 0});
    }
}

void Slider::FromPointer(Vector2 p) {
    // The area the value maps over: the handle's or the fill's parent, else the slider.
    RectTransform* area = rectTransform();
    if (auto* h = handleRect.get(); h && dynamic_cast<RectTransform*>(h->Parent()))
        area = static_cast<RectTransform*>(h->Parent());
    else if (auto* f = fillRect.get(); f && dynamic_cast<RectTransform*>(f->Parent()))
        area = static_cast<RectTransform*>(f->Parent());
    if (!area) return;
    Vector3 local = area->InverseTransformPoint(RectTransform::WorldFromScreenPoint(p));
    Rect r = area->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Measured from the area's own edge: with r.x -250 and width 500, a local x of -125 gives
    // 0.25, which RightToLeft then flips to 0.75. An empty area counts as 0 before the flip.
    float n = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // Marks the press first; the value then jumps to the pointer without waiting for a drag.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on each drag event, so a slider disabled mid-drag stops following the pointer.
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace engine
