// The first-run unlock pass over a large song list, and the unlock check the song list runs for
// every visible row. Targets: the pass over 10,000 songs within 20 ms, a check within 1 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/testing/Harness.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/SongListRules.h"

namespace {

using brindle::GameStatic;
using brindle::Song;
using brindle::SongRef;

std::vector<SongRef> MakeSongs(int n) {
    std::vector<SongRef> songs;
    songs.reserve(n);
    for (int i = 0; i < n; ++i)
        songs.push_back(std::make_shared<Song>("singer-" + std::to_string(i) + "_title-song", "",
                                               "Title", "Singer", false, false, true, true));
    songs.front()->id = "tutorial";
    return songs;
}

// A store as a long-time player has it: some songs with stars, some with ads watched.
void SeedProgress(const std::vector<SongRef>& songs) {
    for (size_t i = 0; i < songs.size(); ++i) {
        if (i % 7 == 0) engine::Prefs::SetInt("high_score_star_" + songs[i]->id, 3);
        if (i % 5 == 0) engine::Prefs::SetInt("ads_song_" + songs[i]->id, 2);
    }
    engine::Prefs::Save();
}

// The pass as the player data holder runs it at an upgraded start: both loops over the list,
// then the changed flags and the pass version in one flush.
void BM_CheckAndUpdateListSong10000(benchmark::State& state) {
    engine::Harness h;
    auto data = std::make_shared<brindle::SongData>();
    data->listSong = MakeSongs(10000);
    data->listSongIdsDefaultUnlock = {"tutorial"};
    SeedProgress(data->listSong);
    GameStatic::songData = data;
    auto* gs = engine::GameObject::Create("GameStatic")->AddComponent<GameStatic>();
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& s : data->listSong) engine::Prefs::DeleteKey("unlock_song_" + s->id);
        engine::Prefs::DeleteKey(brindle::PrefKeys::SETUP_SONG_DATA_VERSION);
        engine::Prefs::Save();
        state.ResumeTiming();
        gs->checkAndUpdateListSong();
    }
    if (!GameStatic::isSetupStatusListSong(brindle::GameConfig::OLD_SONG_DATA_VERSION))
        state.SkipWithError("the pass did not run");
    GameStatic::songData.reset();
}
BENCHMARK(BM_CheckAndUpdateListSong10000)->Unit(benchmark::kMillisecond);

// The two loops alone, without the flush.
void BM_UnlockPassNoFlush(benchmark::State& state) {
    engine::Harness h;
    auto songs = MakeSongs(10000);
    SeedProgress(songs);
    const std::vector<std::string> defaults{"tutorial"};
    for (auto _ : state)
        benchmark::DoNotOptimize(brindle::SongListRules::UnlockPass(songs, defaults));
}
BENCHMARK(BM_UnlockPassNoFlush)->Unit(benchmark::kMillisecond);

void BM_IsSongUnlock(benchmark::State& state) {
    engine::Harness h;
    auto songs = MakeSongs(10000);
    for (size_t i = 0; i < songs.size(); i += 2) GameStatic::setSongStatus(songs[i]->id, 1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GameStatic::isSongUnlock(songs[i]->id));
        i = (i + 1) % songs.size();
    }
}
BENCHMARK(BM_IsSongUnlock);

}  // namespace

BENCHMARK_MAIN();
