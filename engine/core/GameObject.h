#pragma once
// GameObject: a named node of the scene with an active flag, a transform and components.
// Objects are created with GameObject::Create (or from a template) and owned by the World;
// keep Ref<GameObject> / Ref<T> across frames, never raw pointers.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject : public Object {
public:
    // A new active object under `parent` (nullptr: a root of the current scene). Its local
    // position, scale and rotation start at identity relative to the parent.
    static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
    static GameObject* Create(std::string_view name, GameObject* parent) {
        return Create(name, parent ? parent->transform() : nullptr);
    }

    const std::string& name() const { return name_; }
    void SetName(std::string_view n) { name_ = std::string(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string_view t) { tag_ = std::string(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return transform_; }

    // Adds a component; Awake/OnEnable run now when the object is active (or when the template
    // or scene being built finishes), otherwise at its first activation.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Swap the plain transform for a subclass (RectTransform), keeping hierarchy and values.
    template <typename T>
    T* ReplaceTransform() {
        if (auto* t = dynamic_cast<T*>(transform_)) return t;
        auto t = std::make_unique<T>();
        T* raw = t.get();
        SwapTransform(std::move(t));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject* g) {
            if (!found) found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject* g) {
            for (auto* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject()) {
            if (!includeInactive && !g->activeInHierarchy()) continue;
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    GameObject* ParentObject() const;
    // Depth-first, this object first; visit returns false to stop. Inactive subtrees are
    // skipped unless includeInactive.
    template <typename F>
    bool VisitTree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(this)) return false;
        for (auto* child : transform_->Children())
            if (!child->gameObject()->VisitTree(includeInactive, visit)) return false;
        return true;
    }

    bool destroyPending() const { return destroyPending_; }
    bool persistent() const;  // lives in the root that survives scene loads

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> c);
    void SwapTransform(std::unique_ptr<Transform> t);

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;  // meaningful on roots
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- Component template members ----
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool inc) const {
    return gameObject_->GetComponentInChildren<T>(inc);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}
template <typename T>
T* Component::GetComponentInParent(bool inc) const {
    return gameObject_->GetComponentInParent<T>(inc);
}

}  // namespace engine
