/*
 * Checks a state machine component that finds its handlers by name on an owner component.
 * Initialize takes the enum's members from FSMEnumTraits and looks up an enter, exit and update
 * operation for the states, with a no-op where there is none. A change runs the old state's exit,
 * then the new state's enter, and sets the state's time back to 0; an update adds its step to that
 * time unless the update handler returns true. Handlers must be registered before the lookup, so
 * tests that add them later call CreateAllDelegates again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/ui/CustomFSMManager.h"
#include "game/ui/FSMMSampleController.h"

using namespace brindle;

namespace {

// The machine stores and passes states as these numbers, so Recorder::Name and the integer checks
// in the tests depend on them.
enum class Phase { Idle = 0, Run = 1, Done = 2 };

// Records every handler call as "enter Run from Idle" and the like.
struct Recorder : engine::Component, FSMHandlerOwner {
    std::vector<std::string> calls;
    bool runKeepsTime = false;
    static std::string Name(int v) { return v == 0 ? "Idle" : v == 1 ? "Run" : "Done"; }
    // Registers all three operations for one state. The names must be the fixed prefix plus the
    // member's name, or the lookup won't find them. A non-null options pointer is recorded as
    // "+options".
    void On(const std::string& state) {
        AddStateHandler("StateMachineEnter_" + state, [this, state](int prev, const FSMOptions& o) {
            calls.push_back("enter " + state + " from " + Name(prev) + (o ? " +options" : ""));
        });
        AddStateHandler("StateMachineExit_" + state, [this, state](int next, const FSMOptions&) {
            calls.push_back("exit " + state + " to " + Name(next));
        });
        // The flag is read at each call, so a test can change the answer between two updates
        // without registering again.
        AddStateUpdate("StateMachineUpdate_" + state, [this](float) { return runKeepsTime; });
    }
};
struct Silent : engine::Component, FSMHandlerOwner {};
// Handlers declared by a base class are found for the derived owner; the derived one may
// replace a base operation of the same name.
struct BaseOwner : engine::Component, FSMHandlerOwner {
    std::vector<std::string> calls;
    BaseOwner() {
        AddStateHandler("StateMachineEnter_Run",
                        [this](int, const FSMOptions&) { calls.push_back("base enter Run"); });
        AddStateHandler("StateMachineEnter_Done",
                        [this](int, const FSMOptions&) { calls.push_back("base enter Done"); });
    }
};
// The base constructor runs first, so this registration under the same name comes second and
// replaces the base one. Run is left to the base.
struct DerivedOwner : BaseOwner {
    DerivedOwner() {
        AddStateHandler("StateMachineEnter_Done",
                        [this](int, const FSMOptions&) { calls.push_back("derived enter Done"); });
    }
};

}  // namespace

// The specialisation stands outside the anonymous namespace, because it has to be declared in a
// namespace that encloses brindle, and before Rig, whose Initialize<Phase, Owner> relies on it.
template <>
struct brindle::FSMEnumTraits<Phase> {
    // The members are out of value order, so a machine that starts at 0 shows that they were
    // sorted: the first one listed here is 2.
    static std::vector<FSMStateMember> Members() { return {{2, "Done"}, {0, "Idle"}, {1, "Run"}}; }
};

namespace {

// Members are built in the order they are declared: harness, object, owner, machine. Initialize
// runs last, in the constructor body, when the owner is there to be searched. The harness has to
// stay first, since the others are created under it.
template <typename Owner>
struct Rig {
    engine::Harness h;
    engine::GameObject* go = engine::GameObject::Create("Controller");
    Owner* owner = go->AddComponent<Owner>();
    CustomFSMManager* fsm = go->AddComponent<CustomFSMManager>();
    explicit Rig(bool autoUpdate = false) { fsm->Initialize<Phase, Owner>(autoUpdate); }
};

}  // namespace

TEST(CustomFSMManager, InitializeNamesTheMachineAndStartsAtTheFirstMember) {
    Rig<Recorder> r;
    EXPECT_EQ(r.fsm->fsmName, "RecorderFSM");
    EXPECT_EQ(r.fsm->enumTypeName, "(anonymous namespace)::Phase");
    EXPECT_EQ(r.fsm->state, 0);
    EXPECT_EQ(r.fsm->_state, 0);  // the first member in value order
    // Recorder has registered nothing yet, but there is an entry for each of the three members: a
    // missing handler gets a no-op.
    EXPECT_EQ(r.fsm->enterLookup.size(), 3u);
}

TEST(CustomFSMManager, AnOwnerWithoutHandlersRunsNoOpsAndTimeGrowsEveryStep) {
    Rig<Silent> r;
    r.fsm->StateMachineChange(Phase::Run);
    EXPECT_EQ(r.fsm->state, 1);
    r.fsm->StateMachineUpdate(0.25f);
    r.fsm->StateMachineUpdate(0.5f);
    EXPECT_FLOAT_EQ(r.fsm->currentStateTime, 0.75f);
    EXPECT_EQ(r.h.log().Count(engine::LogLevel::Error), 0);
}

TEST(CustomFSMManager, HandlersGetThePreviousAndNextStatesAndChangeToSelfRunsBoth) {
    Rig<Recorder> r;
    for (auto s : {"Idle", "Run", "Done"}) r.owner->On(s);
    r.fsm->CreateAllDelegates();
    // The map is empty, but the pointer is not null, and that is what Recorder looks at.
    auto options = std::make_shared<std::map<std::string, std::any>>();
    r.fsm->StateMachineChange(Phase::Run, options);
    r.fsm->StateMachineUpdate(1.0f);
    EXPECT_FLOAT_EQ(r.fsm->currentStateTime, 1.0f);
    // A change to the current state is not skipped: exit and enter both run with Run as the other
    // state, and the time of 1 goes back to 0.
    r.fsm->StateMachineChange(Phase::Run);  // to the state it is in
    EXPECT_FLOAT_EQ(r.fsm->currentStateTime, 0);
    r.fsm->StateMachineEnter(Phase::Done);  // no exit handler
    r.fsm->StateMachineExit(Phase::Idle);   // only the exit handler
    EXPECT_EQ(r.owner->calls,
              (std::vector<std::string>{"exit Idle to Run", "enter Run from Idle +options",
                                        "exit Run to Run", "enter Run from Run",
                                        "enter Done from Run", "exit Done to Idle"}));
    // StateMachineExit names Idle as the next state to the handler but leaves the stored state
    // alone, so it is still Done.
    EXPECT_EQ(r.fsm->state, 2);

    // An update that returns true leaves the time where it was for that step.
    r.owner->runKeepsTime = true;
    // This step of 0.3 is held back by the handler and the following 0.2 is counted, which gives
    // 0.2 and not 0.5.
    r.fsm->StateMachineUpdate(0.3f);
    r.owner->runKeepsTime = false;
    r.fsm->StateMachineUpdate(0.2f);
    EXPECT_FLOAT_EQ(r.fsm->currentStateTime, 0.2f);
}

TEST(CustomFSMManager, AutoUpdateDecidesWhoStepsAndStopUpdateOnlyHoldsTheSelfUpdate) {
    {
        // Each case has its own block, so the first harness is gone before the second is built.
        Rig<Silent> r(/*autoUpdate=*/true);
        r.fsm->StateMachineUpdate(5);  // ignored: the machine steps itself
        EXPECT_EQ(r.fsm->currentStateTime, 0);
        r.h.Step(30);
        // 30 frames of 1/60 s make 0.5 s; the tolerance allows for rounding in the repeated float
        // sum.
        EXPECT_NEAR(r.fsm->currentStateTime, 0.5f, 1e-4f);
        r.fsm->SetStopUpdate(true);
        r.h.Step(30);
        EXPECT_NEAR(r.fsm->currentStateTime, 0.5f, 1e-4f);
    }
    {
        Rig<Silent> r(/*autoUpdate=*/false);
        r.h.Step(30);  // the frame does nothing
        EXPECT_EQ(r.fsm->currentStateTime, 0);
        r.fsm->SetStopUpdate(true);  // manual steps are unaffected
        r.fsm->StateMachineUpdate(0.5f);
        EXPECT_FLOAT_EQ(r.fsm->currentStateTime, 0.5f);
    }
}

