#pragma once
// SingletonBehaviour<T>: a lighter single instance (audio manager, delayed-call runner).
//
// Instance() takes the instance already in the loaded scenes or makes one on a new object
// named after T, and keeps its object alive across scene loads. A later duplicate component
// (a second scene bringing its own copy) removes itself on Awake; its object stays.
//
// Derived classes that override Awake call SingletonBehaviour<T>::Awake() first and may test
// destroyed() afterwards: true means this component was a duplicate and is going away.
// Main thread only.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/util/EngineEpoch.h"
#include "game/util/TypeName.h"

namespace brindle {

template <typename T>
class SingletonBehaviour : public engine::Component {
public:
    static T* Instance();

    // True when this component is the instance; otherwise destroys this component (at the end
    // of the frame, leaving its object) and returns false.
    bool CheckInstance();

protected:
    // The creation step: removes a duplicate.
    void Awake() override { CheckInstance(); }

private:
    struct State {
        engine::Ref<T> instance;
        std::weak_ptr<void> epoch;  // see EngineEpoch.h
    };
    static State& state() {
        static State s;
        if (RenewEngineEpoch(s.epoch)) s.instance.Reset();
        return s;
    }
};

template <typename T>
T* SingletonBehaviour<T>::Instance() {
    if (!engine::Engine::Current()) return nullptr;
    State& s = state();
    if (!s.instance) {
        if (T* found = engine::FindObjectOfType<T>()) {
            s.instance = found;
        } else {
            auto* go = engine::GameObject::Create(TypeShortName<T>());
            // AddComponent runs Awake, which asks for Instance() again and finds this one.
            T* created = go->template AddComponent<T>();
            if (!s.instance) s.instance = created;
        }
    }
    if (T* inst = s.instance.get()) engine::DontDestroyOnLoad(inst->gameObject());
    return s.instance.get();
}

template <typename T>
bool SingletonBehaviour<T>::CheckInstance() {
    if (Instance() == static_cast<T*>(this)) return true;
    engine::Destroy(this);
    return false;
}

}  // namespace brindle
