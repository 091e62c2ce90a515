// The free-play catalogue at 10,000 songs with Vietnamese names and singers. Targets: a search
// per keystroke within 1 ms, the first keystroke (the whole list) included; a frame of the
// song list scrolling through the 10,000 rows within 1 ms of logic, making no cell after the
// first screen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIFactory.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/SongSearch.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/progress/GameStatic.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"

namespace {

using brindle::Song;
using brindle::SongRef;

// Titles and singers of two to four Vietnamese words, every song different.
std::vector<SongRef> MakeSongs(int n) {
    static const char* words[] = {
        "Đêm",  "Vũ",  "Hội", "Đom",  "Đóm", "Nắng", "Sớm", "Bên",   "Hiên",  "Mưa",  "Trên", "Mái",
        "Ngói", "Xa",  "Lộ",  "Ánh",  "Đèn", "Trái", "Tim", "Thép",  "Nguội", "Bình", "Minh", "Vô",
        "Tận",  "Lâu", "Đài", "Điểm", "Ảnh", "Rồng", "Con", "Phiêu", "Lưu",   "Sấm",  "Rền"};
    const int w = static_cast<int>(sizeof words / sizeof *words);
    std::vector<SongRef> songs;
    songs.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string name = std::string(words[i % w]) + " " + words[(i / w) % w];
        if (i % 3) name += std::string(" ") + words[(i / 7) % w];
        std::string singer = std::string(words[(i * 13) % w]) + " " + words[(i * 17 + 5) % w] +
                             " " + std::to_string(i);
        songs.push_back(std::make_shared<Song>("song-" + std::to_string(i), "", name, singer, false,
                                               false, true, true));
    }
    return songs;
}

// A player typing a title letter by letter: each keystroke is one search, narrowing the last.
void BM_SearchPerKeystroke10000(benchmark::State& state) {
    brindle::SongSearch search;
    search.SetSource(MakeSongs(10000));
    const char* typed[] = {"đ", "đê", "đêm", "đêm ", "đêm v", "đêm vũ",
                           "n", "nă", "năn", "nắng", "nắng ", "nắng s"};
    size_t k = 0, found = 0;
    for (auto _ : state) {
        const char* key = typed[k++ % std::size(typed)];
        auto songs = search.Search(key);
        found += songs.size();
        benchmark::DoNotOptimize(songs.data());
    }
    state.counters["found_per_search"] = static_cast<double>(found) / state.iterations();
}
BENCHMARK(BM_SearchPerKeystroke10000)->Unit(benchmark::kMicrosecond);

// The worst keystroke: a key that does not narrow the last one, over the whole list.
void BM_SearchWholeList10000(benchmark::State& state) {
    brindle::SongSearch search;
    search.SetSource(MakeSongs(10000));
    for (auto _ : state) {
        search.ClearLastKey();
        benchmark::DoNotOptimize(search.Search("ánh").size());
    }
}
BENCHMARK(BM_SearchWholeList10000)->Unit(benchmark::kMicrosecond);

// One frame of the song list while the player drags it through 10,000 rows: the list view
// recycles its cells and the catalogue fills the ones that come into view.
void BM_ListScrollFrame10000(benchmark::State& state) {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    engine::Harness h(o);
    engine::InstallNullRenderer(h);
    brindle::RegisterScreenTemplates();
    brindle::SongListKit::RegisterSongListTemplates();
    auto data = std::make_shared<brindle::SongData>();
    data->listSong = MakeSongs(10000);
    brindle::GameStatic::songData = data;

    auto* canvasGo = brindle::ScreenKit::NewCanvas("Canvas", 0);
    canvasGo->AddComponent<engine::EventSystem>();
    auto* canvas = static_cast<engine::RectTransform*>(canvasGo->transform());
    auto* rt = brindle::ScreenKit::NewRect("List", canvas, {1040, 1190});
    rt->gameObject()->AddComponent<engine::ScrollRect>();
    auto* view = rt->gameObject()->AddComponent<engine::RecyclingListView>();
    auto* list = rt->gameObject()->AddComponent<brindle::ListSongController>();
    list->scroller = view;
    list->searchField = engine::UI::CreateInputField(canvas, "Search", "");
    list->toggleSearchSong = engine::UI::CreateToggle(canvas, "BySong", "");
    list->toggleSearchSinger = engine::UI::CreateToggle(canvas, "BySinger", "");
    list->informText = engine::GameObject::Create("Inform", canvas);
    list->buttonOrderSong = engine::GameObject::Create("Order", canvas);
    list->buttonOrderSong2 = engine::GameObject::Create("Order2", canvas);
    h.Step();
    list->loadListSong(brindle::ListSongController::ALL_SONGS, false);
    h.Step(3);  // the first screen of cells, and their first frames
    const int firstScreen = view->CreatedCellCount();

    const float step = 45;  // canvas units per frame: a brisk drag
    float position = 0;
    for (auto _ : state) {
        position += step;
        if (position > view->ScrollSize()) position = 0;
        view->SetScrollPosition(position);
        h.Step();
    }
    const int made = view->CreatedCellCount() - firstScreen;
    state.counters["cells_made_after_first_screen"] = made;
    // One more may come: the notice cell, the first time it scrolls into view.
    if (made > 1) state.SkipWithError("the list made cells after its first screen");
    brindle::GameStatic::songData.reset();
}
BENCHMARK(BM_ListScrollFrame10000)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
