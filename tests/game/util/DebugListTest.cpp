/*
 * Checks the debug commands that DebugList adds to the console and the log lines of CustomDebug.
 * The commands act on targets handed over by a session through SetTargets, together with an owner
 * object whose life decides whether they still apply. Commands, targets and the document are
 * global, so they are cleared around the tests.
 */
#include "game/util/DebugList.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/services/DebugConsole.h"
#include "engine/testing/Harness.h"
#include "game/util/CustomDebug.h"

using brindle::CustomDebug;
using brindle::DebugList;
using engine::DebugConsole;
using engine::LogLevel;

namespace {
// Clears the console and targets both before and after each test, since neither belongs to the
// harness. The list gets its test object before the first step, so that it is there when the frame
// runs.
class DebugListTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugConsole::Clear();
        DebugList::ClearTargets();
        test = engine::GameObject::Create("TestPanel");
        auto* list = engine::GameObject::Create("DebugList")->AddComponent<DebugList>();
        list->listTestObject.push_back(test);
        h.Step();
    }
    void TearDown() override {
        DebugList::ClearTargets();
        DebugConsole::Clear();
    }
    engine::Harness h;
    engine::GameObject* test = nullptr;
};
}  // namespace

TEST_F(DebugListTest, ItHidesItsTestObjectsAndAddsItsCommands) {
    EXPECT_FALSE(test->activeSelf());
    EXPECT_TRUE(DebugConsole::HasCommand("kc"));
    EXPECT_TRUE(DebugConsole::HasCommand("sc"));
    bool found = false;
    // The name alone is covered above; this looks up the same command to check the description
    // listed with it.
    for (auto& c : DebugConsole::Commands())
        if (c.name == "kc") found = c.description == "Khong chet";
    EXPECT_TRUE(found);
}

TEST_F(DebugListTest, WithoutTheSessionTheCommandsSayTheyHaveNoTarget) {
    // Run returns true because the command exists, even though it has nothing to act on. The
    // missing target shows only as a warning.
    EXPECT_TRUE(DebugConsole::Run("kc 1"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "kc: no target"));
    EXPECT_TRUE(DebugConsole::Run("sc"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "sc: no target"));
}

TEST_F(DebugListTest, NotDieFollowsTheSignOfItsNumber) {
    // Optional, so that a callback that never came can be told from one that passed false.
    std::optional<bool> notDie;
    auto* owner = engine::GameObject::Create("Session")->AddComponent<engine::Component>();
    DebugList::SetTargets({owner, [&](bool on) { notDie = on; }, nullptr});
    // Zero counts as on; a negative number turns it off.
    DebugConsole::Run("kc 0");
    EXPECT_EQ(notDie, true);
    DebugConsole::Run("kc -1");
    EXPECT_EQ(notDie, false);
    notDie.reset();
    // Text that is not a number leaves the target alone and logs a warning.
    DebugConsole::Run("kc yes");
    EXPECT_FALSE(notDie.has_value());
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "kc: give a number"));

    // Once the owner is destroyed its callback is no longer called, so the value stays empty as it
    // was reset above.
    engine::DestroyImmediate(owner->gameObject());  // the session ended
    DebugConsole::Run("kc 1");
    EXPECT_FALSE(notDie.has_value());
    // Given between sessions (or on the command line before the first): the next one takes it.
    auto* next = engine::GameObject::Create("Next")->AddComponent<engine::Component>();
    DebugList::SetTargets({next, [&](bool on) { notDie = on; }, nullptr});
    EXPECT_EQ(notDie, true);
}

TEST(CustomDebugTest, LinesGoToTheDocumentAndTheLog) {
    engine::LogCapture log;
    CustomDebug::ClearDocument();
    CustomDebug::Log("cache hit a.json");
    CustomDebug::Log("cache miss b.json");
    // Each line is added with a newline before it, which is why the document starts with one. The
    // log line carries an extra suffix that the document does not have.
    EXPECT_EQ(CustomDebug::Document(), "\ncache hit a.json\ncache miss b.json");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "cache hit a.json VexaDebug "));
}
