/*
 * Turns local values into world values by walking the chain of parents. No world value is cached,
 * so a moved parent shows in its children at the next read. The world setters convert into the
 * parent's space and store only the local result. SetParent edits both the child's parent pointer
 * and the parent's child list, then tells the World, which keeps the list of roots.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {
namespace {
Vector2 Rotate(Vector2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * DEG2RAD, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Scale, rotate, translate, up the chain.
    for (const Transform* t = this; t; t = t->parent_) {
        // With scale 2, rotation 90 and position (10, 0), the point (1, 0) scales to (2, 0), turns
        // to (0, 2) and lands on (10, 2).
        Vector2 xy = Rotate({p.x * t->localScale_.x, p.y * t->localScale_.y}, t->localRotation_);
        p = {xy.x + t->localPosition_.x, xy.y + t->localPosition_.y,
             p.z * t->localScale_.z + t->localPosition_.z};
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undo the chain from the root down.
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) chain.push_back(t);
    Vector3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        Vector2 xy =
            Rotate({p.x - t->localPosition_.x, p.y - t->localPosition_.y}, -t->localRotation_);
        // A zero scale cannot be inverted, so that axis yields 0 instead of dividing by zero.
        float sx = t->localScale_.x == 0 ? 0 : xy.x / t->localScale_.x;
        float sy = t->localScale_.y == 0 ? 0 : xy.y / t->localScale_.y;
        float sz = t->localScale_.z == 0 ? 0 : (p.z - t->localPosition_.z) / t->localScale_.z;
        p = {sx, sy, sz};
    }
    return p;
}

Vector3 Transform::Position() const {
    // localPosition_ is already in the parent's space, so the walk starts at the parent and leaves
    // out this transform's own scale and rotation.
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Vector3 Transform::LossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
    return s;
}

float Transform::Rotation() const {
    float r = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
    return r;
}

void Transform::SetRotation(float degrees) {
    // Under a parent turned 30 degrees, asking for 90 stores 60.
    localRotation_ = degrees - (parent_ ? parent_->Rotation() : 0.0f);
}

// The World's root list is not touched here; SetParent follows up with OnParentChanged.
void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values and the active state depend on the old chain, so they are read before
    // detaching.
    Vector3 wp = Position(), ws = LossyScale();
    float wr = Rotation();
    bool wasActive = gameObject() && gameObject()->activeInHierarchy();
    Transform* old = parent_;
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        // A world scale of 3 under a parent of scale 2 stores 1.5; a zero parent axis stores 0.
        localScale_ = {ps.x == 0 ? 0 : ws.x / ps.x, ps.y == 0 ? 0 : ws.y / ps.y,
                       ps.z == 0 ? 0 : ws.z / ps.z};
    }
    if (gameObject()) World::Current().OnParentChanged(gameObject(), old, wasActive);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    // An empty path returns this transform itself.
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first match in sibling order wins; later siblings of the same name are not tried if
        // a deeper part fails.
        for (auto* c : cur->children_)
            if (c->gameObject() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto& roots = World::Current().Roots();
        auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        if (gameObject()) World::Current().SetRootIndex(gameObject(), index);
        return;
    }
    auto& v = parent_->children_;
    // Removing first makes index count the remaining siblings: moving A to 2 in [A, B, C] leaves
    // [B, C], then gives [B, C, A].
    std::erase(v, this);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The count still includes the transform being moved, so it is one too high; the setter's
    // clamp brings it down to the end.
    SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size())
                            : static_cast<int>(World::Current().Roots().size()));
}

}  // namespace engine
