// How far from the truth a key press between two frames is judged: the session judging at the
// moment of the key's event (now) against judging at the frame that handles it (before). For
// each of 240 tiles a key goes down exactly when the tile's bottom meets the line, at a random
// moment within a frame (seeded), through the real path: scripted key event -> lane keys ->
// injected touch -> judgement. The judged error is the tile's distance from the line it was
// judged against, in milliseconds of fall.
//   at_event=1   mean absolute error, target ≤ 0.5 ms
//   at_event=0   the frame-time judgement: about half a frame, ≈ 8 ms at 60 fps
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "game/session/gameplay/LaneKeys.h"
#include "tests/game/session/gameplay/SessionRig.h"

namespace {

using brindle::test::SessionRig;

constexpr int TILES = 240;
const engine::KeyCode kLaneKeys[4] = {engine::KeyCode::D, engine::KeyCode::F, engine::KeyCode::J,
                                      engine::KeyCode::K};

// Mean absolute judged error (ms) of TILES presses, judging at the event or at the frame.
double JudgedError(bool atEvent, double* maxOut) {
    SessionRig rig;
    brindle::LaneKeys::Install();
    rig.gc->judgeAtEventTime = atEvent;
    rig.Play();
    rig.h.Step(3);
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> within(0.0f, 8.0f / 60.0f);  // a frame's fall
    double sum = 0, max = 0;
    for (int i = 0; i < TILES; ++i) {
        const int lane = i % 4;
        const float above = within(rng);
        rig.TileAt(lane, above);
        const double crossing = engine::Time::unscaledTimeAsDouble() + above / 8.0;
        rig.in.PressKeyAt(crossing, kLaneKeys[lane]);
        rig.in.ReleaseKeyAt(crossing + 0.04, kLaneKeys[lane]);
        rig.h.StepSeconds(0.1);
        const double e = std::fabs(rig.gc->tileHits.back().errorMs);
        sum += e;
        max = std::max(max, e);
    }
    if (maxOut) *maxOut = max;
    return sum / TILES;
}

void BM_SubFrameKeyJudgement(benchmark::State& state) {
    const bool atEvent = state.range(0) != 0;
    double mae = 0, max = 0;
    for (auto _ : state) mae = JudgedError(atEvent, &max);
    state.counters["mae_ms"] = mae;
    state.counters["max_ms"] = max;
    std::fprintf(stderr, "judged at the %s: mean absolute error %.3f ms, worst %.3f ms (%d keys)\n",
                 atEvent ? "key's moment" : "frame", mae, max, TILES);
}
BENCHMARK(BM_SubFrameKeyJudgement)
    ->ArgName("at_event")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
