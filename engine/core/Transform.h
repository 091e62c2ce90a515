#pragma once
// Position, scale and z rotation relative to the parent, plus the hierarchy. World values are
// derived on read. Units are world units (the game's: a short tile is 1.6 high) and degrees.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
public:
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    float LocalRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }

    Vector3 Position() const;  // world position
    void SetPosition(Vector3 world);
    Vector3 LossyScale() const;  // world scale (product of the chain)
    float Rotation() const;      // world z rotation, degrees
    void SetRotation(float degrees);
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

    Vector3 TransformPoint(Vector3 local) const;         // local → world
    Vector3 InverseTransformPoint(Vector3 world) const;  // world → local

    Transform* Parent() const { return parent_; }
    // worldPositionStays: keep the world position, scale and rotation (true) or the local ones.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    bool IsChildOf(const Transform* other) const;

    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // A child by name, or a path of names "a/b/c"; nullptr when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    ~Transform() override = default;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    Vector3 localPosition_{};
    Vector3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
