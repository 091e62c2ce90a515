// Key-value store costs: a flush of 1,000 changed keys (target ≤ 3 ms) and a read (≤ 1 µs).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"

namespace {

// A store in a fresh folder under /tmp with `keys` int keys "high_score_<n>".
class BenchStore {
public:
    explicit BenchStore(int keys) {
        // mkdtemp writes the unique suffix over the X characters in place, so this must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/brindle-bench-XXXXXX";
        dir_ = mkdtemp(pattern);
        // Prefs is used through static calls, so a store left open earlier is closed before this
        // one opens.
        engine::Prefs::Close();
        engine::Prefs::Open(dir_ + "/prefs.db");
        for (int i = 0; i < keys; ++i) names_.push_back("high_score_song-" + std::to_string(i));
        for (int i = 0; i < keys; ++i) engine::Prefs::SetInt(names_[i], i);
        engine::Prefs::SetString("last_song_id", "son-tung_lac-troi");
        // Flushes the starting keys here, so that they don't add to the first timed Save.
        engine::Prefs::Save();
    }
    // The store is closed before its folder goes. The error_code overload reports a failed removal
    // without throwing, which matters in a destructor.
    ~BenchStore() {
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::string dir_;
    std::vector<std::string> names_;
};

void BM_PrefsSave1000ChangedKeys(benchmark::State& state) {
    BenchStore store(1000);
    int round = 0;
    for (auto _ : state) {
        // Setting the keys is kept out of the timing; only the flush counts.
        state.PauseTiming();
        ++round;
        for (const auto& name : store.Names()) engine::Prefs::SetInt(name, round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(engine::Prefs::Save());
    }
}
BENCHMARK(BM_PrefsSave1000ChangedKeys)->Unit(benchmark::kMillisecond);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore store(2000);
    size_t i = 0;
    const auto& names = store.Names();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Prefs::GetInt(names[i], 0));
        // Steps through the names in order and wraps, from index 1999 back to 0, so reads don't
        // keep hitting one key.
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
    BenchStore store(2000);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefs::GetString("last_song_id"));
}
BENCHMARK(BM_PrefsGetString);

void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore store(2000);
    int v = 0;
    // The value grows on each call, so no call repeats the last one's value. Nothing is saved
    // inside the loop.
    for (auto _ : state) engine::Prefs::SetInt("number_time_play_song", ++v);
}
BENCHMARK(BM_PrefsSetInt);

}  // namespace

BENCHMARK_MAIN();
