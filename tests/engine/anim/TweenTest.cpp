/*
 * Checks tweens by running them for an exact number of frames and comparing the values they wrote.
 * Tweens act either on a Transform or on a local float through a getter and setter pair, and
 * chained calls on the returned handle set ease, delay, loops and callbacks before the first Step.
 * The cases go from single curves through loops, time scale and sequences to killing, destroyed
 * targets and callbacks that throw. Lambdas capture test locals by reference, so a tween must not
 * run on after the locals it writes are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// 60 frames per second; a tween made before the first Step moves from frame 1 on, so after
// Step(n) it has run n/60 s.
class TweenTest : public ::testing::Test {
protected:
    // The time scale outlives a single test. The real-time test leaves it at 2, which would double
    // the pace of whatever test runs next in the same process.
    void TearDown() override { Time::SetTimeScale(1); }
    Harness h;
    Transform* Make(const char* name = "t") { return GameObject::Create(name)->transform(); }
};

// Room for the float error that builds up over many added frame times. Values that must land
// exactly, such as end values, are compared with EXPECT_EQ instead.
constexpr float EPS = 1e-4f;

}  // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the enum by number, so the curves must stay contiguous between Linear and InOutBounce.
    // A curve added outside that range would not be covered here.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(EaseValue(e, 0), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(EaseValue(e, 1), 1) << EaseName(e);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
        // Past the ends the curves hold their end values.
        EXPECT_FLOAT_EQ(EaseValue(e, -3), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(EaseValue(e, 7), 1) << EaseName(e);
    }
    // Expected points worked out by hand: InQuad at 0.5 is 0.5² = 0.25, OutQuad is 1 - 0.5² =
    // 0.75, and InOutQuad at 0.25 is 2 × 0.25² = 0.125. Unset has to give the same value as
    // OutQuad, the default.
    struct Mid {
        Ease e;
        float t, v;
    } mids[] = {{Ease::Linear, 0.5f, 0.5f},    {Ease::InQuad, 0.5f, 0.25f},
                {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InOutQuad, 0.25f, 0.125f},
                {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
                {Ease::InOutSine, 0.5f, 0.5f}, {Ease::Unset, 0.5f, 0.75f}};
    for (auto m : mids) EXPECT_NEAR(EaseValue(m.e, m.t), m.v, 1e-5f) << EaseName(m.e);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before landing
    // An unknown name yields an empty result, not a fallback curve, so callers can tell a typo
    // from a real ease.
    EXPECT_FALSE(EaseFromName("Wobble"));
}

TEST_F(TweenTest, EachKindReachesTheRightValueAtChosenTimes) {
    // One row per kind of tween: make starts it, read fetches the number to compare. The at values
    // are those expected after 15, 30 and 60 frames of a one-second linear tween.
    struct Case {
        const char* name;
        std::function<Tweener(Transform*)> make;
        std::function<float(Transform*)> read;
        float at25, at50, at100;
    };
    // The child starts at local 0 under a parent at x = 20, so the world move runs from 20 to 10
    // and passes 17.5 and 15. Rotations are compared unwrapped: the short way from 350 to 10
    // climbs through 360 to 370, and adding -360 to 90 ends at -270, not back at 90.
    std::vector<Case> cases = {
        {"local move",
         [](Transform* t) {
             return DOLocalMove(t, {4, 8, 0}, 1);
         },
         [](Transform* t) { return t->LocalPosition().y; }, 2, 4, 8},
        {"world move under a moved parent",
         [](Transform* t) {
             return DOMove(t, {10, 0, 0}, 1);
         },
         [](Transform* t) { return t->Position().x; }, 17.5f, 15, 10},
        {"local x only", [](Transform* t) { return DOLocalMoveX(t, -4, 1); },
         [](Transform* t) { return t->LocalPosition().x; }, -1, -2, -4},
        {"uniform scale", [](Transform* t) { return DOScale(t, 3.0f, 1); },
         [](Transform* t) { return t->LocalScale().z; }, 1.5f, 2, 3},
        {"scale y", [](Transform* t) { return DOScaleY(t, 0.0f, 1); },
         [](Transform* t) { return t->LocalScale().y; }, 0.75f, 0.5f, 0},
        {"rotate the short way 350→10",
         [](Transform* t) {
             t->SetLocalRotation(350);
             return DOLocalRotate(t, 10, 1);
         },
         [](Transform* t) { return t->LocalRotation(); }, 355, 360, 370},
        {"full turn beyond 360",
         [](Transform* t) {
             return DOLocalRotate(t, Vector3{0, 0, 360}, 1, RotateMode::FastBeyond360);
         },
         [](Transform* t) { return t->LocalRotation(); }, 90, 180, 360},
        {"added turn",
         [](Transform* t) {
             t->SetLocalRotation(90);
             return DOLocalRotate(t, -360, 1, RotateMode::LocalAxisAdd);
         },
         [](Transform* t) { return t->LocalRotation(); }, 0, -90, -270},
        {"relative move", [](Transform* t) { return DOLocalMoveY(t, 2, 1).SetRelative(); },
         [](Transform* t) { return t->LocalPosition().y; }, 0.5f, 1, 2},
    };
    // A new parent and child for each row keep one case's position, rotation or scale from leaking
    // into the next. The ease is set to linear so that the quarter and half values are plain
    // fractions.
    for (auto& c : cases) {
        auto* parent = Make("parent");
        parent->SetPosition({20, 0, 0});
        auto* t = GameObject::Create(c.name, parent->gameObject())->transform();
        c.make(t).SetEase(Ease::Linear);
        h.Step(15);
        EXPECT_NEAR(c.read(t), c.at25, EPS) << c.name;
        h.Step(15);
        EXPECT_NEAR(c.read(t), c.at50, EPS) << c.name;
        h.Step(30);
        EXPECT_NEAR(c.read(t), c.at100, EPS) << c.name;
        // After its last frame the tween must also be gone from the lookup by target, not merely
        // have stopped moving.
        EXPECT_FALSE(Tweens::IsTweening(t)) << c.name;
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheStartValueIsTakenAfterTheDelay) {
    float v = 0;
    DOFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1);
    h.Step(30);
    EXPECT_NEAR(v, 0.75f, EPS);

    // The delay takes 30 frames and w changes to 6 on the way, at frame 15. At frame 60 the tween
    // is 0.5 s in: 6 + (10 - 6) × 0.5 = 8. Had it read its start when it was made, the result
    // would be 5.
    float w = 0;
    DOFloat([&] { return w; }, [&](float x) { w = x; }, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    h.Step(15);
    EXPECT_EQ(w, 0);  // untouched during the delay
    w = 6;            // moved by someone else before the tween starts
    h.Step(15 + 30);
    EXPECT_NEAR(w, 8, EPS);  // halfway from 6, not from 0
}

TEST_F(TweenTest, AOneSecondTweenEndsOnFrameSixtyAndCallbacksRunInOrder) {
    std::vector<std::string> calls;
    int updates = 0;
    float v = 0;
    auto tw = DOFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1)
                  .OnStart([&] { calls.push_back("start"); })
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { calls.push_back("complete"); })
                  .OnKill([&] { calls.push_back("kill"); });
    // 59/60 s is still short of the end. The next step must finish the tween despite rounding in
    // the summed frame times, or it would run one frame long.
    h.Step(59);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_LT(v, 1);
    h.Step();
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(v, 1);
    // OnUpdate also runs on the finishing frame, hence 60 and not 59. Completion comes before the
    // kill that automatically follows it.
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete", "kill"}));
    // A dead handle ignores everything.
    tw.SetEase(Ease::InBack).Kill(true);
    // If the dead handle still reached its tween, Kill(true) would add to the calls and Restart
    // would pull v back from 1.
    tw.Restart();
    h.Step(5);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, LoopsRestartYoyoIncrementalAndForever) {
    // With a one-second linear tween from 0 to 1, the readings fall on frames 75, 90 and 120. Yoyo
    // is on its way back at 1.25 s, so it reads 0.75, while Incremental goes on from 1 to 1.25. At
    // 2 s a finite Restart rests on its end value 1, but the endless one has already begun its
    // next loop and reads 0.
    struct Case {
        LoopType type;
        int loops;
        float at125, at150, atEnd;  // value after 1.25 s, 1.5 s, 2 s
    } cases[] = {{LoopType::Restart, 2, 0.25f, 0.5f, 1},
                 {LoopType::Yoyo, 2, 0.75f, 0.5f, 0},
                 {LoopType::Incremental, 2, 1.25f, 1.5f, 2},
                 {LoopType::Restart, -1, 0.25f, 0.5f, 0}};
    for (auto c : cases) {
        float v = 0;
        int steps = 0;
        auto tw = DOFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; });
        h.Step(75);
        EXPECT_NEAR(v, c.at125, EPS);
        h.Step(15);
        EXPECT_NEAR(v, c.at150, EPS);
        h.Step(30);
        EXPECT_NEAR(v, c.atEnd, EPS);
        // One step at 1 s and one at 2 s. The last loop of a finite tween counts as a step as
        // well.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(tw.IsActive(), c.loops < 0);
        // The endless tween would go on writing to v and steps, which go out of scope here. For
        // the finished ones this does nothing.
        tw.Kill();
    }
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
    float scaled = 0, real = 0;
    DOFloat([&] { return scaled; }, [&](float x) { scaled = x; }, 1, 1).SetEase(Ease::Linear);
    DOFloat([&] { return real; }, [&](float x) { real = x; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // The two delayed calls add 1 and 10, so the total tells which of them has run: 1 means the
    // real-time one alone, 11 means both, once each.
    int calls = 0;
    DelayedCall(
        0.5f, [&] { ++calls; }, true);
    DelayedCall(0.5f, [&] { calls += 10; });
    Time::SetTimeScale(0);
    h.Step(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(real, 0.5f, EPS);
    EXPECT_EQ(calls, 1);
    // 15 frames are 0.25 s of real time, or 0.5 s at double pace. That brings the scaled tween to
    // its middle and makes the scaled call due.
    Time::SetTimeScale(2);
    h.Step(15);
    EXPECT_NEAR(scaled, 0.5f, EPS);
    EXPECT_EQ(calls, 11);
}

// Even without a delay the callback waits for the next update, so code after DelayedCall can count
// on running before it.
TEST_F(TweenTest, DelayedCallOfZeroRunsOnTheNextFrameNotAtOnce) {
    int calls = 0;
    DelayedCall(0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    h.Step();
    EXPECT_EQ(calls, 1);
    h.Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, SequenceFollowsItsTimeline) {
    auto* t = Make();
    std::vector<std::pair<std::string, int>> marks;  // callback name, frame it ran on
    int frame = 0;
    // Counts up before the frame's own work, so a callback that runs during the first Step sees
    // frame 1.
    h.AddBeforeFrame([&] { ++frame; });
    float f = 0;
    //  0       1        1.5      2.5
    //  [move x ][ pause ][ move x again ]   scale joins the first move; two callbacks
    auto s =
        DOSequence()
            .Append(DOLocalMoveX(t, 1, 1).SetEase(Ease::Linear))
            .Join(DOScale(t, 2.0f, 0.5f).SetEase(Ease::Linear))
            .AppendInterval(0.5f)
            .AppendCallback([&] {
                marks.push_back({"after pause", frame});
            })
            .Append(DOLocalMoveX(t, 3, 1).SetEase(Ease::Linear))
            .Insert(
                0.25f,
                DOFloat([&] { return f; }, [&](float x) { f = x; }, 1, 0.25f).SetEase(Ease::Linear))
            .InsertCallback(0, [&] {
                marks.push_back({"at zero", frame});
            });
    // 1 s move, 0.5 s pause and 1 s move. The joined scale and the inserted float both end at 0.5
    // s, inside the first move, and so add nothing to the length.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    h.Step(15);
    EXPECT_NEAR(t->LocalPosition().x, 0.25f, EPS);
    EXPECT_NEAR(t->LocalScale().x, 1.5f, EPS);
    // The inserted tween starts at 0.25 s, which is this very frame, so it still reads 0. It
    // finishes 15 frames later.
    EXPECT_NEAR(f, 0, EPS);
    h.Step(15);
    EXPECT_NEAR(t->LocalScale().x, 2, EPS);
    EXPECT_NEAR(f, 1, EPS);
    h.Step(45);  // 1.25 s: in the pause
    EXPECT_NEAR(t->LocalPosition().x, 1, EPS);
    h.Step(30);  // 1.75 s: the second move started from where the first ended
    EXPECT_NEAR(t->LocalPosition().x, 1.5f, EPS);
    h.Step(45);
    EXPECT_NEAR(t->LocalPosition().x, 3, EPS);
    EXPECT_FALSE(s.IsActive());
    // The callback at time 0 must not be skipped although the first update already lies past 0.
    // The one after the pause sits at 1.5 s, frame 90.
    EXPECT_EQ(marks,
              (std::vector<std::pair<std::string, int>>{{"at zero", 1}, {"after pause", 90}}));
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackwards) {
    auto* t = Make();
    int zeroCalls = 0;
    // One pass lasts 1 s: x moves in the first half, y in the second.
    auto s = DOSequence()
                 .AppendCallback([&] { ++zeroCalls; })
                 .Append(DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
                 .Append(DOLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear))
                 .SetLoops(2, LoopType::Restart);
    h.Step(75);  // 0.25 s into the second loop: both moves back at the start, x moving again
    EXPECT_NEAR(t->LocalPosition().x, 0.5f, EPS);
    EXPECT_NEAR(t->LocalPosition().y, 0, EPS);
    // The callback at the start of the timeline runs again on each pass, not once for the whole
    // sequence.
    EXPECT_EQ(zeroCalls, 2);
    h.Step(45);
    EXPECT_FALSE(s.IsActive());

    auto* u = Make("u");
    DOSequence()
        .Append(DOLocalMoveX(u, 1, 0.5f).SetEase(Ease::Linear))
        .Append(DOLocalMoveY(u, 1, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    // At 1.25 s the way back has lasted 0.25 s, half of y's move, so y is at 0.5 while x has not
    // begun to return and is still 1.
    h.Step(75);  // backwards: y is undone first
    EXPECT_NEAR(u->LocalPosition().y, 0.5f, EPS);
    EXPECT_NEAR(u->LocalPosition().x, 1, EPS);
    h.Step(45);
    EXPECT_NEAR(u->LocalPosition().x, 0, EPS);
    EXPECT_NEAR(u->LocalPosition().y, 0, EPS);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweensAndCanCompleteThem) {
    auto* a = Make("a");
    auto* b = Make("b");
    int completed = 0;
    DOLocalMoveX(a, 10, 1).OnComplete([&] { ++completed; });
    DOScale(a, 5.0f, 1);
    DOLocalMoveX(b, 10, 1).SetEase(Ease::Linear);
    h.Step(30);
    // Kill returns how many tweens it stopped: here the move and the scale of a. The tween on b
    // must carry on to its end.
    EXPECT_EQ(Tweens::Kill(a), 2);
    float ax = a->LocalPosition().x;
    h.Step(30);
    EXPECT_EQ(a->LocalPosition().x, ax);  // stopped where it was
    EXPECT_NEAR(b->LocalPosition().x, 10, EPS);
    EXPECT_EQ(completed, 0);

    DOLocalMoveX(a, -3, 1).OnComplete([&] { ++completed; });
    h.Step(10);
    // With complete set, the tween jumps to its end value and runs OnComplete within this call; no
    // Step is needed.
    EXPECT_EQ(DOKill(a, /*complete=*/true), 1);
    EXPECT_EQ(a->LocalPosition().x, -3);
    EXPECT_EQ(completed, 1);

    // A sequence holding a tween of the target goes as a whole.
    int later = 0;
    auto s = DOSequence().Append(DOLocalMoveY(a, 1, 1)).AppendCallback([&] { ++later; });
    h.Step(5);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The sequence counts as one. Killing just the inner move would leave its timeline running and
    // the callback would still come at 1 s, which the 90 frames below would show.
    EXPECT_EQ(Tweens::Kill(a), 1);
    EXPECT_FALSE(s.IsActive());
    h.Step(90);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTweensWithoutTouchingIt) {
    auto* t = Make();
    bool killed = false, completed = false;
    auto tw = DOLocalMove(t, {5, 5, 0}, 1).OnKill([&] { killed = true; }).OnComplete([&] {
        completed = true;
    });
    // A sequence whose child dies keeps its timeline (callbacks), but never touches the child.
    auto* u = Make("u");
    int afterward = 0;
    // The callback lies at 0.5 s, after u has been destroyed at frame 10, so it shows that the
    // timeline went on without its child.
    auto s = DOSequence().Append(DOLocalMoveX(u, 3, 0.5f)).AppendCallback([&] { ++afterward; });
    // Shakes read and write their target too.
    auto* v = Make("v");
    DOShakePosition(v, 1, 2.0f);
    h.Step(10);
    Destroy(t->gameObject());
    Destroy(u->gameObject());
    Destroy(v->gameObject());
    h.Step(60);  // freed memory would be touched here under ASan if the tweens went on
    EXPECT_FALSE(tw.IsActive());
    // The tween ends as killed, not as completed: its end value was never reached, and code
    // waiting for OnComplete must not run.
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_EQ(afterward, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, CompleteFromAndGoto) {
    auto* t = Make();
    auto tw = DOLocalMoveX(t, 4, 1).SetAutoKill(false);
    h.Step(3);
    tw.Complete();
    EXPECT_EQ(t->LocalPosition().x, 4);
    EXPECT_TRUE(tw.IsActive());  // auto-kill off: kept for a restart
    tw.Restart();
    h.Step(30);
    EXPECT_NEAR(t->LocalPosition().x, 3, EPS);  // OutQuad at half time
    // Goto writes the value at once, without a Step. OutQuad at 0.25 is 1 - 0.75² = 0.4375, so x
    // is 1.75.
    tw.Goto(0.25f);
    EXPECT_NEAR(t->LocalPosition().x, 4 * EaseValue(Ease::OutQuad, 0.25f), EPS);

    auto* u = Make("u");
    u->SetLocalScale({1, 1, 1});
    // From swaps the ends: the given 0 becomes the start and the scale held until now, 1, becomes
    // the goal.
    DOScale(u, 0.0f, 1).From();
    EXPECT_EQ(u->LocalScale().x, 0);  // jumps to the from value at once
    h.Step(60);
    EXPECT_EQ(u->LocalScale().x, 1);

    float v = 0;
    auto forever = DOFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1).SetLoops(-1);
    forever.Complete();  // no end to jump to
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, ShakesAndPunchesStayInBoundsAndEndAtTheStart) {
    // A fixed seed makes the random shakes the same on each run, so the lower bounds on their size
    // below can't fail by chance.
    Random::InitState(7);
    auto* t = Make();
    t->SetLocalPosition({1, 2, 0});
    DOShakePosition(t, 1, Vector3{0.5f, 0.5f, 0}, 10, 90, true);
    auto* r = Make("r");
    DOShakeRotation(r, 1, Vector3{0, 0, 70}, 10, 90, true);
    auto* s = Make("s");
    DOPunchScale(s, {0.5f, 0.5f, 0.5f}, 0.5f, 10, 0);
    // The minimum starts high and the maxima at 0 so that the first frame replaces them.
    float maxOffset = 0, maxAngle = 0, minScale = 10, maxScale = 0;
    for (int i = 0; i < 59; ++i) {
        h.Step();
        auto p = t->LocalPosition() - Vector3{1, 2, 0};
        maxOffset = std::max(maxOffset, p.Length());
        maxAngle = std::max(maxAngle, std::fabs(r->LocalRotation()));
        // The punch lasts 0.5 s, which is 30 frames. Later frames would just measure the resting
        // scale.
        if (i < 30) {
            minScale = std::min(minScale, s->LocalScale().x);
            maxScale = std::max(maxScale, s->LocalScale().x);
        }
    }
    EXPECT_GT(maxOffset, 0.1f);
    // Each axis may reach 0.5, so the longest offset is the diagonal, 0.5 × √2, with the root
    // rounded up.
    EXPECT_LE(maxOffset, 0.5f * 1.4143f + EPS);
    EXPECT_GT(maxAngle, 20);
    EXPECT_LE(maxAngle, 70 + EPS);
    EXPECT_GE(minScale, 1 - EPS);  // elasticity 0: never below the start
    EXPECT_GT(maxScale, 1.3f);
    h.Step();
    // Compared exactly: the last frame must restore the start values themselves, since a small
    // leftover would add up over repeated shakes.
    EXPECT_EQ(t->LocalPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(r->LocalRotation(), 0);
    EXPECT_EQ(s->LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweenTest, CallbacksMayThrowMakeTweensOrKillThemselves) {
    float v = 0;
    int frames = 0;
    auto tw = DOFloat([&] { return v; }, [&](float x) { v = x; }, 1, 0.5f).OnUpdate([&] {
        if (++frames == 2) throw std::runtime_error("boom");
    });
    int chained = 0;
    // The outer callback makes a new tween while tweens are being updated. The inner one is due at
    // about 0.2 s, well within the 30 frames.
    DelayedCall(0.1f, [&] { DelayedCall(0.1f, [&] { ++chained; }); });
    // Declared first so that the lambda can capture it by reference; by the time OnUpdate runs,
    // the handle has been assigned. It then kills its own tween in the middle of that tween's
    // update.
    Tween self;
    self = DelayedCall(0.2f, [] {}).OnUpdate([&] { self.Kill(); });
    h.Step(30);
    EXPECT_EQ(v, 1);  // kept going after the throw
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(chained, 1);
    EXPECT_FALSE(self.IsActive());

    // Helpers on a null transform hand back an empty handle that ignores everything.
    auto none = DOLocalMove(nullptr, {1, 1, 0}, 1).SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(none.IsActive());
    none.Kill(true);
}
