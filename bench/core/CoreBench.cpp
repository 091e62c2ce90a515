// Engine core costs: routines waiting on time, and building a scene.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {
struct Host : Component {};
// Of the three component types that fill the scenes, this one alone overrides Update, so 2,000
// objects mean 2,000 of these counter updates a frame.
struct A : Component {
    int n = 0;
    void Update() override { ++n; }
};
struct B : Component {};
struct C : Component {
    void Awake() override {}
};

// Never returns: after each wait it starts another, so the number of live routines stays the same
// however many frames are timed.
Routine Sleeper(float seconds) {
    for (;;) co_await WaitForSeconds(seconds);
}
}  // namespace

// 10,000 live routines waiting on time: the cost of one frame's routine pass.
static void BM_RoutinesWaitingOnTime(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // The waits run from 0.5 s to just under 1.5 s in 0.0001 s steps, so wake-ups are spread out:
    // a 1/60 s frame spans about 167 of those steps, and most routines are still waiting in the
    // first passes.
    for (int i = 0; i < 10000; ++i)
        host->StartCoroutine(Sleeper(0.5f + 0.0001f * static_cast<float>(i)));
    for (auto _ : state) {
        // Routines resume on the current time first; the clock then moves on 1/60 s and BeginFrame
        // takes its new reading for the next pass. Without both steps no wait would ever come due.
        h.engine().routines().ResumeFrame();
        h.clock().Advance(1.0 / 60);
        Time::BeginFrame(h.clock().Now());
    }
    state.counters["routines"] = static_cast<double>(h.engine().routines().Count());
}
BENCHMARK(BM_RoutinesWaitingOnTime)->Unit(benchmark::kMillisecond);

// Loading a scene of 2,000 objects with 3 components each (destroying the previous one).
static void BM_SceneLoad2000Objects(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    SceneManager::Register("Big", [] {
        auto* root = GameObject::Create("root");
        for (int i = 0; i < 2000; ++i) {
            auto* go = GameObject::Create("o", root);
            go->AddComponent<A>();
            go->AddComponent<B>();
            go->AddComponent<C>();
        }
    });
    for (auto _ : state) {
        // The request and its processing are timed together, so an iteration covers the builder's
        // whole run.
        SceneManager::LoadScene("Big");
        SceneManager::ProcessPendingLoad();
    }
    state.counters["objects"] = static_cast<double>(h.world().ObjectCount());
}
BENCHMARK(BM_SceneLoad2000Objects)->Unit(benchmark::kMillisecond);

// One frame of updates over that scene.
static void BM_Frame6000Components(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    // These objects are built once, outside the timed loop, and without a common parent.
    for (int i = 0; i < 2000; ++i) {
        auto* go = GameObject::Create("o");
        go->AddComponent<A>();
        go->AddComponent<B>();
        go->AddComponent<C>();
    }
    for (auto _ : state) h.Step();
}
BENCHMARK(BM_Frame6000Components)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
