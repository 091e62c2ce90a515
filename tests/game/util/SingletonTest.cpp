/*
 * Checks two kinds of one-instance components: one that reports and refuses by logging, and one
 * that removes later duplicates. The small types below each stand for one situation, so that tests
 * do not mix up their instances. A harness is created first in every test, since instances live in
 * its engine and go away with it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"
#include "game/util/Singleton.h"
#include "game/util/SingletonBehaviour.h"

using engine::GameObject;
using engine::Harness;
using engine::LogLevel;

namespace singleton_test {

// The counter belongs to the object, so it tells whether this very instance was created on demand
// or was already there.
struct Manager : brindle::Singleton<Manager> {
    int created = 0;
    void OnCreated() override { ++created; }
};
struct Placed : brindle::Singleton<Placed> {
    int created = 0;
    void OnCreated() override { ++created; }
};
struct Doubled : brindle::Singleton<Doubled> {};
struct Racy : brindle::Singleton<Racy> {};

struct Audio : brindle::SingletonBehaviour<Audio> {
    int starts = 0;
    void Start() override { ++starts; }
};

}  // namespace singleton_test

using namespace singleton_test;

TEST(Singleton, FirstCallCreatesKeptObjectOnceAndLaterCallsAreSilent) {
    Harness h;
    // The scene has to be registered before it can be loaded below; an empty builder is enough.
    engine::SceneManager::Register("Other", [] {});

    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "(singleton) singleton_test::Manager");
    EXPECT_EQ(m->created, 1);
    EXPECT_TRUE(m->gameObject()->persistent());
    EXPECT_TRUE(h.log().Contains(
        LogLevel::Info,
        "[Singleton] An instance of singleton_test::Manager is needed in the scene, so "
        "'(singleton) singleton_test::Manager (GameObject)' was created with DontDestroyOnLoad."));

    // Clearing the log makes the next check speak only of the second call.
    h.log().Clear();
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_TRUE(h.log().Entries().empty());

    // Loading another scene drops ordinary objects; the same pointer afterwards shows that this
    // one was kept.
    h.LoadScene("Other");
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_EQ(m->created, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
}

TEST(Singleton, InstancePlacedInSceneIsTakenOverWithoutOnCreated) {
    Harness h;
    // Awoken: it registered itself.
    auto* placed = GameObject::Create("Toasts")->AddComponent<Placed>();
    EXPECT_EQ(Placed::Instance(), placed);
    EXPECT_EQ(placed->created, 0);
    EXPECT_EQ(engine::FindObjectsOfType<Placed>().size(), 1u);
}

TEST(Singleton, SceneBuilderAskingBeforeAwakeFindsThePlacedOneOrComplainsAboutTwo) {
    Harness h;
    {
        engine::BuildScope scene;  // Awake waits until the scene is built
        auto* go = GameObject::Create("Toasts");
        auto* placed = go->AddComponent<Placed>();
        // Awake has not run, so the component has not registered itself. Instance must find it by
        // searching, and makes it persistent on the way.
        EXPECT_EQ(Placed::Instance(), placed);
        EXPECT_EQ(placed->created, 0);
        EXPECT_TRUE(go->persistent());
        EXPECT_TRUE(
            h.log().Contains(LogLevel::Info, "[Singleton] Using instance already created: Toasts"));
    }
    {
        engine::BuildScope scene;
        auto* a = GameObject::Create("A")->AddComponent<Doubled>();
        auto* b = GameObject::Create("B")->AddComponent<Doubled>();
        Doubled* got = Doubled::Instance();
        // Which of the two is returned is left open. Both stay alive, as the count below shows.
        EXPECT_TRUE(got == a || got == b);
        EXPECT_TRUE(h.log().Contains(
            LogLevel::Error,
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it."));
        EXPECT_EQ(engine::FindObjectsOfType<Doubled>().size(), 2u);
    }
}

TEST(Singleton, AfterAnInstanceIsDestroyedItRefusesWithAWarning) {
    Harness h;
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    engine::Destroy(m->gameObject());
    // The step lets the requested destruction take place before Instance is asked again.
    h.Step();

    h.log().Clear();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_TRUE(h.log().Contains(
        LogLevel::Warning,
        "[Singleton] Instance 'singleton_test::Manager' already destroyed on application quit. "
        "Won't create again - returning null."));
    EXPECT_TRUE(engine::FindObjectsOfType<Manager>().empty());
}

TEST(Singleton, ANewEngineStartsAfresh) {
    {
        // The inner scope ends the first engine before the second begins. An instance destroyed by
        // that shutdown must not leave the refusal of the previous test behind.
        Harness h;
        ASSERT_NE(Manager::Instance(), nullptr);
    }  // the engine's shutdown destroys it
    Harness h;
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->created, 1);
}

TEST(Singleton, ConcurrentFirstCallsMakeOneInstance) {
    Harness h;
    // The vector has its full size before the threads start, so each writes only its own slot and
    // no lock is needed. The results are read after all threads are joined.
    std::vector<Racy*> got(8, nullptr);
    // The threads wait on this flag so that their first calls come as close together as possible.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            got[i] = Racy::Instance();
        });
    go = true;
    for (auto& t : threads) t.join();
    std::set<Racy*> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Racy>().size(), 1u);
}

TEST(SingletonBehaviour, CreatesAKeptObjectNamedAfterTheType) {
    Harness h;
    Audio* a = Audio::Instance();
    ASSERT_NE(a, nullptr);
    // The name is the bare type name, without the namespace or the prefix that the other kind of
    // singleton uses.
    EXPECT_EQ(a->gameObject()->name(), "Audio");
    EXPECT_TRUE(a->gameObject()->persistent());
    EXPECT_EQ(Audio::Instance(), a);
    EXPECT_TRUE(a->CheckInstance());
}

TEST(SingletonBehaviour, ALaterDuplicateRemovesItselfAndKeepsItsObject) {
    Harness h;
    auto* first = GameObject::Create("FirstScene")->AddComponent<Audio>();
    // The first instance gets its frame before the duplicate exists, so it is clear which of them
    // came later.
    h.Step();
    auto* dupObject = GameObject::Create("SecondScene");
    auto* dup = dupObject->AddComponent<Audio>();
    // The reference turns false once its object is destroyed. The raw pointer could not be tested
    // after that.
    engine::Ref<Audio> dupRef(dup);
    h.Step();

    EXPECT_FALSE(dupRef);
    EXPECT_TRUE(engine::Ref<GameObject>(dupObject));
    EXPECT_EQ(Audio::Instance(), first);
    EXPECT_EQ(first->starts, 1);
    EXPECT_TRUE(first->gameObject()->persistent());
    EXPECT_EQ(engine::FindObjectsOfType<Audio>().size(), 1u);
}
