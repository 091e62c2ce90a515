/*
 * Drives the touch guard through Guard and Clear calls and checks whether it is held, which event
 * system it has switched off and which warnings it wrote. The manager is shared by the steps of a
 * test, so held keys, pause and binding carry over from one call to the next. Simulated time moves
 * through the harness, which lets the timed release be checked without real waiting.
 */
#include "game/ui/TouchGuardManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/EventSystem.h"

using brindle::TouchGuardManager;
using engine::LogLevel;

namespace {

class TouchGuardTest : public ::testing::Test {
protected:
    // The event system must exist before Instance() is called, because the manager binds the one
    // in the scene it is made in. Tests that expect events to be switched off without calling
    // InitEventSystem first depend on this order.
    void SetUp() override {
        auto* es = engine::GameObject::Create("EventSystem");
        events = es->AddComponent<engine::EventSystem>();
        guard = TouchGuardManager::Instance();
        ASSERT_NE(guard, nullptr);
    }
    engine::Harness h;
    engine::EventSystem* events = nullptr;
    TouchGuardManager* guard = nullptr;
};

struct Op {
    bool guard;  // Guard(key), else Clear(key)
    std::string key;
    bool guardedAfter;
};
// One scripted run. guardedAfter is checked after every op, so a guard that drops too early fails
// at that step even if the final state is right.
struct KeyCase {
    const char* name;
    std::vector<Op> ops;
    const char* lastLog;  // the warning the last op must have written ("" = none)
};

}  // namespace

// Holders are a set of keys, not a count: A, A, then one Clear("A") frees the guard, while A, B,
// Clear("A") leaves B holding it.
TEST_F(TouchGuardTest, KeysHoldTheGuardUntilTheLastHolderClearsIt) {
    const std::vector<KeyCase> cases = {
        {"same key twice is one holder",
         {{true, "A", true}, {true, "A", true}, {false, "A", false}},
         "- TOUCH GUARD IS CLEARED with Key: A"},
        {"two keys: the first clear leaves the guard",
         {{true, "A", true}, {true, "B", true}, {false, "A", true}, {false, "B", false}},
         "- TOUCH GUARD IS CLEARED with Key: B"},
        {"a key that does not hold it changes nothing",
         {{true, "A", true}, {false, "Z", true}, {false, "", true}},
         ""},
        {"kept as given, not lower-cased",
         {{true, "Unlock", true}, {false, "unlock", true}, {false, "Unlock", false}},
         "- TOUCH GUARD IS CLEARED with Key: Unlock"},
        {"any clear ends a keyless guard",
         {{true, "", true}, {false, "whatever", false}},
         "- TOUCH GUARD IS CLEARED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same manager. The third ends with A still held, and without this reset
        // A would keep the guard up after the fourth clears "Unlock".
        guard->_ForceClear();
        for (size_t i = 0; i < c.ops.size(); ++i) {
            const Op& op = c.ops[i];
            // Emptied before each op, so the check after the loop sees only what the last op
            // wrote.
            h.log().Clear();
            op.guard ? guard->Guard(op.key) : guard->Clear(op.key);
            EXPECT_EQ(guard->IsGuarded(), op.guardedAfter) << "after op " << i;
        }
        if (*c.lastLog)
            EXPECT_TRUE(h.log().Contains(LogLevel::Warning, c.lastLog));
        else
            EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
    }
}

TEST_F(TouchGuardTest, AKeyIsListedOnceAndLoggedInLowerCase) {
    guard->Guard("Unlock");
    guard->Guard("Unlock");
    EXPECT_EQ(guard->guardKeys(), std::vector<std::string>{"Unlock"});
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "TOUCH GUARDING WITH KEY. key = unlock"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "TOUCH GUARDING..."));
}

TEST_F(TouchGuardTest, AKeylessGuardReleasesItselfAfterAFifthOfASecondAKeyedOneDoesNot) {
    guard->Guard("");
    // 0.15 s is still inside the 0.2 s limit; the next step brings the total to 0.25 s, past it.
    h.StepSeconds(0.15);
    EXPECT_TRUE(guard->IsGuarded());
    h.StepSeconds(0.1);
    EXPECT_FALSE(guard->IsGuarded());
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "# AUTO TOUCH GUARD CLEAR!!"));

    // The release above has already logged the auto-clear warning, which would fail the last check
    // of this test.
    h.log().Clear();
    guard->Guard("A");
    guard->Guard("");  // a keyless call while a key holds it does not start the timer
    h.StepSeconds(1.0);
    EXPECT_TRUE(guard->IsGuarded());
    EXPECT_FALSE(h.log().Contains("# AUTO TOUCH GUARD CLEAR!!"));
}

TEST_F(TouchGuardTest, PausedItIgnoresGuardButStillClears) {
    guard->Guard("A");
    guard->Pause();
    guard->Guard("B");
    EXPECT_EQ(guard->guardKeys(), std::vector<std::string>{"A"});
    // A is the sole holder because B was ignored, so one Clear is enough. Had the paused call been
    // recorded, the guard would stay up here.
    guard->Clear("A");
    EXPECT_FALSE(guard->IsGuarded());
    guard->Guard("C");
    EXPECT_FALSE(guard->IsGuarded());
    guard->Resume();
    guard->Guard("C");
    EXPECT_TRUE(guard->IsGuarded());
}

TEST_F(TouchGuardTest, SwitchesTheBoundEventSystemAndOnlyThatOne) {
    // Bound when there was none (a scene without an interface), the guard cannot switch
    // input off, and says so.
    engine::DestroyImmediate(events->gameObject());
    // Rebinding while no event system exists leaves the manager with none, and the one created
    // next is not picked up until InitEventSystem runs again.
    guard->InitEventSystem();
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    guard->Guard("A");
    EXPECT_TRUE(events->enabled()) << "not bound: input stays on";
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "_currentEventSystemがnullです!"));

    guard->InitEventSystem();
    EXPECT_FALSE(guard->IsGuarded()) << "binding ends any guard";
    guard->Guard("A");
    EXPECT_FALSE(events->enabled());
    guard->Clear("A");
    EXPECT_TRUE(events->enabled());
}

TEST_F(TouchGuardTest, EveryLoadedSceneHasItsEventSystemBound) {
    // The manager binds the interface of the scene it is made in, and of each scene loaded
    // later; a load also ends a guard the screen before left on.
    guard->Guard("A");
    EXPECT_FALSE(events->enabled());
    engine::EventSystem* loaded = nullptr;
    // The builder writes to a local by reference, so the scene may be loaded only while this test
    // is running.
    engine::SceneManager::Register("GuardNext", [&] {
        loaded = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    });
    h.LoadScene("GuardNext");
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(guard->IsGuarded());
    EXPECT_TRUE(loaded->enabled());
    guard->Guard("B");
    EXPECT_FALSE(loaded->enabled());
    guard->Clear("B");
    EXPECT_TRUE(loaded->enabled());
}

TEST_F(TouchGuardTest, AfterASceneChangeTheNewSceneEventSystemIsGuarded) {
    guard->InitEventSystem();
    // No InitEventSystem follows, unlike in the test that binds with none present: Guard itself
    // has to move from the destroyed event system to the new one.
    engine::DestroyImmediate(events->gameObject());
    auto* next = engine::GameObject::Create("EventSystem2")->AddComponent<engine::EventSystem>();
    guard->Guard("A");
    EXPECT_FALSE(next->enabled());
    guard->Clear("A");
    EXPECT_TRUE(next->enabled());
}
