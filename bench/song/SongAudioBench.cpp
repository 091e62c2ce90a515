// A three-minute song with a voice track, from LoadSongAudio to onLoadMusicCompleted, against
// one bare decode of one of its tracks. The two tracks decode side by side, so getting the
// whole song ready should cost little more than decoding one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "game/session/music/MusicPlayer.h"

namespace {

constexpr double kSongSeconds = 180;
constexpr int kRate = 44100;  // Hz

// Two three-minute MP3 tracks in a temporary streaming-assets folder, made once per run.
const std::string& AssetsDir() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "brindle-bench-song").string();
        const char* names[] = {"bench_Inst", "bench_Voices"};
        double hz = 220;
        for (const char* name : names) {
            std::string path = d + "/MusicData/" + name + ".mp3";
            if (!engine::Files::IsFile(path)) {
                auto pcm = engine::MakeTone(kSongSeconds, 2, kRate, hz);
                engine::Files::WriteBytes(path, engine::EncodeMp3(pcm, 2, kRate));
            }
            hz *= 1.5;
        }
        return d;
    }();
    return dir;
}

void BM_DecodeOneTrack(benchmark::State& state) {
    const std::string path = AssetsDir() + "/MusicData/bench_Inst.mp3";
    for (auto _ : state) {
        auto r = engine::AudioClip::DecodeFile(path);
        if (!r) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.clip);
    }
}
BENCHMARK(BM_DecodeOneTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTwoTrackSong(benchmark::State& state) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Paths::SetAssetsPath(AssetsDir());
    const std::string data =
        (std::filesystem::temp_directory_path() / "brindle-bench-song-data").string();
    engine::Paths::SetPersistentDataPath(data);
    {
        engine::Engine eng(std::make_unique<engine::ManualClock>());
        auto* player =
            engine::GameObject::Create("MusicPlayer")->AddComponent<brindle::MusicPlayer>();
        bool ready = false;
        player->onLoadMusicCompleted.Subscribe([&] { ready = true; });
        auto song = std::make_shared<brindle::Song>("bench", "", "Bench", "Bench", false, false,
                                                    true, true);
        for (auto _ : state) {
            ready = false;
            player->LoadSongAudio(song);
            // Both decodes run on workers; the frame after they finish hands them over.
            while (!ready) {
                engine::AudioClip::WaitForPendingLoads();
                eng.RunFrame();
            }
        }
        if (player->GetLength() < kSongSeconds - 1) state.SkipWithError("song too short");
    }
    engine::Paths::SetAssetsPath("");
    engine::Paths::SetPersistentDataPath("");
}
BENCHMARK(BM_LoadTwoTrackSong)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
