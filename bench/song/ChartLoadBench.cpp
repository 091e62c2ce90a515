// Loading a chart against parsing the same text with the JSON library alone. The chart loader
// renames short keys while parsing and then builds the typed rows; it should cost little more
// than the parse itself.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/session/chart/LevelData.h"

namespace {

// A chart of `notes` note groups in short keys, shaped like the authoring tool's output:
// 100 rows a segment, a sub-note per group, every fourth group a long one with extra notes.
std::string MakeChart(int notes) {
    using nlohmann::json;
    json track = json::array();
    json segment;
    float t = 0.5f;
    for (int i = 0; i < notes; ++i) {
        if (i % 100 == 0) {
            if (i) track.push_back(segment);
            segment = json{{"b1", i / 2},
                           {"end_time", i / 2 + 50},
                           {"speed", 1.25},
                           {"offset_time", 0},
                           {"segment_name", "part " + std::to_string(i)},
                           {"o1", json::array()}};
        }
        bool longNote = i % 4 == 0;
        json sub = {
            {"h1", i % 8}, {"vol", 0.8}, {"b1", t}, {"n1", longNote ? 0.75 : 0.0}, {"i1", 0.0}};
        json group = {{"p1", i},
                      {"h1", i % 8},
                      {"f1", (i / 16) % 2 == 0},
                      {"n1", longNote ? 0.75 : 0.0},
                      {"k1", longNote ? 3.2 : 1.6},
                      {"b1", t},
                      {"o1", json::array({sub})},
                      {"l1", json::array()}};
        if (longNote)
            group["l1"].push_back({{"h1", i % 8},
                                   {"vol", 0.5},
                                   {"b1", t + 0.25},
                                   {"n1", 0.25},
                                   {"offset_time", 1},
                                   {"i1", 1.2}});
        segment["o1"].push_back(json::array({group}));
        t += 0.35f;
    }
    track.push_back(segment);
    json root = {{"songName", "Bench"}, {"a1", "Bench"}, {"c1", 1},           {"d1", 999},
                 {"e1", notes},         {"bpm", 128},    {"speed_offset", 0}, {"g1", track}};
    return root.dump();
}

const std::string& Chart() {
    static const std::string text = MakeChart(5000);
    return text;
}

void BM_ParseChartTextOnly(benchmark::State& state) {
    const std::string& text = Chart();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseChartTextOnly)->Unit(benchmark::kMillisecond);

void BM_LoadChart5000Notes(benchmark::State& state) {
    const std::string& text = Chart();
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    for (auto _ : state) {
        brindle::LevelData chart;
        chart.LoadFromText(text, "bench");
        if (chart.RowCount() != 5000) state.SkipWithError("chart lost rows");
        benchmark::DoNotOptimize(chart);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadChart5000Notes)->Unit(benchmark::kMillisecond);

}  // namespace
