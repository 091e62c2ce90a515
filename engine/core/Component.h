#pragma once
// Components: behaviour attached to a GameObject. The engine calls, in order:
//   Awake        once, when the object is first active (after its template finished building)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first Update
//   FixedUpdate  every fixed step;  Update / LateUpdate every frame
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, when it or its object is destroyed
//   OnApplicationPause(bool) when the app goes to the background (true) or comes back (false)
// CheckWiring is not a lifecycle step: a scene or template build calls it once, when the build
// is done and before Awake, so that a reference the builder should have set and did not is
// logged as an error naming the object and the field (see engine/core/Wiring.h).
// Include "engine/core/GameObject.h" to use components; it defines the template members.
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Wiring;

class Component : public Object {
public:
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    // Names the references this component cannot work without (w.Require(field, "name")).
    virtual void CheckWiring(Wiring& w) const {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Routines owned by this component.
    Coroutine StartCoroutine(Routine r);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

    // Lifecycle bookkeeping (the engine's, read-only for others).
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyPending_ || !IsAlive(); }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;
};

}  // namespace engine
