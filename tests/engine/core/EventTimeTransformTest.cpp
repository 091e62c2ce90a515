/*
 * Checks four separate parts of the engine core: handlers that change an event while it is raised,
 * the frame clock, the transform tree, and seeded random numbers. The time and transform tests
 * each build a Harness, whose manual clock moves 1/60 s per Step, so expected times follow from
 * frame counts and not from how fast the machine runs. The event and random tests need no frames
 * and call their subject directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"

using namespace engine;

TEST(Event, SafeUnderChangesWhileRaising) {
    Event<int> e;
    std::vector<std::string> seen;
    // Declared before the first handler because that handler captures it by reference; it gets its
    // value further down, before the first Raise reads it.
    EventToken second;
    EventToken first = e.Subscribe([&](int v) {
        seen.push_back("first" + std::to_string(v));
        e.Unsubscribe(second);  // removed during the raise: not called now
        // A handler added during a raise waits for the next one, so Raise(1) records only
        // "first1".
        e.Subscribe([&](int w) { seen.push_back("added" + std::to_string(w)); });
    });
    second = e.Subscribe([&](int v) { seen.push_back("second" + std::to_string(v)); });
    e.Raise(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first1"}));
    // Left subscribed, this handler would record "first2" and add yet another handler during the
    // second raise.
    e.Unsubscribe(first);
    seen.clear();
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"added2"}));
}

TEST(Event, ThrowingHandlerIsLoggedAndOthersRun) {
    LogCapture cap;
    Event<> e;
    int ran = 0;
    // The throwing handler is subscribed first, so the counter can reach 1 only if the raise
    // carries on past the exception.
    e.Subscribe([] { throw std::runtime_error("bad handler"); });
    e.Subscribe([&] { ++ran; });
    e.Raise();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "bad handler"));
}

TEST(Time, ManualClockDrivesEveryValue) {
    Harness h;
    h.Step(60);
    EXPECT_EQ(Time::frameCount(), 60u);
    EXPECT_NEAR(Time::time(), 1.0, 1e-5);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-6);
    Time::SetTimeScale(0.5f);
    // At half scale these 60 frames add 0.5 s of game time, 1.0 + 60/60 * 0.5 = 1.5, while the
    // unscaled and real times gain the full second.
    h.Step(60);
    EXPECT_NEAR(Time::time(), 1.5, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-4);
    // A long hitch moves game time by at most a third of a second.
    Time::SetTimeScale(1);
    h.clock().Advance(5.0);
    h.Step();
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-5);
}

TEST(Transform, WorldValuesAndReparenting) {
    Harness h;
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 1});
    parent->transform()->SetLocalRotation(90);
    auto* child = GameObject::Create("c", parent);
    child->transform()->SetLocalPosition({1, 0, 0});
    Vector3 wp = child->transform()->Position();
    EXPECT_NEAR(wp.x, 10, 1e-5);  // (1,0) scaled by 2, rotated 90° -> (0,2)
    EXPECT_NEAR(wp.y, 2, 1e-5);
    EXPECT_NEAR(child->transform()->LossyScale().x, 2, 1e-6);
    // The world offset from the parent is (2, 2); turned back by 90° it is (2, -2), and divided by
    // the scale of 2 it gives the local position (1, -1).
    child->transform()->SetPosition({12, 2, 0});
    EXPECT_NEAR(child->transform()->LocalPosition().y, -1, 1e-5);
    // Re-parent keeping the world position, then keeping the local one.
    auto* other = GameObject::Create("o");
    child->transform()->SetParent(other->transform(), true);
    EXPECT_NEAR(child->transform()->Position().x, 12, 1e-4);
    EXPECT_NEAR(child->transform()->LossyScale().x, 2, 1e-5);
    // With false the local values stay as they are, so the local scale is still the 2 it took on
    // under the unscaled "o".
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(child->transform()->LocalScale().x, 2, 1e-5);
    EXPECT_EQ(parent->transform()->ChildCount(), 1);
    EXPECT_EQ(other->transform()->ChildCount(), 0);
    // Sibling order, among children and among roots.
    auto* second = GameObject::Create("second", parent);
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->transform()->GetChild(0), second->transform());
    parent->transform()->SetAsLastSibling();
    EXPECT_EQ(h.world().Roots().back(), parent);
    parent->transform()->SetSiblingIndex(0);
    EXPECT_EQ(h.world().Roots().front(), parent);
    // No cycles.
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->Parent(), nullptr);
}

TEST(Random, SeededIsRepeatableAndRangesHold) {
    Random::InitState(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 4));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 4), a[static_cast<size_t>(i)]);
    for (int i = 0; i < 1000; ++i) {
        // The int overload leaves out its upper bound, while the float one may return it. An empty
        // int range, as in Range(3, 3), gives its lower bound.
        int v = Random::Range(0, 4);
        ASSERT_TRUE(v >= 0 && v < 4);
        float f = Random::Range(1.5f, 2.5f);
        ASSERT_TRUE(f >= 1.5f && f <= 2.5f);
    }
    EXPECT_EQ(Random::Range(3, 3), 3);
}
