/*
 * Owns the game objects and drives their components through awake, enable, start, the update
 * phases, disable and destroy. New components wake at once, or wait in a pending list until the
 * outermost build scope closes. Destroy only queues; FlushDestroys runs the callbacks, marks
 * objects dead, and Sweep then frees them. Callbacks may change the hierarchy, so the lifecycle
 * loops mostly walk snapshots of Ref handles and test each one before use. Flags on the component
 * (awoken_, enabledCalled_, started_, destroyPending_) keep a callback from running twice or out
 * of order.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Wiring.h"

namespace engine {
namespace {
// Lifecycle callbacks are component boundaries: an exception is logged, never passed on.
template <typename F>
void Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Errorf("{} of a component on '{}' threw: {}", what, c->name(), e.what());
    } catch (...) {
        Log::Errorf("{} of a component on '{}' threw", what, c->name());
    }
}
}  // namespace

World::World() = default;
World::~World() {
    DestroyAll();
}

World& World::Current() {
    return Engine::Get().world();
}

GameObject* World::NewObject(std::string_view name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* raw = go.get();
    raw->name_ = std::string(name);
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    raw->transform_ = t.get();
    // The transform goes in first and stays at index 0; SnapshotBehaviours relies on this when it
    // starts from 1.
    raw->components_.push_back(std::move(t));
    // A null or dead parent makes the new object a root.
    if (parent && parent->IsAlive()) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    objects_.push_back(std::move(go));
    raw->transform_->awoken_ = true;  // transforms have no lifecycle of their own
    return raw;
}

void World::BeginBuild(std::string label) {
    ++buildDepth_;
    // Stores an index, not the text, because a closed scope's label is still needed when the
    // outermost scope ends. With a template (1) built inside a scene (0), components added after
    // the template closes get label 0 again.
    openLabels_.push_back(buildLabels_.size());
    buildLabels_.push_back(std::move(label));
}

void World::EndBuild() {
    // An EndBuild without a matching BeginBuild is ignored.
    if (buildDepth_ <= 0) return;
    if (!openLabels_.empty()) openLabels_.pop_back();
    if (--buildDepth_ > 0) return;
    // The lists are moved out before any callback runs, since an Awake may open a build scope of
    // its own and fill them anew.
    auto pending = std::move(pendingAwake_);
    auto labels = std::move(buildLabels_);
    auto pendingLabel = std::move(pendingLabel_);
    pendingAwake_.clear();
    buildLabels_.clear();
    pendingLabel_.clear();
    // pending and pendingLabel run in parallel, so index i must name the same component in both.
    // Wiring is checked before any Awake, while only the builder has set fields.
    for (size_t i = 0; i < pending.size(); ++i) {
        Component* c = pending[i].get();
        if (!c || c->destroyPending_) continue;
        Wiring wiring(labels[pendingLabel[i]], *c);
        Guard(c, "CheckWiring", [&] { c->CheckWiring(wiring); });
    }
    for (auto& r : pending) {
        Component* c = r.get();
        // Components on inactive objects stay asleep here; ActivateTree wakes them when the object
        // becomes active.
        if (!c || c->destroyPending_ || !c->gameObject_->activeInHierarchy()) continue;
        Awaken(c);
    }
    // A separate pass, so that every Awake of this build has run before its first OnEnable.
    for (auto& r : pending) {
        Component* c = r.get();
        if (c && !c->destroyPending_) EnableIfReady(c);
    }
}

// Outside a build scope, a component on an active object gets Awake and OnEnable before this
// returns, so fields set afterwards are not yet visible to them.
void World::OnComponentAdded(Component* c) {
    if (Building()) {
        pendingAwake_.emplace_back(c);
        pendingLabel_.push_back(openLabels_.empty() ? 0 : openLabels_.back());
        return;
    }
    if (!c->gameObject_->activeInHierarchy()) return;
    Awaken(c);
    EnableIfReady(c);
}

void World::Awaken(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so that a nested activation from inside Awake cannot run it again, and
    // a throwing Awake is not retried.
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
}

// Can be called at any moment: it does nothing unless the component is awake, enabled, alive, not
// being destroyed and on an active object. enabledCalled_ pairs each OnEnable with one OnDisable.
void World::EnableIfReady(Component* c) {
    if (!c->awoken_ || c->enabledCalled_ || !c->enabled_ || c->destroyPending_ || !c->IsAlive())
        return;
    if (!c->gameObject_->activeInHierarchy()) return;
    c->enabledCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::DisableIfEnabled(Component* c) {
    if (!c->enabledCalled_) return;
    // Cleared first, so that disabling again from within OnDisable does not recurse.
    c->enabledCalled_ = false;
    Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::ActivateTree(GameObject* go) {
    // An object switched off itself keeps its whole subtree inactive, so the walk stops here.
    if (!go->activeSelf_) return;
    // Snapshot: Awake may add components or children.
    std::vector<Ref<Component>> list;
    for (auto& c : go->components_) list.emplace_back(c.get());
    for (auto& r : list)
        if (Component* c = r.get()) {
            // During a build Awake is held back, and EnableIfReady then turns away components that
            // are not awake.
            if (!Building()) Awaken(c);
            // Looked up again because Awake may have destroyed the component.
            if ((c = r.get())) EnableIfReady(c);
        }
    std::vector<Ref<Transform>> kids;
    for (auto* t : go->transform_->children_) kids.emplace_back(t);
    for (auto& k : kids)
        if (Transform* t = k.get()) ActivateTree(t->gameObject());
}

void World::DeactivateTree(GameObject* go) {
    if (!go->activeSelf_ && go->activeInHierarchy()) return;
    std::vector<Ref<Component>> list;
    for (auto& c : go->components_) list.emplace_back(c.get());
    for (auto& r : list)
        if (Component* c = r.get()) {
            DisableIfEnabled(c);
            if (auto* e = Engine::Current()) e->routines().StopAll(c);
        }
    std::vector<Ref<Transform>> kids;
    for (auto* t : go->transform_->children_) kids.emplace_back(t);
    for (auto& k : kids)
        if (Transform* t = k.get()) {
            GameObject* child = t->gameObject();
            // A child that was switched off itself was already inactive, and so was everything
            // below it.
            if (child->activeSelf_) DeactivateTree(child);
        }
}

// Compares the effective state before and after, so switching an object on under an inactive
// parent triggers nothing.
void World::OnActiveChanged(GameObject* go, bool wasActive) {
    bool now = go->activeInHierarchy();
    if (!wasActive && now)
        ActivateTree(go);
    else if (wasActive && !now)
        DeactivateTree(go);
}

void World::OnEnabledChanged(Component* c) {
    if (c->enabled_) {
        if (c->awoken_) EnableIfReady(c);
    } else {
        DisableIfEnabled(c);
    }
}

void World::OnParentChanged(GameObject* go, Transform* oldParent, bool wasActive) {
    // The root list changes only when an object crosses between root and child; moving from one
    // parent to another leaves it alone. The active state is compared last, because the new parent
    // may be inactive.
    bool isRoot = go->transform_->parent_ == nullptr;
    if (isRoot && oldParent) {
        roots_.push_back(go);
    } else if (!isRoot && !oldParent) {
        std::erase(roots_, go);
    }
    OnActiveChanged(go, wasActive);
}

void World::SetRootIndex(GameObject* root, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), root);
    if (it == roots_.end()) return;
    // Index counts the roots left after removal, as in Transform::SetSiblingIndex.
    roots_.erase(it);
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, root);
}

// Marks and queues only, so the pointer stays usable until the flush. A second call on the same
// object or component returns at its pending flag.
void World::Destroy(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        if (go->destroyPending_) return;
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("a transform cannot be destroyed without its object; destroy the object");
            return;
        }
        if (c->destroyPending_) return;
        c->destroyPending_ = true;
    }
    // The shared life record outlives the object, so the flush can tell that it has died without
    // touching its memory.
    destroyQueue_.emplace_back(obj, obj->Life());
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("a transform cannot be destroyed without its object; destroy the object");
            return;
        }
        DestroyComponentNow(c);
    }
    Sweep();
}

// Loops because an OnDestroy may queue more objects; those land in the fresh queue and go in the
// next round. Memory is freed only after the last round.
void World::FlushDestroys() {
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& [obj, life] : queue) {
            if (!life->alive) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj))
                DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyComponentNow(c);
        }
    }
    Sweep();
}

// Works in stages over the whole subtree: OnDisable everywhere, then OnDestroy, then unlinking and
// marking dead. Objects are therefore still linked and alive while their callbacks run. The memory
// stays until Sweep.
void World::DestroyObjectNow(GameObject* go) {
    if (!go->IsAlive()) return;
    // Collect the subtree first: callbacks may change the hierarchy.
    std::vector<Ref<GameObject>> tree;
    go->VisitTree(true, [&](const GameObject* g) {
        tree.emplace_back(const_cast<GameObject*>(g));
        return true;
    });
    for (auto& r : tree)
        if (GameObject* g = r.get()) {
            g->destroyPending_ = true;
            for (auto& c : g->components_) DisableIfEnabled(c.get());
        }
    for (auto& r : tree)
        if (GameObject* g = r.get()) {
            std::vector<Ref<Component>> comps;
            for (auto& c : g->components_) comps.emplace_back(c.get());
            for (auto& rc : comps)
                if (Component* c = rc.get()) {
                    if (auto* e = Engine::Current()) e->routines().StopAll(c);
                    // A component that never had Awake gets no OnDestroy.
                    if (c->awoken_ && !dynamic_cast<Transform*>(c))
                        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
                }
        }
    // An OnDestroy may have destroyed this same object through a nested call, which then did the
    // unlinking.
    if (!go->IsAlive()) return;
    if (go->transform_->parent_)
        go->transform_->DetachFromParent();
    else
        std::erase(roots_, go);
    MarkTreeDead(go);
}

// Marking dead frees nothing; it makes IsAlive false for the objects and their components, and
// asks for a Sweep.
void World::MarkTreeDead(GameObject* go) {
    go->MarkDead();
    for (auto& c : go->components_) c->MarkDead();
    for (auto* child : go->transform_->children_) MarkTreeDead(child->gameObject());
    sweepPending_ = true;
}

void World::Sweep() {
    if (!sweepPending_) return;
    sweepPending_ = false;
    // Objects that died: free them (children with their parents).
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->IsAlive(); });
}

void World::DestroyComponentNow(Component* c) {
    if (!c->IsAlive()) return;
    c->destroyPending_ = true;
    DisableIfEnabled(c);
    if (auto* e = Engine::Current()) e->routines().StopAll(c);
    if (c->awoken_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (!c->IsAlive()) return;
    GameObject* go = c->gameObject_;
    c->MarkDead();
    // The object's list owns the component, so erasing the entry frees it now, without waiting for
    // Sweep.
    auto& v = go->components_;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == c) {
            v.erase(it);
            break;
        }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    GameObject* root = go;
    while (root->ParentObject()) root = root->ParentObject();
    root->persistent_ = true;
}

void World::DestroySceneObjects() {
    // Copied because destroying a root removes it from roots_.
    auto roots = roots_;
    std::vector<Ref<GameObject>> doomed;
    for (auto* r : roots)
        if (!r->persistent_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (GameObject* g = r.get()) DestroyObjectNow(g);
    Sweep();
}

void World::DestroyAll() {
    // Persistent roots go too, so nothing queued needs separate handling.
    destroyQueue_.clear();
    std::vector<Ref<GameObject>> doomed;
    for (auto* r : roots_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (GameObject* g = r.get()) DestroyObjectNow(g);
    Sweep();
    objects_.clear();
    roots_.clear();
}

void World::SnapshotBehaviours(std::vector<Ref<Component>>& out) const {
    out.clear();
    for (auto& g : objects_) {
        if (g->destroyPending_ || !g->IsAlive()) continue;
        // Starts at 1 to skip the transform, which has no callbacks.
        for (size_t i = 1; i < g->components_.size(); ++i)
            out.emplace_back(g->components_[i].get());
    }
}

void World::RunStarts() {
    SnapshotBehaviours(scratch_);
    // Taking the buffer out keeps its capacity for the next frame, while a nested phase would
    // simply start with an empty one.
    auto list = std::move(scratch_);
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so Start runs once even if it throws. Components that are inactive
        // now are tried again at the next RunStarts.
        c->started_ = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
    scratch_ = std::move(list);
}

// Components added during a phase are not in its snapshot, and those not yet started are passed
// over. Each one is tested just before its call, so one disabled by an earlier callback is
// skipped.
#define BRINDLE_RUN_PHASE(Method)                                     \
    SnapshotBehaviours(scratch_);                                     \
    auto list = std::move(scratch_);                                  \
    for (auto& r : list) {                                            \
        Component* c = r.get();                                       \
        if (!c || !c->started_ || !c->isActiveAndEnabled()) continue; \
        Guard(c, #Method, [&] { c->Method(); });                      \
    }                                                                 \
    scratch_ = std::move(list);

void World::RunFixedUpdate() {
    BRINDLE_RUN_PHASE(FixedUpdate)
}
void World::RunUpdate() {
    BRINDLE_RUN_PHASE(Update)
}
void World::RunLateUpdate() {
    BRINDLE_RUN_PHASE(LateUpdate)
}
#undef BRINDLE_RUN_PHASE

void World::SendApplicationPause(bool paused) {
    std::vector<Ref<Component>> list;
    SnapshotBehaviours(list);
    for (auto& r : list) {
        Component* c = r.get();
        // Needs only Awake, not Start, unlike the update phases.
        if (!c || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    }
}

// With duplicate names the earliest created object wins, as objects_ keeps creation order.
GameObject* World::Find(std::string_view name) const {
    for (auto& g : objects_)
        if (g->IsAlive() && !g->destroyPending_ && g->name_ == name && g->activeInHierarchy())
            return g.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& g : objects_)
        if (g->IsAlive() && !g->destroyPending_ && g->tag_ == tag && g->activeInHierarchy())
            return g.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& g : objects_)
        if (g->IsAlive() && !g->destroyPending_ && g->tag_ == tag && g->activeInHierarchy())
            out.push_back(g.get());
    return out;
}

// Walks the live lists, transforms included, so fn must not create or destroy objects or
// components. Returning false ends the whole walk.
void World::ForEachComponent(bool includeInactive,
                             const std::function<bool(Component*)>& fn) const {
    for (auto& g : objects_) {
        if (!g->IsAlive() || g->destroyPending_) continue;
        if (!includeInactive && !g->activeInHierarchy()) continue;
        for (auto& c : g->components_) {
            if (c->destroyPending_) continue;
            if (!fn(c.get())) return;
        }
    }
}

}  // namespace engine
