// The song clock: smooth and monotonic over OpenAL's stepped offsets, exact on the loopback.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTesting.h"
#include "engine/audio/SongClock.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;
using audiotest::kFrame;

namespace {

// A mixer thread as OpenAL Soft runs one: every 1024 samples of device time it mixes a period
// and the source's offset jumps by that much; what it mixed is heard `latency` later. The
// device clock may run a little fast or slow against the steady clock.
struct MixerCase {
    const char* name;
    double deviceRate;  // device seconds per steady second
    double fps;
    double pitch;
};

struct Errors {
    double mean = 0, std = 0, max = 0;  // clock − truth, seconds
    double rawStd = 0;                  // the same for the bare offset − latency
    bool monotonic = true;
};

Errors Simulate(const MixerCase& c, double seconds) {
    const double period = 1024.0 / 44100.0, latency = 0.047;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);  // frame start, seconds
    SongClock clock;
    Errors e;
    double sum = 0, sumSq = 0, rawSum = 0, rawSq = 0, last = -1e9;
    int n = 0;
    for (int frame = 0; frame < int(seconds * c.fps); ++frame) {
        double now = frame / c.fps + jitter(rng) + 0.01;
        double mixed = c.deviceRate * now * c.pitch;  // track seconds mixed, continuously
        double offset = std::floor(c.deviceRate * now / period) * period * c.pitch;
        double truth = mixed - latency;
        // The device reports whole hertz: 43 updates a second for 1024-sample updates.
        double v = clock.Update(offset, latency, now, c.pitch, 1.0 / 43);
        if (v < last) e.monotonic = false;
        last = v;
        if (now < 1.0) continue;  // settling
        double err = v - truth, raw = offset - latency - truth;
        sum += err;
        sumSq += err * err;
        rawSum += raw;
        rawSq += raw * raw;
        e.max = std::max(e.max, std::abs(err));
        ++n;
    }
    e.mean = sum / n;
    e.std = std::sqrt(sumSq / n - e.mean * e.mean);
    e.rawStd = std::sqrt(rawSq / n - (rawSum / n) * (rawSum / n));
    return e;
}

class SimulatedMixer : public ::testing::TestWithParam<MixerCase> {};

TEST_P(SimulatedMixer, ClockIsSmoothMonotonicAndClose) {
    Errors e = Simulate(GetParam(), 30.0);
    EXPECT_TRUE(e.monotonic);
    EXPECT_GT(e.rawStd, 0.005);  // the bare offset moves in ~23 ms steps
    EXPECT_LT(e.std, 0.0008);    // the clock follows the truth to well under a millisecond
    EXPECT_LT(std::abs(e.mean), 0.0006);
    EXPECT_LT(e.max, 0.003);
}

INSTANTIATE_TEST_SUITE_P(Devices, SimulatedMixer,
                         ::testing::Values(MixerCase{"fastDevice60fps", 1.0008, 60, 1},
                                           MixerCase{"exactDevice144fps", 1.0, 144, 1},
                                           MixerCase{"slowDevice30fps", 0.9995, 30, 1},
                                           MixerCase{"exactDevice30fps", 1.0, 30, 1},
                                           MixerCase{"pitch1p5", 1.0002, 60, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SongClockMath, ADeviceFarOffTimeIsFollowedWithoutRunningAway) {
    // 1 % fast or slow, far beyond what the bracket allows for: it keeps starting over from
    // fresh readings, so the clock stays within half an update and never steps back.
    for (double rate : {0.99, 1.01}) {
        Errors e = Simulate({"far", rate, 60, 1}, 10.0);
        EXPECT_TRUE(e.monotonic) << rate;
        EXPECT_LT(e.max, 0.5 * 1024.0 / 44100.0 + 0.002) << rate;
    }
}

TEST(SongClockMath, AnOffsetThatGoesBackStartsOver) {
    SongClock c;
    const double p = 1024.0 / 44100.0;
    c.Update(10.0, 0.0, 100.0, 1, p);
    c.Update(10.0 + p, 0.0, 100.02, 1, p);
    EXPECT_DOUBLE_EQ(c.Update(0.5, 0.0, 100.04, 1, p), 0.5);  // a loop wrapped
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
    audio->Render(500);  // the mixer moves on mid-frame (a real device does this any time)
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
