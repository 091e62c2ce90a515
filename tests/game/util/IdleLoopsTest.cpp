/*
 * Runs the idle-motion components under a test harness and checks the transform they move after a
 * known stretch of time. Each test makes its harness first, then the objects, then advances frames
 * and compares positions, scales or angles with values worked out from the settings. Nothing is
 * shared between tests.
 */
#include "game/util/IdleLoops.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"
#include "game/util/MovingLoop.h"

using namespace brindle;
using engine::Vector3;

TEST(IdleLoopsTest, MovingLoopsSwayWithinTheirRange) {
    engine::Harness h;
    // A fixed seed makes random choices repeat from run to run. The direction of the sway may
    // still be either way, so the last check looks only at the size of the speed.
    engine::Random::InitState(11);
    auto* world = engine::GameObject::Create("Cloud");
    world->transform()->SetPosition({0, 7, 1});
    auto* loop = world->AddComponent<MovingLoop>();
    auto* ui = engine::GameObject::Create("Badge")->ReplaceTransform<engine::RectTransform>();
    ui->SetAnchoredPosition({0, 30});
    auto* uiLoop = ui->gameObject()->AddComponent<MovingLopUI>();
    uiLoop->range = 40;
    // Both bounds start far outside the range, so the first sample replaces them. The 400 frames
    // of 1/60 s cover about 6.7 s, enough to come near both ends.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 400; ++i) {
        h.Step();
        float x = world->transform()->Position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        EXPECT_FLOAT_EQ(x, loop->XAt(engine::Time::time()));
        EXPECT_LE(std::fabs(ui->anchoredPosition().x), 40.0f + 1e-3f);
    }
    EXPECT_LT(lo, -2.9f);
    EXPECT_GT(hi, 2.9f);
    EXPECT_EQ(world->transform()->Position().y, 7) << "y and z kept";
    EXPECT_EQ(ui->anchoredPosition().y, 30);
    EXPECT_EQ(std::fabs(loop->speed), 2.0f);
}

TEST(IdleLoopsTest, TheBeatPulseGrowsAndComesBackFlat) {
    engine::Harness h;
    auto* go = engine::GameObject::Create("Speaker");
    go->transform()->SetLocalScale({1, 1, 1});
    auto* pulse = go->AddComponent<ImageScaleTick>();
    pulse->scale = {1.5f, 1.5f};
    pulse->time = 0.25f;
    h.Step();
    UITick* tick = pulse;
    tick->Tick(120);
    // The pulse scale has two components, so z reads 0 here although it was set to 1.
    EXPECT_EQ(go->transform()->LocalScale(), (Vector3{1, 1, 0}));
    h.StepSeconds(0.25);
    EXPECT_NEAR(go->transform()->LocalScale().x, 1.5f, 1e-4);
    tick->Tick(120);  // the next beat starts from rest again
    EXPECT_EQ(go->transform()->LocalScale(), (Vector3{1, 1, 0}));
    // Growing and shrinking take 0.25 s each; the extra 0.05 s makes sure the pulse is over.
    h.StepSeconds(0.55);
    EXPECT_EQ(go->transform()->LocalScale(), (Vector3{1, 1, 0}));
}

TEST(IdleLoopsTest, TurnsBreathesAndShakesOnTheirOwn) {
    engine::Harness h;
    auto* spin = engine::GameObject::Create("Spinner");
    spin->AddComponent<RotationLoop>()->timePerLoop = 2;
    auto* breathe = engine::GameObject::Create("Button");
    auto* s = breathe->AddComponent<ScaleInOut>();
    s->time = 0.5f;
    // One breath is 0.5 s out, 0.5 s back and 1 s of rest. The checks at 1 s, 1.5 s and 2.25 s
    // therefore meet its end, its rest and the next breath.
    s->delayTime = 1;
    auto* shaky = engine::GameObject::Create("Gift")->AddComponent<ShakeRandom>();
    h.Step();
    h.StepSeconds(1);
    EXPECT_NEAR(spin->transform()->LocalRotation(), 180, 2);
    EXPECT_NEAR(breathe->transform()->LocalScale().x, 1.0f, 0.01f) << "grown and shrunk back";
    h.StepSeconds(0.5);
    EXPECT_NEAR(breathe->transform()->LocalScale().x, 1.0f, 1e-4) << "resting";
    h.StepSeconds(0.75);  // 0.25 s into the next breath
    EXPECT_GT(breathe->transform()->LocalScale().x, 1.0f);
    EXPECT_GE(shaky->waitSeconds(), 3.0f);
    EXPECT_LE(shaky->waitSeconds(), 6.0f);
}
