#pragma once
// Singleton<T>: the long-lived managers (back key, toasts, touch guard, backend helper, debug
// list) reach their one instance through T::Instance().
//
//   class ToastManager : public Singleton<ToastManager> { ... };
//   if (auto* toasts = ToastManager::Instance()) toasts->Show("...");
//
// Instance() takes an instance already in the loaded scenes, or makes one on a new object
// "(singleton) <type>" that survives scene loads and calls its OnCreated() hook. Once any
// instance of T has been destroyed (normally when the game shuts down) it refuses to make
// another and returns null with a warning, so late callers must expect null.
//
// Derived classes that override Awake or OnDestroy call the base versions: Awake registers the
// instance, OnDestroy records that it is gone.
//
// The find-or-create step runs under a per-type lock, so two first calls on different threads
// make one instance. Everything else is main-thread only, like the rest of the scene.
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/util/EngineEpoch.h"
#include "game/util/TypeName.h"

namespace brindle {

template <typename T>
class Singleton : public engine::Component {
public:
    // The instance, or null once an instance of T has been destroyed.
    static T* Instance();

    // Runs once on an instance that Instance() created itself (not on one found in a scene).
    virtual void OnCreated() {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Class-wide, per T. Tied to the running engine (see EngineEpoch.h).
    struct State {
        std::recursive_mutex _lock;
        engine::Ref<T> _instance;
        bool applicationIsQuitting = false;
        std::weak_ptr<void> epoch;

        void Renew() {
            if (RenewEngineEpoch(epoch)) {
                _instance.Reset();
                applicationIsQuitting = false;
            }
        }
    };
    static State& state() {
        static State s;
        return s;
    }
};

template <typename T>
T* Singleton<T>::Instance() {
    State& s = state();
    std::lock_guard guard(s._lock);
    if (!engine::Engine::Current()) {
        engine::Log::Error("[Singleton] no engine is running for " + TypeFullName<T>());
        return nullptr;
    }
    s.Renew();
    const std::string typeName = TypeFullName<T>();
    if (s.applicationIsQuitting) {
        engine::Log::Warning("[Singleton] Instance '" + typeName +
                             "' already destroyed on application quit. Won't create again - "
                             "returning null.");
        return nullptr;
    }
    if (s._instance) return s._instance.get();

    auto found = engine::FindObjectsOfType<T>();
    if (found.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        s._instance = found.front();
        return s._instance.get();
    }
    if (found.empty()) {
        // Named before the component is added, so its Awake already sees the final name.
        auto* go = engine::GameObject::Create("(singleton) " + typeName);
        T* created = go->template AddComponent<T>();
        s._instance = created;
        created->OnCreated();
        engine::DontDestroyOnLoad(go);
        engine::Log::Info("[Singleton] An instance of " + typeName +
                          " is needed in the scene, so '" + go->name() +
                          " (GameObject)' was created with DontDestroyOnLoad.");
        // OnCreated may have destroyed it; the Ref then reads null.
        return s._instance.get();
    }
    s._instance = found.front();
    engine::Log::Info("[Singleton] Using instance already created: " +
                      found.front()->gameObject()->name());
    engine::DontDestroyOnLoad(found.front()->gameObject());
    return s._instance.get();
}

template <typename T>
void Singleton<T>::Awake() {
    State& s = state();
    std::lock_guard guard(s._lock);
    s.Renew();
    s._instance = static_cast<T*>(this);
}

template <typename T>
void Singleton<T>::OnDestroy() {
    State& s = state();
    std::lock_guard guard(s._lock);
    s.Renew();
    s.applicationIsQuitting = true;
}

}  // namespace brindle
