/*
 * Plays particle systems and sprite tweens inside a test harness and checks counts, state flags,
 * drawn quads and colours after a known number of frames at 60 per second. The particle tests
 * build their system through one helper that emits nothing by itself except a burst at time 0,
 * then adjust the public fields before calling Play. The drawing test reads back the quads that
 * the null renderer recorded.
 */
#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SpriteTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
// Play must be called by the test, since playOnAwake is off. With the rate at 0, the count after
// Play is exactly the burst's.
ParticleSystem* Burst(int count, bool loop = false) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = loop;
    ps->duration = 0.5f;
    ps->rateOverTime = 0;
    ps->bursts = {{0, count}};
    return ps;
}
}  // namespace

TEST(ParticleSystem, ABurstLivesItsLifetimeThenTheSystemStops) {
    Harness h;
    Random::InitState(3);
    auto* ps = Burst(20);
    ps->startLifetimeMin = ps->startLifetimeMax = 1;
    ps->gravityModifier = 1;
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 20);
    h.Step(30);
    EXPECT_EQ(ps->particleCount(), 20);
    for (const auto& p : ps->particles()) EXPECT_LT(p.velocity.y, 2);  // gravity pulls them down
    EXPECT_FALSE(ps->isEmitting());  // the half-second cycle is over
    EXPECT_TRUE(ps->isPlaying());    // but its particles live on
    // Frame 61 in all, one past the one-second lifetime, so rounding in the summed frame times
    // can't leave a particle alive.
    h.Step(31);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    ps->Play();  // a stopped system plays again from the start
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST(ParticleSystem, RateEmitsOverTimeUpToTheCapAndStopOrClearEndIt) {
    Harness h;
    auto* ps = Burst(0, /*loop=*/true);
    ps->bursts.clear();
    ps->rateOverTime = 30;
    ps->startLifetimeMin = ps->startLifetimeMax = 10;
    ps->Play();
    h.Step(60);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // Another second at 30 per second would make about 60, so a count of exactly 40 shows the cap
    // at work. The ten-second lifetime rules out deaths as the cause.
    ps->maxParticles = 40;
    h.Step(60);
    EXPECT_EQ(ps->particleCount(), 40);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    h.Step(5);
    EXPECT_EQ(ps->particleCount(), 40);  // the living ones stay
    ps->Stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Clear();
    EXPECT_TRUE(ps->isStopped());
}

TEST(ParticleSystem, DrawsFadingQuadsThroughTheCamera) {
    Harness h;
    auto* r = InstallNullRenderer(h, 540, 960);
    r->SetRecording(true);
    GameObject::Create("Camera")->AddComponent<Camera>();
    auto* ps = Burst(3);
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = 1;  // one world unit: 96 px at 5 units half-height
    ps->Play();
    h.Step(30);
    // Three particles are drawn on each of 30 frames, yet three records are expected: the
    // recording holds one frame's quads, not the whole run.
    ASSERT_EQ(r->records().size(), 3u);
    const auto& q = r->records()[0].quad;
    EXPECT_FLOAT_EQ(q.size.x, 96);
    EXPECT_NEAR(q.position.x, 270, 1e-3f);
    EXPECT_NEAR(q.color.a, 0.5f, 0.02f);  // half its life gone
}

TEST(SpriteTweens, FadeAndColourASpriteUntilItIsDestroyed) {
    Harness h;
    auto* sr = GameObject::Create("Singer")->AddComponent<SpriteRenderer>();
    DOFade(sr, 0, 1).SetEase(Ease::Linear);
    // Both tweens write the same colour, the fade its alpha and this one its red, green and blue.
    // Halfway from 1 to 0.5, red is 0.75.
    DOColor(sr, Color{0.5f, 0.5f, 0.5f, 1}, 1).SetEase(Ease::Linear);
    h.Step(30);
    EXPECT_NEAR(sr->color.r, 0.75f, 1e-3f);
    Destroy(sr->gameObject());
    h.Step(40);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}