TEST(CustomFSMManager, BaseClassHandlersAreFoundAndDerivedOnesWin) {
    Rig<DerivedOwner> r;
    r.fsm->StateMachineChange(Phase::Run);
    r.fsm->StateMachineChange(Phase::Done);
    EXPECT_EQ(r.owner->calls, (std::vector<std::string>{"base enter Run", "derived enter Done"}));
}

// Both names are found but have the wrong shape: a plain call without arguments for an enter, and
// an update operation for an exit. They are reported during Initialize, so the objects are built
// by hand here, with the operations registered first. The changes to Run and back still work on
// the no-ops that took their place.
TEST(CustomFSMManager, IncompatibleOperationsAreReportedAndActAsNoOps) {
    engine::Harness h;
    auto* go = engine::GameObject::Create("Controller");
    auto* owner = go->AddComponent<Silent>();
    int plainCalls = 0;
    owner->namedCalls().Register("StateMachineEnter_Run", [&] { ++plainCalls; });
    owner->AddStateUpdate("StateMachineExit_Run", [](float) { return true; });  // wrong shape
    auto* fsm = go->AddComponent<CustomFSMManager>();
    fsm->Initialize<Phase, Silent>(false);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error,
                                 "CustomFSMManager::CreateDelegate method not compatible "
                                 "StateMachineEnter_Run"));
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "not compatible StateMachineExit_Run"));
    fsm->StateMachineChange(Phase::Run);
    fsm->StateMachineChange(Phase::Idle);
    EXPECT_EQ(plainCalls, 0);
    EXPECT_EQ(fsm->state, 0);
}

