/*
 * Follows pooled objects through spawning, despawning, reuse and scene changes. A pool is picked
 * by its name; Spawn takes a waiting object or builds one from a template or a builder function,
 * and Despawn deactivates it and moves it under the pool's root. Pools are static state, so the
 * fixture prepares a template and a scene with a holder to spawn under, then clears the pools at
 * the end. ToastProbe counts component callbacks to show whether an object was built or reused.
 */
#include "engine/services/ObjectPool.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

// Counts what the engine does to a pooled toast.
struct ToastProbe : Component {
    // Static, because it counts Awake calls across objects. The fixture constructor zeroes it, or
    // the count would carry over from the previous test.
    static inline int made = 0;
    int enables = 0, disables = 0;
    void Awake() override { ++made; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

class ObjectPoolTest : public ServicesTest {
protected:
    ObjectPoolTest() {
        ToastProbe::made = 0;
        Templates::Register("PoolTestToast", [](Transform* parent) {
            auto* go = GameObject::Create("Toast", parent);
            go->AddComponent<ToastProbe>();
            return go;
        });
        SceneManager::Register("PoolTestScene", [] { GameObject::Create("Holder"); });
        SceneManager::Register("PoolTestOther", [] {});
        h.LoadScene("PoolTestScene");
        // The holder does not exist until the scene is loaded, so it is looked up last.
        holder = World::Current().Find("Holder")->transform();
    }
    // Runs before the base class destructor, so the pools are emptied while the harness h still
    // exists.
    ~ObjectPoolTest() override { ObjectPool::Clear(); }

    GameObject* Spawn() { return ObjectPool::Spawn("ToastManager", "PoolTestToast", holder); }
    Transform* holder = nullptr;
};

TEST_F(ObjectPoolTest, ReusesDespawnedObjects) {
    GameObject* a = Spawn();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->Parent(), holder);
    EXPECT_TRUE(ObjectPool::IsSpawned(a));
    ASSERT_TRUE(ObjectPool::Despawn(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->Parent(), ObjectPool::Root("ToastManager"));
    EXPECT_TRUE(ObjectPool::IsDespawned(a));

    GameObject* again = Spawn();
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform()->Parent(), holder);
    GameObject* second = Spawn();  // none waiting: a new one
    EXPECT_NE(second, a);
    EXPECT_EQ(ToastProbe::made, 2);
    auto* probe = a->GetComponent<ToastProbe>();
    // Enabled once when made and once when reused, disabled once by Despawn. Reuse does not run
    // Awake again: made is 2 because of the second object.
    EXPECT_EQ(probe->enables, 2);
    EXPECT_EQ(probe->disables, 1);
    EXPECT_EQ(ObjectPool::SpawnedCount("ToastManager"), 2);
    EXPECT_EQ(ObjectPool::DespawnedCount("ToastManager"), 0);
}

TEST_F(ObjectPoolTest, DespawnTwiceOrForeignIsLoggedAndIgnored) {
    GameObject* a = Spawn();
    ASSERT_TRUE(ObjectPool::Despawn(a));
    EXPECT_FALSE(ObjectPool::Despawn(a));
    GameObject* stranger = GameObject::Create("Stranger", holder);
    EXPECT_FALSE(ObjectPool::Despawn(stranger));
    EXPECT_FALSE(ObjectPool::Despawn(nullptr));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_EQ(stranger->transform()->Parent(), holder);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 2);
    // Despawned once, so handed out once: a second Spawn does not get the same object twice.
    GameObject* x = Spawn();
    GameObject* y = Spawn();
    EXPECT_EQ(x, a);
    EXPECT_NE(y, a);
}

TEST_F(ObjectPoolTest, SceneLoadsKeepWaitingObjectsAndDropDestroyedOnes) {
    GameObject* kept = Spawn();
    GameObject* inScene = Spawn();
    ObjectPool::Despawn(kept);
    // A Ref turns false when its object is destroyed, which lets the test ask about inScene after
    // the load without touching the raw pointer.
    Ref<GameObject> keptRef(kept), sceneRef(inScene);
    h.LoadScene("PoolTestOther");  // the holder and the spawned toast go with the scene
    EXPECT_FALSE(sceneRef);
    ASSERT_TRUE(keptRef);
    EXPECT_EQ(ObjectPool::SpawnedCount("ToastManager"), 0);
    EXPECT_EQ(ObjectPool::DespawnedCount("ToastManager"), 1);
    GameObject* a = ObjectPool::Spawn("ToastManager", "PoolTestToast");
    GameObject* b = ObjectPool::Spawn("ToastManager", "PoolTestToast");
    // The one waiting object goes out first; with none left, b has to be built.
    EXPECT_EQ(a, keptRef.get());
    EXPECT_NE(b, a);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(ObjectPool::SpawnedCount("ToastManager"), 2);
}

TEST_F(ObjectPoolTest, PoolsBuildersAndPreload) {
    int built = 0;
    auto builder = [&](Transform* parent) {
        ++built;
        return GameObject::Create("Label", parent);
    };
    GameObject* label = ObjectPool::Spawn("Labels", builder, holder);
    ObjectPool::Despawn(label);
    EXPECT_EQ(ObjectPool::Spawn("Labels", builder, holder), label);
    EXPECT_EQ(built, 1);
    // Pools are separate: a toast despawned in one is not handed out by another.
    EXPECT_EQ(ObjectPool::Preload("ToastManager", "PoolTestToast", 2), 2);
    EXPECT_EQ(ObjectPool::DespawnedCount("ToastManager"), 2);
    GameObject* other = ObjectPool::Spawn("OtherToasts", "PoolTestToast", holder);
    EXPECT_FALSE(ObjectPool::IsDespawned(other));
    EXPECT_EQ(ObjectPool::DespawnedCount("ToastManager"), 2);
    // Null even though two toasts wait in this pool: they came from another template and are not
    // handed out as a substitute.
    EXPECT_EQ(ObjectPool::Spawn("ToastManager", "NoSuchTemplate", holder), nullptr);
    // Two preloaded toasts and one for OtherToasts; preloading already runs Awake.
    EXPECT_EQ(ToastProbe::made, 3);
}

}  // namespace
