/*
 * Turns each frame's touches and wheel steps into handler calls on interface objects. Update
 * routes a touch by its phase to Began, Moved or Ended, and one Pointer per finger carries the
 * press, click and drag targets between them. Those targets are chosen at the press and tested
 * again before use, because handlers run in between. OnDisable closes the presses and drags still
 * held.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
// Holds plain pointers in Awake order, the newest last; OnDestroy must remove each one or
// current() would return a destroyed component.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
}  // namespace

// Stops a handler's exception here, so the caller's remaining steps still run. Without it, a throw
// from OnPointerDown would leave Began before the finger is stored, and its later moves and lift
// would be ignored.
void ExecuteEvents::Guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("interface event handler threw: {}", e.what());
    } catch (...) {
        Log::Error("interface event handler threw");
    }
}

EventSystem* EventSystem::current() {
    auto& all = Systems();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return *it;
    // With none enabled the newest is returned all the same, so a caller may receive one that is
    // switched off.
    return all.empty() ? nullptr : all.back();
}

void EventSystem::Awake() {
    Systems().push_back(this);
}

void EventSystem::OnDestroy() {
    std::erase(Systems(), this);
}

GameObject* EventSystem::RaycastTopmost(Vector2 p) {
    auto* ui = UISystem::Find();
    Graphic* g = ui ? ui->RaycastTopmost(p) : nullptr;
    return g ? g->gameObject() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Set before the handlers run: OnDeselect already sees the new selection, and a nested call
    // with the same object returns at once.
    selected_ = go;
    if (old)
        ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& t : Input::touches())
        if ((pointerId < 0 || t.fingerId == pointerId) && RaycastTopmost(t.position)) return true;
    // A given finger id that is not among the touches yields false; the mouse position counts only
    // for a negative id.
    return pointerId < 0 && RaycastTopmost(Input::mousePosition()) != nullptr;
}

void EventSystem::Update() {
    for (const Touch& t : Input::touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Began(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A finger without an entry, such as one already down when the system was switched
                // on, is ignored until it lands again.
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end())
                    Moved(it->second, t.position, t.deltaPosition);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
                    // Taken out of the map before any handler runs: if one switches the system
                    // off, OnDisable no longer finds this finger and cannot send its up a second
                    // time.
                    Pointer p = std::move(it->second);
                    pointers_.erase(it);
                    Ended(p, t.position, t.phase == TouchPhase::Canceled);
                }
                break;
        }
        if (!isActiveAndEnabled()) return;  // a handler switched us off
    }
    // Fingers that vanished without an end (a new input state) are forgotten.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = std::any_of(Input::touches().begin(), Input::touches().end(),
                                   [&](const Touch& t) { return t.fingerId == it->first; });
        it = present ? std::next(it) : pointers_.erase(it);
    }
    Scroll();
}

void EventSystem::Began(int id, Vector2 pos) {
    Pointer p;
    p.data.pointerId = id;
    p.data.position = pos;
    p.data.pressPosition = pos;
    // Decided once, at the press. The finger stays blocked until lifted, even if it slides off the
    // panel, and the selection is left as it was.
    if (blockedAt && blockedAt(pos)) {
        p.blocked = true;
        pointers_[id] = std::move(p);
        return;
    }
    GameObject* hit = RaycastTopmost(pos);
    p.data.pointerCurrent = hit;
    SetSelectedGameObject(ExecuteEvents::GetEventHandler<ISelectHandler>(hit));
    auto& data = p.data;
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // The down and click targets may differ, for instance a child that handles the down inside a
    // parent that handles the click. Where nothing handles the down, the click object counts as
    // pressed and will be sent the up.
    data.pointerPress = press ? press : click;
    p.clickTarget = click;
    p.eligibleForClick = true;
    data.clickCount = 1;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    data.pointerDrag = drag;
    // Sent at every press on something draggable, before it is known whether the finger will move
    // far enough.
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
    pointers_[id] = std::move(p);
}

void EventSystem::Moved(Pointer& p, Vector2 pos, Vector2 delta) {
    if (p.blocked) return;
    auto& data = p.data;
    data.position = pos;
    data.delta = delta;
    GameObject* drag = data.pointerDrag.get();
    // Measured from the press position, not per frame, so slow movement adds up: at 4 pixels a
    // frame in a straight line the distances are 4, 8, 12, and the drag starts on the third frame
    // with the threshold of 10.
    if (!data.dragging && drag &&
        Vector2::Distance(pos, data.pressPosition) >= pixelDragThreshold) {
        data.dragging = true;
        p.eligibleForClick = false;
        ExecuteEvents::Execute<IBeginDragHandler>(
            drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // A drag takes the press away from whatever took the down (a button in a list).
        if (GameObject* press = data.pointerPress.get(); press && press != drag) {
            // The up goes out now and pointerPress is cleared, so Ended does not repeat it. An
            // object that takes both press and drag keeps its press until the finger lifts.
            ExecuteEvents::Execute<IPointerUpHandler>(
                press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress = nullptr;
            p.clickTarget = nullptr;
        }
    }
    // Also runs in the frame the drag begins, so OnDrag directly follows OnBeginDrag. A finger at
    // rest sends nothing, and pointerDrag is read again because the begin handler can change the
    // data.
    if (data.dragging && (delta.x != 0 || delta.y != 0) && data.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(),
                                             [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Ended(Pointer& p, Vector2 pos, bool canceled) {
    if (p.blocked) return;
    auto& data = p.data;
    data.position = pos;
    GameObject* current = RaycastTopmost(pos);
    data.pointerCurrent = current;
    if (GameObject* press = data.pointerPress.get())
        ExecuteEvents::Execute<IPointerUpHandler>(
            press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* under = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // Releasing over another object gives no click. Without a drag handler the press stays
    // eligible at any distance, so a finger may leave a button, return and still click it. A
    // canceled touch gets its up and end of drag, but no click.
    if (!canceled && p.eligibleForClick && p.clickTarget && under == p.clickTarget.get())
        ExecuteEvents::Execute<IPointerClickHandler>(
            under, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging && data.pointerDrag)
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

void EventSystem::Scroll() {
    Vector2 d = Input::mouseScrollDelta();
    if (d.x == 0 && d.y == 0) return;
    Vector2 at = Input::mousePosition();
    if (blockedAt && blockedAt(at)) return;
    // The wheel has no press to follow, so its data is built afresh and never enters pointers_.
    // Only the nearest object handling scroll receives it: a list inside another list keeps the
    // outer one still.
    PointerEventData data;
    data.pointerId = -1;
    data.position = at;
    data.scrollDelta = d;
    GameObject* hit = RaycastTopmost(at);
    data.pointerCurrent = hit;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit,
                                                    [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::OnDisable() {
    // Let go of what was held (a pressed button's look), without clicks or drags.
    auto held = std::move(pointers_);
    // A moved-from map is valid but not guaranteed empty, hence the clear. The handlers below then
    // run with no finger tracked.
    pointers_.clear();
    for (auto& entry : held) {
        auto& p = entry.second;  // a name of its own: lambdas cannot capture a structured binding
        if (p.blocked) continue;
        if (GameObject* press = p.data.pointerPress.get())
            ExecuteEvents::Execute<IPointerUpHandler>(
                press, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        // A drag that began still gets its end, so the object is not left in mid-drag. The
        // selection is not touched here.
        if (p.data.dragging && p.data.pointerDrag)
            ExecuteEvents::Execute<IEndDragHandler>(
                p.data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
    }
}

}  // namespace engine
