/*
 * Ties a component to its object, the World and the routine scheduler. Without a gameObject_ it
 * still answers: no transform, an empty name, never active, and no routine can be started.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static because a reference is returned; a local string would dangle.
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) World::Current().OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyPending_ && gameObject_ && gameObject_->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine r) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed()) {
        Log::Warningf("Coroutine couldn't be started because the game object '{}' is inactive",
                      name());
        return {};
    }
    return Engine::Get().routines().Start(this, std::move(r));
}

void Component::StopCoroutine(const Coroutine& c) {
    // Current() rather than Get(), which aborts without an engine: stopping is then simply a
    // no-op.
    if (auto* e = Engine::Current()) e->routines().Stop(c);
}

void Component::StopAllCoroutines() {
    if (auto* e = Engine::Current()) e->routines().StopAll(this);
}

}  // namespace engine