TEST(CustomFSMManager, AStateThatIsNotAMemberIsLoggedAndIgnored) {
    Rig<Recorder> r;
    r.owner->On("Idle");
    r.fsm->CreateAllDelegates();
    // The value is checked before anything runs. If the exit came first, the owner would have left
    // Idle for a state that is never entered.
    r.fsm->StateMachineChangeValue(7);
    EXPECT_EQ(r.fsm->state, 0);
    EXPECT_TRUE(r.owner->calls.empty());  // not even the exit of the current state
    r.fsm->StateMachineEnterValue(-1);
    EXPECT_EQ(r.fsm->state, 0);
    // One error for 7 and one for -1.
    EXPECT_EQ(r.h.log().Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(r.h.log().Contains("7 is not a state of"));

    // A machine whose current state is not a member (set from outside) skips its updates.
    r.fsm->state = 9;
    r.fsm->StateMachineUpdate(1);
    EXPECT_EQ(r.fsm->currentStateTime, 0);
    EXPECT_TRUE(r.h.log().Contains("StateMachineUpdate: 9 is not a state of"));
}

TEST(FSMMSampleController, WiresItsMachineOnTheFirstFrame) {
    engine::Harness h;
    auto* c = engine::GameObject::Create("Sample")->AddComponent<FSMMSampleController>();
    // The machine is made in the first frame and not when the component is added, so code that
    // uses stateManager has to wait for that frame.
    EXPECT_EQ(c->stateManager, nullptr);
    h.Step();
    ASSERT_NE(c->stateManager, nullptr);
    EXPECT_EQ(c->stateManager->fsmName, "FSMMSampleControllerFSM");
    EXPECT_FALSE(c->stateManager->autoUpdate);
    EXPECT_EQ(c->stateManager->state, 0);
    // Start's update keeps the time; Playing has no handlers, so its time grows.
    c->stateManager->StateMachineUpdate(1);
    EXPECT_EQ(c->stateManager->currentStateTime, 0);
    c->stateManager->StateMachineChange(FSMMSampleController::ControllerState::Playing);
    c->stateManager->StateMachineUpdate(1);
    EXPECT_EQ(c->stateManager->currentStateTime, 1);
}
