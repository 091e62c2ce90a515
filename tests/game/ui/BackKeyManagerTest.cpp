/*
 * Sends scripted Escape presses and direct calls to the BackKeyManager and checks which handlers
 * on its stack run. A press runs the top handler, which leaves the stack unless it was pushed with
 * false, and raises a short guard on touches; while touches are guarded, presses are dropped.
 * PressBack therefore waits the guard out, while tests that call _ExecuteBack need neither key nor
 * wait. Handlers note their runs in a shared list, in order.
 */
#include "game/ui/BackKeyManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/testing/Harness.h"
#include "game/ui/TouchGuardManager.h"

using brindle::BackKeyManager;
using brindle::TouchGuardManager;
using engine::KeyCode;

namespace {

class BackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = &engine::InstallScriptedInput(h);
        keys = BackKeyManager::Instance();
        ASSERT_NE(keys, nullptr);
        h.Step();
    }
    // Presses and releases the back key, then lets the touch guard of the press run out.
    void PressBack() {
        // The tap is scripted for the coming frame, and the two steps cover its press and release.
        // Without the 0.3 s wait the next press would fall into the guard and be lost.
        input->TapKey(engine::Time::frameCount() + 1, KeyCode::Escape);
        h.Step(2);
        h.StepSeconds(0.3);
    }
    engine::Harness h;
    engine::ScriptedInput* input = nullptr;
    BackKeyManager* keys = nullptr;
    std::vector<std::string> ran;
};

}  // namespace

TEST_F(BackKeyTest, AManagerMadeOnDemandHasBothSwitchesOn) {
    EXPECT_TRUE(keys->IsBackKeyEnabledByFunction);
    EXPECT_TRUE(keys->IsBackKeyEnabledByTouchGuard);
    EXPECT_EQ(keys->PushBackKey(nullptr), 1u) << "ids start at 1";
}

// The handler a was pushed with false and stays after both of its presses. The handler b covers it
// for one press and is popped, so the fourth press reaches a again.
TEST_F(BackKeyTest, ANoPopHandlerRunsOnEveryPressAndOneOnTopRunsOnce) {
    keys->PushBackKey([&] { ran.push_back("a"); }, false);
    PressBack();
    PressBack();
    keys->PushBackKey([&] { ran.push_back("b"); });
    PressBack();
    PressBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "a", "b", "a"}));
    EXPECT_EQ(keys->StackIds().size(), 1u);
}

TEST_F(BackKeyTest, APressWhileTouchesAreGuardedIsDroppedNotQueued) {
    keys->PushBackKey([&] { ran.push_back("a"); });
    TouchGuardManager::Instance()->Guard("busy");
    // PressBack waits out a press's own guard, but "busy" holds until it is cleared. The five
    // frames after that would show a press that had been kept for later.
    PressBack();
    TouchGuardManager::Instance()->Clear("busy");
    h.Step(5);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(keys->HasBackKey());
}

TEST_F(BackKeyTest, RunningAHandlerGuardsTouchesForAMoment) {
    keys->PushBackKey([&] { ran.push_back("a"); });
    keys->PushBackKey([&] { ran.push_back("b"); });
    // Taps directly instead of through PressBack, whose wait would let the guard expire before it
    // can be checked.
    input->TapKey(engine::Time::frameCount() + 1, KeyCode::Escape);
    h.Step(2);
    EXPECT_TRUE(TouchGuardManager::Instance()->IsGuarded());
    // A second release within the guard is ignored.
    input->TapKey(engine::Time::frameCount() + 1, KeyCode::Escape);
    h.Step(2);
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
}

TEST_F(BackKeyTest, EitherSwitchOffSilencesTheKey) {
    keys->PushBackKey([&] { ran.push_back("a"); }, false);
    keys->SetBackKeyEnabledByFunction(false);
    PressBack();
    keys->SetBackKeyEnabledByFunction(true);
    keys->SetBackKeyEnabledByTouchGuard(false);
    PressBack();
    EXPECT_TRUE(ran.empty());
}

// The result is what the caller should keep as its id: 0 once the entry is removed, or the same id
// when it was not found, as with 9. The id 0 stands for no entry and removes nothing.
TEST_F(BackKeyTest, RemoveIfContainsKeepsTheOrderAndAnswersForTheCallersId) {
    struct Case {
        const char* name;
        int pushes;
        uint32_t remove;
        uint32_t result;
        std::vector<uint32_t> left;
    };
    const std::vector<Case> cases = {
        {"the top", 3, 3, 0, {1, 2}},    {"a middle one", 4, 2, 0, {1, 3, 4}},
        {"the bottom", 3, 1, 0, {2, 3}}, {"not on the stack", 3, 9, 9, {1, 2, 3}},
        {"zero", 3, 0, 0, {1, 2, 3}},    {"from an empty stack", 0, 5, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing also restarts the ids at 1, which lets each row name its ids without regard to
        // the rows before it.
        keys->ClearBackKeyStack();
        for (int i = 0; i < c.pushes; ++i) keys->PushBackKey(nullptr);
        EXPECT_EQ(keys->RemoveIfContains(c.remove), c.result);
        EXPECT_EQ(keys->StackIds(), c.left);
    }
}

TEST_F(BackKeyTest, SetBaseBackKeyStartsAFreshStackAndIds) {
    keys->PushBackKey(nullptr, false);
    keys->PushBackKey(nullptr);
    EXPECT_EQ(keys->SetBaseBackKey([&] { ran.push_back("base"); }, false), 1u);
    EXPECT_EQ(keys->StackIds(), std::vector<uint32_t>{1});
    keys->_ExecuteBack();
    keys->_ExecuteBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"base", "base"})) << "still a no-pop handler";
}

TEST_F(BackKeyTest, AHandlerThatIsNotAFunctionIsPoppedAndNotRun) {
    keys->PushBackKey([&] { ran.push_back("a"); });
    keys->PushBackKey(nullptr);
    // One call deals with one entry: the empty handler with id 2 is popped, and the call does not
    // go on to a below it.
    keys->_ExecuteBack();
    EXPECT_EQ(keys->StackIds(), std::vector<uint32_t>{1});
    EXPECT_TRUE(ran.empty());
}

// The entry that runs has to leave the stack without taking the new one along. Popping whatever is
// on top after the run would remove b instead of a.
TEST_F(BackKeyTest, AHandlerMayPushTheNextOne) {
    keys->PushBackKey([&] {
        ran.push_back("a");
        keys->PushBackKey([&] { ran.push_back("b"); });
    });
    keys->_ExecuteBack();
    keys->_ExecuteBack();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(keys->HasBackKey());
}
