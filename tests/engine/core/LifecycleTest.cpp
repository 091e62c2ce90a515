/*
 * Pins down when components wake, update and die, and what can still be reached at each moment.
 * Recorder components append every callback to one shared list, and the table-driven test compares
 * that list with the expected order after each step. The other tests look at the same life cycle
 * through Ref handles, scene loads, templates and find queries. Each test builds its own Harness,
 * and deferred work such as Destroy takes effect only when a frame is stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// Shared by the whole process, so entries left by one test's recorders are still here when the
// next begins; a test that compares it must clear it first.
std::vector<std::string> calls;

// Writes "id.Callback" for each callback it receives. The id tells apart several recorders on the
// same object, such as "a" and "late".
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i) : id(std::move(i)) {}
    void Awake() override { calls.push_back(id + ".Awake"); }
    void OnEnable() override { calls.push_back(id + ".OnEnable"); }
    void Start() override { calls.push_back(id + ".Start"); }
    void Update() override {
        if (logUpdates) calls.push_back(id + ".Update");
    }
    void LateUpdate() override {
        if (logUpdates) calls.push_back(id + ".LateUpdate");
    }
    void OnDisable() override { calls.push_back(id + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(id + ".OnDestroy"); }
    // Off by default, so that stepping a frame adds no Update or LateUpdate entries to steps that
    // check something else.
    bool logUpdates = false;
};

std::vector<std::string> Take() {
    // A moved-from vector is valid but its content is unspecified, so the clear is what guarantees
    // an empty list afterwards.
    auto out = std::move(calls);
    calls.clear();
    return out;
}
using V = std::vector<std::string>;
}  // namespace

// One scene's life as a table: each step's action and the callbacks it must produce, in order.
TEST(Lifecycle, OrderAcrossCreationActivationDestructionAndSceneLoad) {
    Harness h;
    calls.clear();
    GameObject *a = nullptr, *child = nullptr;
    // The builder runs when the scene is loaded in the last step, not here, so "n" adds nothing to
    // the earlier steps.
    SceneManager::Register("Next", [] { GameObject::Create("n")->AddComponent<Recorder>("n"); });

    struct Step {
        const char* what;
        std::function<void()> act;
        V expect;
    };
    // The steps build on each other in one world: each starts from the objects and active states
    // the one before it left, so they can't be reordered or run alone.
    std::vector<Step> steps = {
        {"add to an active object: Awake and OnEnable at once",
         [&] {
             a = GameObject::Create("a");
             a->AddComponent<Recorder>("a");
         },
         {"a.Awake", "a.OnEnable"}},
        {"first frame: Start before Update",
         [&] {
             a->GetComponent<Recorder>()->logUpdates = true;
             h.Step();
         },
         {"a.Start", "a.Update", "a.LateUpdate"}},
        {"inside a build scope, wake-up waits for the scope's end",
         [&] {
             BuildScope scope;
             child = GameObject::Create("c", a);
             child->AddComponent<Recorder>("c");
             // Recorded while the scope is still open; the scope closes as the lambda returns,
             // which is why "scope-end" comes before the child's Awake.
             calls.push_back("scope-end");
         },
         {"scope-end", "c.Awake", "c.OnEnable"}},
        {"deactivating the parent disables the whole tree",
         [&] { a->SetActive(false); },
         {"a.OnDisable", "c.OnDisable"}},
        {"an inactive tree gets no updates", [&] { h.Step(); }, {}},
        {"reactivation enables again, no second Awake",
         [&] { a->SetActive(true); },
         {"a.OnEnable", "c.OnEnable"}},
        {"component added to an inactive object wakes at activation",
         [&] {
             a->SetActive(false);
             a->AddComponent<Recorder>("late");
             // Drops the OnDisable entries from the deactivation above, leaving only what
             // activation produces. The object's own components come first, in the order they were
             // added, then its children; "late" gets its Awake just before its first OnEnable.
             calls.clear();
             a->SetActive(true);
         },
         {"a.OnEnable", "late.Awake", "late.OnEnable", "c.OnEnable"}},
        {"Destroy waits for the end of the frame",
         [&] {
             // GetComponent returns the first recorder, "a", the one that was switched on earlier.
             // With it silent, the next frame shows just the late Start and the child's end. The
             // child, already marked for destruction, never gets a Start.
             a->GetComponent<Recorder>()->logUpdates = false;
             Destroy(child);
             calls.push_back("still-here:" + std::to_string(child->IsAlive()));
         },
         {"still-here:1"}},
        {"end of frame: disable, then destroy",
         [&] { h.Step(); },
         {"late.Start", "c.OnDisable", "c.OnDestroy"}},
        {"scene load destroys the scene's objects and builds the next",
         [&] { h.LoadScene("Next"); },
         {"a.OnDisable", "late.OnDisable", "a.OnDestroy", "late.OnDestroy", "n.Awake",
          "n.OnEnable"}},
    };
    // In the last step every OnDisable comes before the first OnDestroy, and the old scene is gone
    // before the new one wakes.
    for (auto& s : steps) {
        calls.clear();
        s.act();
        EXPECT_EQ(Take(), s.expect) << s.what;
    }
}

TEST(Lifecycle, RefReadsEmptyAfterDestroyAndDestroyIsDeferred) {
    Harness h;
    auto* go = GameObject::Create("x");
    auto* rec = go->AddComponent<Recorder>("x");
    Ref<GameObject> rgo(go);
    Ref<Recorder> rrec(rec);
    Destroy(go);
    EXPECT_TRUE(rgo);  // still there until the end of the frame
    EXPECT_TRUE(go->destroyPending());
    h.Step();
    EXPECT_FALSE(rgo);
    // The component goes with its object, so a Ref to it empties too, although only the object was
    // passed to Destroy.
    EXPECT_FALSE(rrec);
    EXPECT_EQ(rrec.get(), nullptr);
    EXPECT_EQ(h.world().ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyImmediateAndComponentDestroy) {
    Harness h;
    auto* go = GameObject::Create("x");
    auto* rec = go->AddComponent<Recorder>("r");
    Ref<Recorder> r(rec);
    // Lookup drops the component at once, but the object behind the Ref lasts until the end of the
    // frame.
    Destroy(rec);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    h.Step();
    EXPECT_FALSE(r);
    Ref<GameObject> g(go);
    // No frame is stepped after this call, so the empty Ref below shows that the object went
    // within the call itself.
    DestroyImmediate(go);
    EXPECT_FALSE(g);
}

TEST(Lifecycle, KeptAliveObjectsSurviveSceneLoad) {
    Harness h;
    SceneManager::Register("A", [] { GameObject::Create("scene-a"); });
    SceneManager::Register("B", [] { GameObject::Create("scene-b"); });
    h.LoadScene("A");
    auto* keeper = GameObject::Create("keeper");
    auto* kid = GameObject::Create("kid", keeper);
    // Only the root is marked; the kid survives the load because it is the keeper's child.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> rk(keeper), rkid(kid), ra(h.world().Find("scene-a"));
    // Without this check, a failed lookup would look the same as an object destroyed by the load.
    ASSERT_TRUE(ra);
    h.LoadScene("B");
    EXPECT_TRUE(rk);
    EXPECT_TRUE(rkid);
    EXPECT_FALSE(ra);
    EXPECT_NE(h.world().Find("scene-b"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene(), "B");
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 0.0f);
    // The level time went back to 0 with the load, so 30 frames at 1/60 s make 0.5 s.
    h.Step(30);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-4);
}

TEST(Lifecycle, UnknownSceneAndTemplateAreLoggedNotFatal) {
    Harness h;
    // An unknown scene is reported by the return value, an unknown template by a null pointer and
    // an error in the log.
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_EQ(Templates::Instantiate("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "NoSuchTemplate"));
}

TEST(Lifecycle, TemplateBuildsAndWakesAfterWiring) {
    Harness h;
    struct Wired : Component {
        int value = 0;
        // Tells the outcomes apart: -1 if Awake never ran, 0 if it ran before the builder set the
        // value, 7 if it ran after.
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    // Outside a template or build scope, AddComponent on an active object calls Awake at once.
    // Instantiate holds it back until the builder has returned, so builders can set fields first.
    Templates::Register("Wired", [](Transform* parent) {
        auto* go = GameObject::Create("Wired", parent);
        go->AddComponent<Wired>()->value = 7;  // set after AddComponent, before Awake
        return go;
    });
    auto* go = Templates::Instantiate("Wired");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Wired>()->seenInAwake, 7);
}

TEST(Lifecycle, FindQueriesRespectActivity) {
    Harness h;
    struct Marker : Component {};
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root);
    a->AddComponent<Marker>();
    auto* b = GameObject::Create("b", root);
    b->AddComponent<Marker>();
    b->SetTag("Player");
    // From here on b and its Marker are found only by queries that ask for inactive objects.
    b->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(h.world().FindWithTag("Player"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), a->GetComponent<Marker>());
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // The search upwards starts at the object itself, so b's own Marker is the answer.
    EXPECT_EQ(b->GetComponentInParent<Marker>(true), b->GetComponent<Marker>());
    // Transform::Find also returns an inactive child, unlike the world's Find by name below.
    EXPECT_EQ(root->transform()->Find("b")->gameObject(), b);
    EXPECT_EQ(h.world().Find("b"), nullptr);
    EXPECT_EQ(h.world().Find("a"), a);
}
