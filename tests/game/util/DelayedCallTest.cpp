/*
 * Checks that an action can be run after a delay in game time, either as a coroutine on a
 * component of the caller's or on the shared DelayedCallRunner. The difference is lifetime: the
 * first ends with its component, the second carries on across a scene load. Frames are stepped by
 * hand, so the exact frame can be checked.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "game/util/DelayedCall.h"

using brindle::DelayedCall;
using brindle::DelayedCallRunner;

namespace {
// A bare component, needed because a coroutine has to be started on one.
struct Host : engine::Component {};
}  // namespace

// At 60 frames per second frame n ends at n/60 s: the frame on which the action ran.
TEST(DelayedCall, RunsAfterGameSecondsNeverAtOnce) {
    struct Case {
        float delay;
        float timeScale;
        uint64_t expectFrame;
    };
    // Half a second at 60 frames per second is 30 frames. At half time scale each frame adds 1/120
    // s of game time, so the same delay takes 60.
    const Case cases[] = {
        {0.0f, 1.0f, 1},   // zero: next routine pass
        {-1.0f, 1.0f, 1},  // negative: the same
        {0.5f, 1.0f, 30},
        {0.5f, 0.5f, 60},  // follows the time scale
    };
    for (const auto& c : cases) {
        // A new harness for each case starts the frame count again, so ranAt can be compared
        // directly.
        engine::Harness h;
        engine::Time::SetTimeScale(c.timeScale);
        auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
        uint64_t ranAt = 0;
        host->StartCoroutine(DelayedCall::playFunctionAfterTime(
            c.delay, [&] { ranAt = engine::Time::frameCount(); }));
        EXPECT_EQ(ranAt, 0u) << "delay " << c.delay;
        // The five extra frames let a late run still record its frame, so a failure shows when it
        // ran.
        h.Step(static_cast<int>(c.expectFrame) + 5);
        EXPECT_EQ(ranAt, c.expectFrame) << "delay " << c.delay << " scale " << c.timeScale;
        engine::Time::SetTimeScale(1);
    }
}

TEST(DelayedCall, EndsWithItsComponentAndSkipsAnEmptyAction) {
    engine::Harness h;
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    bool ran = false;
    host->StartCoroutine(DelayedCall::playFunctionAfterTime(0.2f, [&] { ran = true; }));
    host->StartCoroutine(DelayedCall::playFunctionAfterTime(0.0f, nullptr));
    // Two frames are about 0.03 s, well short of the 0.2 s delay, so the action is still waiting
    // when its object is destroyed. The empty action has had its turn by then.
    h.Step(2);
    engine::Destroy(host->gameObject());
    h.StepSeconds(0.5);
    EXPECT_FALSE(ran);
}

TEST(DelayedCallRunner, RunsOnTheSharedObjectAcrossASceneLoad) {
    engine::Harness h;
    engine::SceneManager::Register("Next", [] {});
    int runs = 0;
    DelayedCallRunner* runner = DelayedCallRunner::Instance();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->gameObject()->name(), "DelayedCallRunner");
    // Started before the scene load and due after 0.25 s: the first 0.1 s is too early, and 0.2 s
    // more takes it past the delay.
    runner->PlayAfterTime(0.25f, [&] { ++runs; });
    h.LoadScene("Next");
    h.StepSeconds(0.1);
    EXPECT_EQ(runs, 0);
    h.StepSeconds(0.2);
    EXPECT_EQ(runs, 1);
    // The same pointer as before the load shows that the runner was kept, not made again.
    EXPECT_EQ(DelayedCallRunner::Instance(), runner);
}
