// Audio figures.
//
//   bench_audio                      decode benchmarks, then 30 s of song clock on the null output
//   bench_audio --clock_seconds=0    decode benchmarks and two tracks ready only
//   bench_audio --tracks=A.mp3,B.mp3 two tracks ready with a song's own files (else the
//                                    benchmark song twice)
//
// Decoding: a 3-minute stereo MP3 (made here with LAME, Info tag included) decoded into a clip
// by AudioClip::DecodeFile, against a bare libmpg123 read loop over the same file that keeps
// nothing. The clip path must stay within 1.2x of the bare loop.
//
// Two tracks ready: a song's instrumental and voice tracks asked for together (LoadAsync, as
// the session does) until both are playable (delivered and attached to a source on the null
// output), against one of them decoded alone, wall time, best and median of 11 each. On two
// cores (taskset -c A,B) it must stay within 1.2x. Measured with the main thread waiting for
// the decodes (as headless runs do) and, for comparison, running frames meanwhile.
//
// Song clock: a clip plays on OpenAL Soft's null output in real time; at 60 frames a second we
// read the source's raw position (it moves once per mixer update) and its song clock, and fit
// each against the steady clock. The clock's scatter around its line must stay under 0.5 ms,
// at a steady 60 fps and with frames 0 to 12 ms longer at random (seeded); in both cases also
// reported: how far the clock strays from the raw position's own line (the mixer's time).
// The device's clock is read from the time the device opens (as the game does from its first
// screen): the second case starts on a device line that has been settling for the first
// case's length, as a song started after the menus does.
// Also reported: how far apart two grouped tracks are after seeks, pauses and resumes.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"

using namespace engine;

