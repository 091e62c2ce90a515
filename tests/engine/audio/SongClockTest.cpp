// The song clock: smooth and monotonic over OpenAL's stepped offsets, exact on the loopback.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SongClock.h"
#include "engine/core/GameObject.h"
#include "engine/testing/AudioTesting.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;
using audiotest::kFrame;

namespace {

// A mixer thread as OpenAL Soft runs one: every 1024 samples of device time it mixes a period
// and the source's offset jumps by that much; what it mixed is heard `latency` later. The
// device clock may run a little fast or slow against the steady clock, and the mixer's
// wake-ups may wander around their ideal times (as the null output's do on a busy machine).
struct MixerCase {
    const char* name;
    double deviceRate;  // device seconds per steady second
    double fps;
    double pitch;
    double wander;  // seconds, standard deviation of the mixer's wake-up times
};

struct Errors {
    double mean = 0, std = 0, max = 0;  // clock − truth, seconds, after the first second
    double rawStd = 0;                  // the same for the bare offset − latency
    bool monotonic = true;
};

Errors Simulate(const MixerCase& c, double seconds, SongClock& clock, double from = 0) {
    const double period = 1024.0 / 44100.0, latency = 0.047;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> frameJitter(-0.002, 0.002);
    // Wake-up times: the ideal ones plus a wander. Measured on the null output of a busy
    // machine: 3.4 ms around the line, swinging back and forth about once a second, plus a
    // little noise. Modelled as a 1.1 s sine of that size and 1 ms of white noise.
    std::normal_distribution<double> noise(0.0, 0.001);
    std::vector<double> wakeups;
    for (double u = 0; u < from + seconds + 1;) {
        u = double(wakeups.size() + 1) * period / c.deviceRate;
        double wander = c.wander > 0
                            ? c.wander * std::sqrt(2.0) * std::sin(2 * M_PI * u / 1.1) + noise(rng)
                            : 0.0;
        wakeups.push_back(u + wander);
    }
    Errors e;
    double sum = 0, sumSq = 0, rawSum = 0, rawSq = 0, last = -1e9;
    int n = 0;
    size_t mixed = 0;
    for (int frame = int(from * c.fps); frame < int((from + seconds) * c.fps); ++frame) {
        double now = frame / c.fps + frameJitter(rng) + 0.01;
        while (mixed < wakeups.size() && wakeups[mixed] <= now) ++mixed;
        double offset = double(mixed) * period * c.pitch;
        double truth = c.deviceRate * now * c.pitch - latency;
        // The device reports whole hertz: 43 updates a second for 1024-sample updates.
        double v = clock.Update(offset, latency, now, c.pitch, 1.0 / 43);
        if (v < last) e.monotonic = false;
        last = v;
        if (now < from + 1.0) continue;  // settling
        double err = v - truth, raw = offset - latency - truth;
        sum += err;
        sumSq += err * err;
        rawSum += raw;
        rawSq += raw * raw;
        e.max = std::max(e.max, std::abs(err));
        ++n;
    }
    e.mean = sum / n;
    e.std = std::sqrt(std::max(0.0, sumSq / n - e.mean * e.mean));
    e.rawStd = std::sqrt(rawSq / n - (rawSum / n) * (rawSum / n));
    return e;
}

class SimulatedMixer : public ::testing::TestWithParam<MixerCase> {};

TEST_P(SimulatedMixer, ClockIsSmoothMonotonicAndClose) {
    SongClock clock;
    Errors e = Simulate(GetParam(), 30.0, clock);
    EXPECT_TRUE(e.monotonic);
    EXPECT_GT(e.rawStd, 0.005);        // the bare offset moves in ~23 ms steps
    double noise = GetParam().pitch;   // track seconds per second: the steps grow with it
    EXPECT_LT(e.std, 0.0006 * noise);  // the clock follows the truth to well under a ms
    EXPECT_LT(std::abs(e.mean), 0.0005 * noise);
    EXPECT_LT(e.max, 0.004 * noise);
}

INSTANTIATE_TEST_SUITE_P(Devices, SimulatedMixer,
                         ::testing::Values(MixerCase{"fastDevice60fps", 1.0008, 60, 1, 0},
                                           MixerCase{"exactDevice144fps", 1.0, 144, 1, 0},
                                           MixerCase{"slowDevice30fps", 0.9995, 30, 1, 0},
                                           MixerCase{"wanderingMixer60fps", 1.0, 60, 1, 0.0034},
                                           MixerCase{"pitch2", 1.0002, 60, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SongClockMath, LearnsADeviceFarOffTimeAndKeepsItAcrossRestarts) {
    // 1 % fast or slow: the first play leans on the wrong rate for a few seconds; the next
    // play (after a seek, say) starts with the rate it learned.
    for (double rate : {0.99, 1.01}) {
        SongClock clock;
        Errors first = Simulate({"far", rate, 60, 1, 0}, 15.0, clock);
        EXPECT_TRUE(first.monotonic) << rate;
        EXPECT_LT(first.max, 0.008) << rate;
        EXPECT_NEAR(clock.deviceRate(), rate, 0.0005);
        clock.Reset();
        Errors second = Simulate({"far", rate, 60, 1, 0}, 15.0, clock, 20.0);
        EXPECT_TRUE(second.monotonic) << rate;
        EXPECT_LT(second.std, 0.0006) << rate;
        EXPECT_LT(second.max, 0.003) << rate;
    }
}

TEST(SongClockMath, ASourceOnTheDeviceLineIsRightFromItsFirstFrame) {
    // The device clock read each frame (frames 0-12 ms late at random) while the menus play;
    // then a song starts at 30 s, at 1.5 x, its offsets paired with the device time they
    // stood at. Its clock must be close and smooth from the very first frame.
    const double period = 1024.0 / 44100.0, latency = 0.047, rate = 1.0008, pitch = 1.5;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> late(0.0, 0.012);
    std::normal_distribution<double> wander(0.0, 0.003);
    SongClock device, song;
    double nextWake = period / rate + wander(rng), mixed = 0;  // device seconds mixed
    double startAt = -1, last = -1e9, sumSq = 0, worst = 0;
    int n = 0;
    for (int frame = 0; frame < 20 * 60; ++frame) {
        const double now = frame / 60.0 + late(rng);
        while (nextWake <= now) {
            mixed += period;
            nextWake = (mixed + period) / rate + wander(rng);
        }
        device.Update(mixed, latency, now, 1.0, 1.0 / 43);
        if (frame < 10 * 60) continue;
        if (startAt < 0) startAt = mixed;  // played now: mixed from the next update on
        const double offset = 30.0 + pitch * (mixed - startAt);
        const double v = song.Follow(offset, mixed, device.At(now), pitch);
        const double err = v - (30.0 + pitch * (rate * now - latency - startAt));
        EXPECT_GE(v, last) << frame;
        last = v;
        sumSq += err * err;
        worst = std::max(worst, std::abs(err));
        ++n;
    }
    EXPECT_LT(std::sqrt(sumSq / n), 0.001 * pitch);
    EXPECT_LT(worst, 0.003 * pitch);
    // A loop wrap (the offset goes back) starts over at once.
    EXPECT_NEAR(song.Follow(0.25, mixed, mixed + 0.01, 1.0), 0.26, 1e-9);
}

TEST(SongClockMath, AnOffsetThatGoesBackStartsOver) {
    SongClock c;
    const double p = 1024.0 / 44100.0;
    c.Update(10.0, 0.0, 100.0, 1, p);
    c.Update(10.0 + p, 0.0, 100.02, 1, p);
    EXPECT_NEAR(c.Update(0.5, 0.0, 100.04, 1, p), 0.5 + p / 2, 1e-9);  // a loop wrapped
}

struct LoopbackClock : ::testing::Test {
    Harness h;
    AudioSystem* audio = InstallLoopbackAudio(h);
    AudioSource* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    void SetUp() override { src->SetClip(audiotest::ToneClip(2.0)); }
};

TEST_F(LoopbackClock, IsExactAndNeverRunsBackwardsThroughPauses) {
    src->Play();
    double last = -1;
    for (int frame = 1; frame <= 40; ++frame) {
        if (frame == 10) src->Pause();
        if (frame == 15) src->Play();
        h.Step(1);
        double t = src->clockTimeAsDouble();
        EXPECT_EQ(t, src->timeAsDouble()) << frame;  // loopback: no latency, exact offsets
        EXPECT_GE(t, last) << frame;
        last = t;
    }
    EXPECT_EQ(src->timeSamples(), 35 * kFrame);
}

TEST_F(LoopbackClock, ReadsTheSameWithinAFrameUnlessTheSourceIsSought) {
    src->Play();
    h.Step(3);
    double first = src->clockTimeAsDouble();
    audio->RenderFrames(500);  // the mixer moves on mid-frame (a real device does this any time)
    EXPECT_EQ(src->clockTimeAsDouble(), first);
    src->SetTime(1.0f);  // but our own seek shows at once
    EXPECT_DOUBLE_EQ(src->clockTimeAsDouble(), 1.0);
    h.Step(1);
    EXPECT_DOUBLE_EQ(src->clockTimeAsDouble(), 1.0 + double(kFrame) / 44100);
}

TEST_F(LoopbackClock, PausedHoldsAndASeekWhilePausedShows) {
    src->Play();
    h.Step(6);
    double atPause = src->clockTimeAsDouble();
    src->Pause();
    h.Step(5);
    EXPECT_EQ(src->clockTimeAsDouble(), atPause);
    src->SetTime(0.5f);
    EXPECT_DOUBLE_EQ(src->clockTimeAsDouble(), 0.5);
    src->UnPause();
    h.Step(1);
    EXPECT_DOUBLE_EQ(src->clockTimeAsDouble(), 0.5 + double(kFrame) / 44100);
}

}  // namespace
