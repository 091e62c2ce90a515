// One frame of the session's logic with 200 live tiles: the loop step (clocks, the spawner's
// check, moving the container, the touch step with a finger held on a lane), every tile's
// marker tests and the rest of the engine's frame, on the harness clock with no renderer.
// Target: 0.25 ms a frame.
#include <benchmark/benchmark.h>

#include "tests/game/session/gameplay/SessionRig.h"

namespace {

using brindle::test::ChartText;
using brindle::test::SessionRig;

void BM_SessionFrame200Tiles(benchmark::State& state) {
    SessionRig rig(ChartText({{{1000, 0.1f, 0, true}}}));
    rig.mc->currentSong->timeEnd = 5000;  // never ends here
    rig.Play();
    const int tiles = static_cast<int>(state.range(0));
    // Tiles between just over the line and the top of the screen, every lane and both sides,
    // a third of them long.
    for (int i = 0; i < tiles; ++i) {
        const int lane = i % 4;
        const float above = 1.2f + 7.0f * static_cast<float>(i) / static_cast<float>(tiles);
        rig.TileAt(lane, above, i % 3 == 0 ? 0.6f : 0.1f, i % 2 == 0);
    }
    rig.in.PressFingerNext(0, rig.LaneAt(0, 0));
    rig.h.Step();
    const float step = rig.gc->boxSpeed / 60.0f;
    brindle::GameController::notDie = true;  // the held finger's lane misses; play goes on
    std::vector<brindle::BoxBase*> live = rig.gc->TilesInUse();
    for (auto _ : state) {
        rig.h.Step();
        // Lift the tiles back by the frame's fall, so every frame sees the same 200 (this
        // costs a little and is counted in).
        for (brindle::BoxBase* t : live) {
            engine::Vector3 p = t->transform()->LocalPosition();
            t->transform()->SetLocalPosition({p.x, p.y + step, p.z});
        }
    }
    brindle::GameController::notDie = false;
    state.counters["tiles"] = static_cast<double>(rig.gc->TilesInUse().size());
    state.counters["playing"] = rig.gc->isPlaying() ? 1 : 0;
}
BENCHMARK(BM_SessionFrame200Tiles)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
