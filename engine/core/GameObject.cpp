/*
 * Keeps an object's active state, its place in the hierarchy and its components, and tells the
 * World of each change. Parent links live in the transforms, so walks up the tree go through
 * ParentObject(), which gives null at a root.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
    return World::Current().NewObject(name, parent);
}

GameObject::~GameObject() {
    // Children and components die with us; the World has already run their callbacks.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (!g->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the flag changes, so the World can tell a real change from none: under an
    // inactive parent the object was, and stays, inactive.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    World::Current().OnActiveChanged(this, was);
}

GameObject* GameObject::ParentObject() const {
    return transform_ && transform_->Parent() ? transform_->Parent()->gameObject() : nullptr;
}

bool GameObject::persistent() const {
    const GameObject* g = this;
    while (g->ParentObject()) g = g->ParentObject();
    return g->persistent_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before the World is told, so that the component already knows its object.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    World::Current().OnComponentAdded(raw);
}

void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    t->gameObject_ = this;
    t->localPosition_ = old->localPosition_;
    t->localScale_ = old->localScale_;
    t->localRotation_ = old->localRotation_;
    t->parent_ = old->parent_;
    // Replaced in the same slot, so the order among siblings stays.
    if (t->parent_)
        for (auto*& c : t->parent_->children_)
            if (c == old) c = t.get();
    t->children_ = std::move(old->children_);
    for (auto* c : t->children_) c->parent_ = t.get();
    // Repointed before the old transform is freed below, so transform_ does not dangle.
    transform_ = t.get();
    Component* raw = t.get();
    // Relies on the transform being the first component.
    components_[0] = std::move(t);  // frees the old transform; its Refs read empty
    World::Current().OnComponentAdded(raw);
}

}  // namespace engine
