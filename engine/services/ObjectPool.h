#pragma once
// ObjectPool: reusable scene objects, kept in pools by name (a toast manager pools its toasts
// under its own object's name).
//
//   auto* toast = ObjectPool::Spawn("ToastManager", "Toast", holder);  // reuse or instantiate
//   ObjectPool::Despawn(toast);                                        // back to the pool
//
// - Spawn hands out a despawned object of the same template (or, for a builder, of the same
//   pool) when there is one, else instantiates a new one. It comes out active, under `parent`
//   with its local position, scale and rotation as they were, which callers set.
// - Despawn deactivates the object and puts it under the pool's root, an object kept across
//   scene loads, so pooled objects survive them. Despawning one twice, or one that did not
//   come from a pool, is logged and ignored.
// - A spawned object that is destroyed — by a scene load, or by anyone — simply drops out of
//   its pool; it is never handed out again. Nothing here holds a raw pointer across frames.
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

class ObjectPool {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;

    // nullptr (logged) when the template does not exist or could not be built.
    static GameObject* Spawn(const std::string& poolName, const std::string& templateName,
                             Transform* parent = nullptr);
    // For objects made in code: reuses any despawned object the builder made for this pool.
    static GameObject* Spawn(const std::string& poolName, const Builder& build,
                             Transform* parent = nullptr);
    // Makes `count` objects of the template up front, despawned. Returns how many it made.
    static int Preload(const std::string& poolName, const std::string& templateName, int count);

    // True when the object went back to its pool.
    static bool Despawn(GameObject* go);
    static bool IsSpawned(const GameObject* go);
    static bool IsDespawned(const GameObject* go);

    static int SpawnedCount(const std::string& poolName);    // live objects handed out
    static int DespawnedCount(const std::string& poolName);  // live objects waiting
    // The pool's root (made on demand, kept across scene loads).
    static Transform* Root(const std::string& poolName);
    // Destroys the pool's waiting objects and its root, and forgets the pool; objects handed
    // out stay where they are and are no longer tracked.
    static void DestroyPool(const std::string& poolName);
    static void Clear();  // every pool, the same way
};

}  // namespace engine
