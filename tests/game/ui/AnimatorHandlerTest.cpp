/*
 * Drives an AnimatorHandler through a small controller parsed from JSON and checks how end events,
 * end actions and the animator's enabled state hang together. The fixture puts an Animator with
 * its controller and the handler on one object; tests then play states and step the harness in
 * frames of 1/60 s, so event times in the controller turn into frame counts. An end event runs the
 * end action left by the last play, and with the argument 0 on a one-shot it also starts a routine
 * that switches the animator off after the state's last frame. Message checks read the harness
 * log, which is cleared where an older entry could satisfy them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"
#include "game/ui/AnimatorHandler.h"

using brindle::AnimatorHandler;
using engine::LogLevel;

namespace {

// Idle loops; Show is a one-shot that says "NEXT" (and "next") on the way and ends with
// OnAnimationEnd(0); Twice ends twice with 1; Spin loops and ends every loop with 0.
constexpr const char* CONTROLLER = R"({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"name": "idle", "length": 1, "loop": true}},
    {"name": "Show", "clip": {"name": "show", "length": 0.5, "events": [
        {"time": 0.2, "function": "OnAnimationUpdate", "string": "NEXT"},
        {"time": 0.25, "function": "OnAnimationUpdate", "string": "next"},
        {"time": 0.5, "function": "OnAnimationEnd", "int": 0}]}},
    {"name": "Twice", "clip": {"name": "twice", "length": 0.5, "events": [
        {"time": 0.2, "function": "OnAnimationEnd", "int": 1},
        {"time": 0.4, "function": "OnAnimationEnd", "int": 1}]}},
    {"name": "Spin", "loop": true, "clip": {"name": "spin", "length": 0.5, "events": [
        {"time": 0.5, "function": "OnAnimationEnd", "int": 0}]}}
  ],
  "transitions": [{"from": "*", "to": "Show", "conditions": [{"parameter": "Go"}]}]
})";

class AnimatorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = engine::GameObject::Create("Panel");
        animator = go->AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Parse(CONTROLLER, "", "test"));
        handler = go->AddComponent<AnimatorHandler>();
    }
    // Builds by hand the event a clip would deliver, so SetActive can be called directly with no
    // state playing. Only the name and the string are filled in.
    engine::AnimationEvent Param(const std::string& text) {
        engine::AnimationEvent e;
        e.functionName = "SetActive";
        e.stringParameter = text;
        return e;
    }
    // The harness is a member, so it exists before SetUp creates objects. The pointers below are
    // borrowed: nothing in the fixture deletes what they point to.
    engine::Harness h;
    engine::GameObject* go = nullptr;
    engine::Animator* animator = nullptr;
    AnimatorHandler* handler = nullptr;
};

}  // namespace

TEST_F(AnimatorHandlerTest,
       AOneShotRunsItsEndActionOnceAndSwitchesTheAnimatorOffAfterItsLastFrame) {
    int ends = 0;
    handler->Play("Show", [&] { ++ends; });
    EXPECT_TRUE(handler->IsPlaying("Show"));
    // 29 frames are 0.483 s, just short of the end event at 0.5 s, so the action must still be
    // waiting.
    h.Step(29);
    EXPECT_EQ(ends, 0);
    h.Step();  // 0.5 s: the end event, and the switch-off at the end of this frame
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(handler->isCallbacked());
    EXPECT_FALSE(animator->enabled());
    // IsPlaying turns false at the end of the state, while IsCurrentAnimation still names the
    // state the animator stopped on.
    EXPECT_FALSE(handler->IsPlaying("Show"));
    EXPECT_TRUE(handler->IsCurrentAnimation("Show"));
    // Another half second with the animator off: the action was used up and must not run again.
    h.Step(30);
    EXPECT_EQ(ends, 1);

    // A new play switches it on again.
    handler->Play("Twice");
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(handler->IsCurrentAnimation("Twice"));
}

// Twice sends its end event at 0.2 s and 0.4 s. The first uses up the end action, so the second
// finds nothing to run. Because the argument is 1 and not 0, no switch-off routine starts, even
// though the clip is over after 30 of the 60 frames.
TEST_F(AnimatorHandlerTest, TwoEndEventsRunTheEndActionOnceAndEndWithOneLeavesTheAnimatorOn) {
    int ends = 0;
    handler->Play("Twice", [&] { ++ends; });
    h.Step(60);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(handler->hasDisableAnimatorJob());
}

TEST_F(AnimatorHandlerTest, PlayWithNextOnlyAnswersNextInCapitals) {
    int next = 0, ends = 0;
    handler->PlayWithNext(
        "Show", [&] { ++next; }, [&] { ++ends; });
    h.Step(13);  // 0.2167 s: past "NEXT"
    EXPECT_EQ(next, 1);
    // 16 frames are 0.267 s, past the lower-case event at 0.25 s.
    h.Step(3);  // past "next": ignored
    EXPECT_EQ(next, 1);
    h.Step(20);
    EXPECT_EQ(ends, 1);

    std::string seen;
    // This overload hands the event's own string to the action, so both spellings arrive, in time
    // order. The test for capitals belongs to PlayWithNext.
    handler->Play(
        "Show", [&](const std::string& e) { seen += e + ";"; }, nullptr);
    h.Step(30);
    EXPECT_EQ(seen, "NEXT;next;");
}

// The flag true makes the play a forced one, and from then on the handler refuses plays, whether
// they carry an end action or an explicit false. A refused play leaves nothing behind: Twice's end
// events fall within the 60 frames and would run the refused action if it had been stored.
TEST_F(AnimatorHandlerTest, AfterAForcedPlayEveryLaterPlayIsRefusedAndLogged) {
    handler->Play("Twice", true);
    EXPECT_TRUE(handler->isForcePlayMode());
    int refusedEnds = 0;
    handler->Play("Show", [&] { ++refusedEnds; });
    handler->Play("Spin", false);
    EXPECT_TRUE(handler->IsCurrentAnimation("Twice"));
    EXPECT_TRUE(h.log().Contains(
        "_isForcePlayMode is true animationName = Show @ Panel Play calls are ignored."));
    h.Step(60);
    EXPECT_EQ(refusedEnds, 0);
    EXPECT_EQ(handler->animationName(), "Twice");
}

TEST_F(AnimatorHandlerTest, AReplacedPlayWhoseEndHasNotRunIsWarnedAndDropped) {
    int first = 0, second = 0;
    handler->Play("Show", [&] { ++first; });
    // Five frames are 0.083 s, long before Show's end event, so its action is still pending when
    // Twice replaces it. The pending action is dropped, neither run early nor carried over.
    h.Step(5);
    handler->Play("Twice", [&] { ++second; });
    EXPECT_TRUE(
        h.log().Contains(LogLevel::Warning, "previous callback is not called yet. @ Panel"));
    h.Step(60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // A play after an end action that did run is not warned about.
    h.log().Clear();
    // The earlier warning has the same text, so without the cleared log the check below would
    // match the old entry.
    handler->Play("Twice");
    EXPECT_FALSE(h.log().Contains("previous callback"));
}

// What decides is the state the animator is in, not the one asked for: Show is a one-shot, yet the
// call does nothing while Idle loops. Once the one-shot Twice is current, the same call jumps to
// Show's end.
TEST_F(AnimatorHandlerTest, MoveToLastFrameSkipsLoopingStates) {
    handler->MoveToLastFrame("Show");  // Idle loops: nothing happens
    EXPECT_TRUE(handler->IsCurrentAnimation("Idle"));
    handler->MoveToLastFrameOfPrevAnimation();  // no play yet: nothing
    EXPECT_TRUE(handler->IsCurrentAnimation("Idle"));

    handler->Play("Twice");
    handler->MoveToLastFrame("Show");
    EXPECT_TRUE(handler->IsCurrentAnimation("Show"));
    EXPECT_FALSE(handler->IsPlaying("Show"));  // at its end
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1);
    animator->SetEnabled(false);
    // The previous animation is the last name given to Play. That is Twice, since Show was reached
    // by a move and not by a play.
    handler->MoveToLastFrameOfPrevAnimation();  // "Twice", switching the animator on
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(handler->IsCurrentAnimation("Twice"));
}

// The parameter is split at commas into Key:Value pieces, and blanks around key and value are
// dropped. When a key comes twice the last one wins, so "Active:True,Active:False" deactivates. A
// piece with two colons is not a pair, which leaves the key missing, and the value is matched with
// its capitals, so "true" is an error.
TEST_F(AnimatorHandlerTest, SetActiveReadsItsKeyValueParameter) {
    struct Case {
        const char* text;
        bool activeAfter;
        // Null means the row must log neither a warning nor an error; its level is then not read.
        const char* logged;
        LogLevel level;
    } cases[] = {
        {"", true, "Key:Active is not found", LogLevel::Warning},
        {"Active:true", true, "SetActive string parameter must be Active:True or Active:False",
         LogLevel::Error},
        {" Active : False ", false, nullptr, LogLevel::Info},
        {"Active:True,Active:False", false, nullptr, LogLevel::Info},
        {"Active:False:x", true, "Key:Active is not found", LogLevel::Warning},
        {"Speed:2", true, "Key:Active is not found", LogLevel::Warning},
    };
    for (const auto& c : cases) {
        // Each row starts from an active object, so a row that expects true also shows that a
        // faulty parameter changes nothing.
        go->SetActive(true);
        h.log().Clear();
        handler->SetActive(Param(c.text));
        EXPECT_EQ(go->activeSelf(), c.activeAfter) << "'" << c.text << "'";
        if (c.logged)
            EXPECT_TRUE(h.log().Contains(c.level, c.logged)) << "'" << c.text << "'";
        else
            EXPECT_EQ(h.log().Count(LogLevel::Warning) + h.log().Count(LogLevel::Error), 0);
    }
    // The empty text is one empty piece: its format warning comes first.
    h.log().Clear();
    handler->SetActive(Param(""));
    auto entries = h.log().Entries();
    // Ends the test on a wrong count, because the checks below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message,
              "Invalid format error: . Correct format is 'Key:Value,Key:Value,...'");
    EXPECT_EQ(entries[1].message, "Key:Active is not found");
}

TEST_F(AnimatorHandlerTest, ThePendingSwitchOffEndsWhenTheStateMovesOnOrIsReenabled) {
    handler->Play("Show");
    h.Step(30);
    EXPECT_FALSE(animator->enabled());

    // The state changed before its last frame: the routine leaves the animator on.
    handler->Play("Show");
    h.Step(29);
    handler->OnAnimationEnd(0);  // an early end event starts a switch-off routine
    EXPECT_TRUE(handler->hasDisableAnimatorJob());
    // This goes past the handler straight to the animator, so the current state is no longer the
    // one the routine was started for. The routine notices within the two frames and ends without
    // switching off.
    animator->Play("Spin", 0, 0);
    h.Step(2);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(handler->hasDisableAnimatorJob());

    // A looping state never starts one.
    h.Step(60);
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(handler->hasDisableAnimatorJob());

    // Enabling through the class-wide call cancels a pending one.
    handler->Play("Show");
    h.Step(29);
    handler->OnAnimationEnd(0);
    // Puts Show at normalized time 1, the point the routine waits for, so a routine left alive
    // would switch the animator off in the steps below.
    animator->Play("Show", 0, 1);  // at its end: the routine would switch off this frame
    // The call is given only the animator, yet it must also reach the routine held by the handler
    // on the same object; otherwise the animator would go off again a frame later.
    AnimatorHandler::EnableAnimator(animator, true);
    EXPECT_FALSE(handler->hasDisableAnimatorJob());
    h.Step(5);
    EXPECT_TRUE(animator->enabled());
}

TEST_F(AnimatorHandlerTest, TriggersClassWidePlayQueriesAndHooks) {
    animator->SetEnabled(false);
    // A disabled animator takes no transitions, so SetTrigger has to switch it on too. The
    // transition from any state to Show is then taken in the next frame.
    handler->SetTrigger("Go");
    EXPECT_TRUE(animator->enabled());
    h.Step();
    EXPECT_TRUE(handler->IsCurrentAnimation("Show"));

    AnimatorHandler::Play(animator, "Spin");
    EXPECT_TRUE(handler->IsPlayingLoop("Spin"));
    EXPECT_FALSE(handler->IsPlayingLoop("Show"));
    EXPECT_TRUE(handler->HasState("Twice"));
    EXPECT_FALSE(handler->HasState("Nope"));
    AnimatorHandler::Play(nullptr, "Spin");  // no animator: nothing

    handler->PlayJingle("win");
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, "[PlayJingle] jingleName = win"));
    handler->Destroy();
    h.Step();
    EXPECT_EQ(engine::World::Current().Find("Panel"), nullptr);
}

// A plain TEST, since the fixture would add an Animator; it builds its own harness before the
// first object. Several calls miss the animator but the warning comes once. Play still stores its
// end action, which is why the end event sent by hand can run it.
TEST(AnimatorHandlerAlone, WithoutAnAnimatorItWarnsOnceAndDoesNothing) {
    engine::Harness h;
    auto* handler = engine::GameObject::Create("Bare")->AddComponent<AnimatorHandler>();
    int ends = 0;
    handler->Play("Show", [&] { ++ends; });
    handler->SetTrigger("Go");
    EXPECT_FALSE(handler->IsPlaying("Show"));
    handler->OnAnimationEnd(0);  // an end event still runs the end action
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 1);
}
