#pragma once
// The World owns every object of the running game: the current scene's roots and the roots
// kept alive across scene loads. It runs the lifecycle (awake, enable, start, updates,
// disable, destroy) and answers the "find" queries.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class World {
public:
    World();
    ~World();
    static World& Current();  // the running engine's world

    // ---- building ----
    // While a build scope is open (templates and scenes being built), Awake/OnEnable wait
    // until the outermost scope closes, so builders can finish wiring fields first. Then every
    // component built is asked for its wiring (Component::CheckWiring), under the label of the
    // scope that made it ("scene 'Game'", "template 'Toast'").
    void BeginBuild(std::string label = "build");
    void EndBuild();
    bool Building() const { return buildDepth_ > 0; }

    // ---- destruction ----
    void Destroy(Object* obj);           // at the end of the frame
    void DestroyImmediate(Object* obj);  // now
    void FlushDestroys();
    void DontDestroyOnLoad(GameObject* go);
    // Scene change: destroy every root that does not survive loads.
    void DestroySceneObjects();
    void DestroyAll();

    // ---- frame phases ----
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void SendApplicationPause(bool paused);

    // ---- queries ----
    const std::vector<GameObject*>& Roots() const { return roots_; }
    void SetRootIndex(GameObject* root, int index);  // sibling order among the roots
    size_t ObjectCount() const { return objects_.size(); }
    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (!found) found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }
    void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& fn) const;

    // ---- engine internals (GameObject / Component call these) ----
    GameObject* NewObject(std::string_view name, Transform* parent);
    void OnComponentAdded(Component* c);
    void OnActiveChanged(GameObject* go, bool wasActiveInHierarchy);
    void OnEnabledChanged(Component* c);
    void OnParentChanged(GameObject* go, Transform* oldParent, bool wasActiveInHierarchy);

private:
    void Awaken(Component* c);
    void EnableIfReady(Component* c);
    void DisableIfEnabled(Component* c);
    void ActivateTree(GameObject* go);
    void DeactivateTree(GameObject* go);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void SnapshotBehaviours(std::vector<Ref<Component>>& out) const;
    void MarkTreeDead(GameObject* go);
    void Sweep();
    bool sweepPending_ = false;

    std::vector<std::unique_ptr<GameObject>> objects_;  // every live object
    std::vector<GameObject*> roots_;                    // scene roots and persistent roots
    std::vector<std::pair<Object*, std::shared_ptr<ObjectLife>>> destroyQueue_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<size_t> pendingLabel_;      // per pending component: its scope's label
    std::vector<std::string> buildLabels_;  // of every scope opened in this build
    std::vector<size_t> openLabels_;        // the scopes open now, innermost last
    int buildDepth_ = 0;
    mutable std::vector<Ref<Component>> scratch_;
};

// Shorthands on the current world.
inline void Destroy(Object* obj) {
    World::Current().Destroy(obj);
}
inline void DestroyImmediate(Object* obj) {
    World::Current().DestroyImmediate(obj);
}
inline void DontDestroyOnLoad(GameObject* go) {
    World::Current().DontDestroyOnLoad(go);
}
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

// RAII build scope.
struct BuildScope {
    explicit BuildScope(std::string label = "build") {
        World::Current().BeginBuild(std::move(label));
    }
    ~BuildScope() { World::Current().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