namespace {

std::string g_songPath;

// Three minutes of a stereo chord that moves, so the encoder has real work to do.
std::vector<int16_t> MakeSong(double seconds) {
    const int rate = 44100;
    const size_t frames = size_t(seconds * rate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double f = 220.0 * std::pow(2.0, std::floor(t * 2) / 12.0 - std::floor(t / 6));
        double l = 0.3 * std::sin(2 * M_PI * f * t) + 0.1 * std::sin(2 * M_PI * 3.01 * f * t);
        double r = 0.3 * std::sin(2 * M_PI * 1.5 * f * t) + 0.1 * std::sin(2 * M_PI * 5.0 * t);
        pcm[2 * i] = int16_t(l * 32767);
        pcm[2 * i + 1] = int16_t(r * 32767);
    }
    return pcm;
}

void BM_BareMpg123Loop(benchmark::State& state) {
    std::vector<unsigned char> buf(65536);
    int64_t frames = 0;
    for (auto _ : state) {
        mpg123_handle* mh = mpg123_new(nullptr, nullptr);
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        mpg123_open(mh, g_songPath.c_str());
        size_t done = 0;
        int64_t bytes = 0;
        int r;
        while ((r = mpg123_read(mh, buf.data(), buf.size(), &done)) == MPG123_OK ||
               r == MPG123_NEW_FORMAT)
            bytes += int64_t(done);
        bytes += int64_t(done);
        benchmark::DoNotOptimize(bytes);
        frames = bytes / 4;
        mpg123_close(mh);
        mpg123_delete(mh);
    }
    state.counters["samples"] = double(frames);
}
BENCHMARK(BM_BareMpg123Loop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AudioClipDecodeFile(benchmark::State& state) {
    int64_t frames = 0;
    for (auto _ : state) {
        auto r = AudioClip::DecodeFile(g_songPath);
        if (!r) state.SkipWithError(r.error.c_str());
        frames = r.clip ? r.clip->samples() : 0;
        benchmark::DoNotOptimize(r.clip);
    }
    state.counters["samples"] = double(frames);
}
BENCHMARK(BM_AudioClipDecodeFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Remembers each benchmark's time per iteration, for the ratio printed at the end.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;  // ms -> s
        ConsoleReporter::ReportRuns(runs);
    }
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// y less the least-squares line of `line` in x: its mean and its scatter (standard
// deviation) about that mean. With line = y, the scatter of y around its own line; with line =
// the raw mixer position, how far the song clock y stands from the mixer's own time (which
// moves in steps around that line) and how much it wavers about it.
struct Residual {
    double mean = 0, scatter = 0;
};
Residual FromLine(const std::vector<double>& x, const std::vector<double>& line,
                  const std::vector<double>& y) {
    const size_t n = x.size();
    double mx = 0, my = 0;
    for (size_t i = 0; i < n; ++i) mx += x[i], my += line[i];
    mx /= n, my /= n;
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i)
        sxx += (x[i] - mx) * (x[i] - mx), sxy += (x[i] - mx) * (line[i] - my);
    const double slope = sxy / sxx;
    double sum = 0, ss = 0;
    for (size_t i = 0; i < n; ++i) {
        const double e = y[i] - (my + slope * (x[i] - mx));
        sum += e;
        ss += e * e;
    }
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, ss / n - mean * mean))};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds from asking for both tracks to both playing-ready, and for one decode alone.
int MeasureTwoTracks(const std::string& first, const std::string& second) {
    Engine engine;
    AudioSystem* audio = AudioSystem::Install(AudioMode::Null);
    if (!audio) {
        std::printf("two tracks ready: no audio device; not measured\n");
        return 1;
    }
    auto* a = GameObject::Create("Inst")->AddComponent<AudioSource>();
    auto* b = GameObject::Create("Voice")->AddComponent<AudioSource>();
    // Both asked for, then delivered and attached. `waiting`: the main thread waits for the
    // decodes (as a headless run settles); else it runs frames meanwhile, 1 ms apart (as a
    // loading screen does, drawing almost nothing here).
    auto bothReady = [&](bool waiting) {
        std::shared_ptr<AudioClip> clips[2];
        const double start = Now();
        AudioClip::LoadAsync(
            first, [&](std::shared_ptr<AudioClip> c, std::string) { clips[0] = std::move(c); });
        AudioClip::LoadAsync(
            second, [&](std::shared_ptr<AudioClip> c, std::string) { clips[1] = std::move(c); });
        if (waiting) AudioClip::WaitForPendingLoads();
        for (int frame = 0; frame < 100000 && !(clips[0] && clips[1]); ++frame) {
            if (frame > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.RunFrame();  // delivered in a later frame than asked
        }
        if (!clips[0] || !clips[1]) return -1.0;
        a->SetClip(clips[0]);
        b->SetClip(clips[1]);
        const double seconds = Now() - start;
        a->SetClip(nullptr);
        b->SetClip(nullptr);
        for (auto& c : clips) c->Unload();
        return seconds;
    };
    std::vector<double> one, waited, framed;
    for (int run = 0; run < 12; ++run) {
        const double start = Now();
        auto alone = AudioClip::DecodeFile(first);
        if (!alone) return 1;
        a->SetClip(alone.clip);  // attached, as a playable track is
        const double oneSeconds = Now() - start;
        a->SetClip(nullptr);
        alone.clip->Unload();
        alone.clip.reset();
        const double waitedSeconds = bothReady(true), framedSeconds = bothReady(false);
        if (waitedSeconds < 0 || framedSeconds < 0) return 1;
        if (run == 0) continue;  // the first run warms the files and the threads up
        one.push_back(oneSeconds);
        waited.push_back(waitedSeconds);
        framed.push_back(framedSeconds);
    }
    const double ratio = Median(waited) / Median(one);
    auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf(
        "two tracks ready: one decode %.0f ms (best %.0f); both tracks ready %.0f ms (best %.0f), "
        "ratio %.3f (target <= 1.2); with frames running meanwhile %.0f ms (best %.0f), ratio "
        "%.3f\n",
        Median(one) * 1e3, best(one) * 1e3, Median(waited) * 1e3, best(waited) * 1e3, ratio,
        Median(framed) * 1e3, best(framed) * 1e3, Median(framed) / Median(one));
    return ratio <= 1.2 ? 0 : 1;
}

int MeasureSongClock(double seconds) {
    Engine engine;  // the real clock
    AudioSystem* audio = AudioSystem::Install(AudioMode::Null);
    if (!audio || audio->isLoopback()) {
        std::printf("song clock: the null output did not open; not measured\n");
        return 1;
    }
    auto clip = AudioClip::Create("tone", 2, 44100, MakeTone(seconds + 5, 2, 44100, 330.0, 0.2));
    auto* src = GameObject::Create("Song")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();

    bool clockOk = true;
    const double opened = Now();
    for (const int jitterMs : {0, 12}) {
        src->SetTime(0);  // each case from the start of the tone
        std::vector<double> t, clock, raw;
        const auto period = std::chrono::nanoseconds(1'000'000'000LL / 60);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> extra(0, jitterMs * 1000);  // microseconds
        auto next = std::chrono::steady_clock::now();
        const double start = Now();
        double lastRaw = -1, stepSum = 0;
        int steps = 0;
        while (Now() - start < seconds) {
            engine.RunFrame();
            double now = Now();
            double c = src->clockTimeAsDouble();
            double r = src->timeAsDouble();
            if (now - start > 1.0) {  // after a second of settling
                t.push_back(now);
                clock.push_back(c);
                raw.push_back(r);
            }
            if (lastRaw >= 0 && r > lastRaw) stepSum += r - lastRaw, ++steps;
            lastRaw = r;
            next += period;
            std::this_thread::sleep_until(next + std::chrono::microseconds(extra(rng)));
        }
        bool monotonic = true;
        for (size_t i = 1; i < clock.size(); ++i) monotonic &= clock[i] >= clock[i - 1];
        const double clockStd = FromLine(t, clock, clock).scatter;
        const double rawStd = FromLine(t, raw, raw).scatter;
        const Residual fromRaw = FromLine(t, raw, clock);
        std::printf(
            "song clock on the null output, %.0f s at 60 fps, frames 0-%d ms longer (%zu "
            "frames, device %s, update %.1f ms, its clock read for %.0f s before):\n"
            "  raw position: moves in %.1f ms steps on average, scatter %.3f ms\n"
            "  song clock:   scatter %.3f ms (target <= 0.5 ms); from the raw position's line "
            "%.3f ms on average, scattered %.3f ms about that; %s\n",
            seconds, jitterMs, t.size(), audio->deviceName().c_str(), audio->updateSeconds() * 1e3,
            start - opened, steps ? stepSum / steps * 1e3 : 0.0, rawStd * 1e3, clockStd * 1e3,
            fromRaw.mean * 1e3, fromRaw.scatter * 1e3,
            monotonic ? "never backwards" : "WENT BACKWARDS");
        clockOk = clockOk && clockStd <= 0.0005 && monotonic;
    }

    // Two tracks as one group through seeks, pauses and resumes: offsets must match exactly.
    auto* a = GameObject::Create("Inst")->AddComponent<AudioSource>();
    auto* b = GameObject::Create("Voice")->AddComponent<AudioSource>();
    a->SetClip(clip);
    b->SetClip(clip);
    AudioGroup song{a, b};
    song.Play();
    std::mt19937 rng(1);
    int64_t worst = 0;
    int checks = 0;
    for (int i = 0; i < 120; ++i) {
        switch (i % 4) {
            case 0:
                song.SetTime(std::uniform_real_distribution<double>(0, seconds)(rng));
                break;
            case 1:
                song.Pause();
                break;
            case 2:
                song.Play();
                break;
            default:
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(37));
        // Read a, b, a: if the mixer moved in between, read again.
        for (int tries = 0; tries < 10; ++tries) {
            int64_t a1 = a->timeSamples(), bb = b->timeSamples(), a2 = a->timeSamples();
            if (a1 != a2) continue;
            worst = std::max(worst, std::abs(a1 - bb));
            ++checks;
            break;
        }
    }
    std::printf(
        "grouped tracks on the null output: largest offset difference %lld samples over "
        "%d checks\n",
        (long long)worst, checks);
    return clockOk && worst == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    double clockSeconds = 30;
    std::string tracks;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--clock_seconds=", 16) == 0)
            clockSeconds = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "--tracks=", 9) == 0)
            tracks = argv[i] + 9;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    Log::SetConsoleLevel(LogLevel::Warning);

    std::string dir = std::filesystem::temp_directory_path().string();
    g_songPath = dir + "/brindle-bench-song.mp3";
    auto pcm = MakeSong(180.0);
    auto mp3 = EncodeMp3(pcm, 2, 44100);
    if (mp3.empty() || !Files::WriteBytes(g_songPath, mp3)) {
        std::fprintf(stderr, "could not make the benchmark song\n");
        return 1;
    }
    std::printf("benchmark song: %s, 180 s stereo, %.2f MB MP3, %.2f MB as 16-bit PCM\n",
                g_songPath.c_str(), mp3.size() / 1e6, pcm.size() * 2 / 1e6);

    benchmark::Initialize(&n, args.data());
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    int status = 0;
    double bare = recorder.seconds["BM_BareMpg123Loop/min_time:2.000"];
    double clip = recorder.seconds["BM_AudioClipDecodeFile/min_time:2.000"];
    if (bare > 0 && clip > 0) {
        std::printf("decode into a clip / bare libmpg123 loop = %.3f (target <= 1.2)\n",
                    clip / bare);
        if (clip / bare > 1.2) status = 1;
    }
    const size_t comma = tracks.find(',');
    if (comma != std::string::npos)
        status |= MeasureTwoTracks(tracks.substr(0, comma), tracks.substr(comma + 1));
    else
        status |= MeasureTwoTracks(g_songPath, g_songPath);
    Files::Delete(g_songPath);
    if (clockSeconds > 0) status |= MeasureSongClock(clockSeconds);
    return status;
}
