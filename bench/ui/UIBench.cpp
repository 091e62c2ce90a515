// Interface costs per frame: a 10,000-row recycling list scrolling.
#include <benchmark/benchmark.h>

#include "engine/testing/RenderTesting.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

using namespace engine;

namespace {
struct Rows : ListViewDataSource {
    int GetNumberOfCells(RecyclingListView&) override { return 10000; }
    float GetCellViewSize(RecyclingListView&, int) override { return 180; }
    ListViewCell* GetCellView(RecyclingListView& v, int row, int) override {
        auto* cell = v.GetCellView("Song");
        cell->GetComponentInChildren<Text>()->text = "Song " + std::to_string(row);
        return cell;
    }
};
}  // namespace

// The list logic of one frame while the list scrolls state.range(0) canvas units per frame
// (rows are 180): rows leave and enter, cells are recycled and refilled. Counters: cells
// alive against rows visible.
static void BM_ListScrolling(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    InstallNullRenderer(h, 540, 960);
    auto* canvas = UI::CreateCanvas("Canvas", {1080, 1920}, 0);
    auto* list = UI::CreateListView(canvas->transform(), "List", {1000, 1600});
    list->RegisterCellKind("Song", [](Transform* parent) {
        auto* rt = UI::CreateRect("Cell", parent, {0, 180});
        UI::CreateText(rt, "Label", "", 40);
        return rt->gameObject()->AddComponent<ListViewCell>();
    });
    Rows rows;
    list->SetDataSource(&rows);
    list->ReloadData();
    float pos = 0;
    int visibleMost = 0;
    for (auto _ : state) {
        pos += static_cast<float>(state.range(0));
        if (pos > list->ScrollSize()) pos = 0;
        list->SetScrollPosition(pos);
        visibleMost = std::max(visibleMost, list->ActiveCellCount());
    }
    state.counters["rows"] = list->NumberOfCells();
    state.counters["visible_max"] = visibleMost;
    state.counters["cells_alive"] = list->CreatedCellCount();
}
BENCHMARK(BM_ListScrolling)->Arg(60)->Arg(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
