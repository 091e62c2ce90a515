#pragma once
// The interface's input: touches (and the mouse, which is a finger on a desktop) hit the
// topmost graphic under them, and the event goes to the nearest object, from the hit object
// up through its parents, that handles it.
//
//   down   the frame a finger lands                    IPointerDownHandler
//   up     the frame it is lifted (to the down object)  IPointerUpHandler
//   click  lifted over the object that took the down    IPointerClickHandler
//          and not dragged
//   drag   moved at least pixelDragThreshold pixels     IBeginDragHandler / IDragHandler /
//          (a drag takes the press away from buttons)   IEndDragHandler
//   scroll mouse wheel over an object                   IScrollHandler
//   select the pressed selectable becomes the selected  ISelectHandler / IDeselectHandler
//          one; pressing elsewhere deselects it
//
// The event system is a component: one per scene (EventSystem::current()). Switched off with
// SetEnabled(false) — the touch guard does this — it drops the fingers it was following and
// delivers nothing until switched on and pressed again.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // screen pixels, y down
    Vector2 delta;          // pixels moved since the last frame
    Vector2 pressPosition;  // where it went down
    Vector2 scrollDelta;    // wheel steps; y > 0 scrolls up
    bool dragging = false;
    int clickCount = 0;
    Ref<GameObject> pointerPress;    // took the down
    Ref<GameObject> pointerDrag;     // takes the drag
    Ref<GameObject> pointerCurrent;  // hit under the pointer this frame
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Finding and running handlers on an object and its parents.
struct ExecuteEvents {
    // The nearest object, `go` or a parent, with an enabled component implementing H.
    template <typename H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->ParentObject())
            if (Has<H>(g)) return g;
        return nullptr;
    }
    template <typename H>
    static bool Has(GameObject* go) {
        for (const auto& c : go->Components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }
    // Runs fn on every enabled H of `go` itself; false when it has none.
    template <typename H, typename F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go) return false;
        std::vector<Ref<Component>> comps;
        for (const auto& c : go->Components())
            if (dynamic_cast<H*>(c.get())) comps.emplace_back(c.get());
        bool any = false;
        for (auto& c : comps) {
            if (!c || !c->isActiveAndEnabled()) continue;
            Guard([&] { fn(*dynamic_cast<H*>(c.get())); });
            any = true;
        }
        return any;
    }
    // The handler found from `go` upwards runs fn; returns that object (or null).
    template <typename H, typename F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }

private:
    static void Guard(const std::function<void()>& f);
};

class EventSystem : public Component {
public:
    int pixelDragThreshold = 10;  // screen pixels a finger must move to start a drag

    // The enabled event system of the running game, else the last one made; null if none.
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    // Is a finger (any when -1) or the mouse over an interface graphic?
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The topmost object hit at a screen point (pixels, y down), or null.
    static GameObject* RaycastTopmost(Vector2 screenYDown);

    // A point where presses must not reach the interface (the debug console panel).
    static inline std::function<bool(Vector2)> blockedAt;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> clickTarget;
        bool eligibleForClick = false;
        bool blocked = false;
    };
    void Began(int id, Vector2 pos);
    void Moved(Pointer& p, Vector2 pos, Vector2 delta);
    void Ended(Pointer& p, Vector2 pos, bool canceled);
    void Scroll();
    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
};

}  // namespace engine
