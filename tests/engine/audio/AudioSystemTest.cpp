// The device: its modes, the silent fallback, the app going to the background, and clips that
// outlive a device.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/testing/AudioTesting.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;
using audiotest::kFrame;

namespace {

AudioSource* PlayingSource(double seconds = 2.0) {
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->SetClip(audiotest::ToneClip(seconds));
    src->Play();
    return src;
}

TEST(AudioSystemModes, LoopbackModeMixesAsTheEngineClockMoves) {
    Harness h;  // a manual clock stands in for the real one: the same code path
    AudioSystem* audio = AudioSystem::Install(AudioMode::Loopback);
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->isLoopback());
    EXPECT_EQ(AudioSystem::Install(AudioMode::Auto), audio);  // one device per engine
    auto* src = PlayingSource();
    h.Step(60);
    EXPECT_EQ(src->timeSamples(), 44100);
    h.SetFrameSeconds(0.1);  // a hitch: caught up in one go
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), 44100 + 4410);
}

TEST(AudioSystemModes, WithNoOutputTheGameWarnsOnceAndRunsSilently) {
    Harness h;
    AudioSystem* audio = AudioSystem::Install(AudioMode::Auto);
    ASSERT_TRUE(audio);
    if (!audio->isLoopback()) GTEST_SKIP() << "this machine has an audio output";
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "No audio output"));
    auto* src = PlayingSource();
    h.Step(10);
    EXPECT_EQ(src->timeSamples(), 10 * kFrame);  // plays on, in time, silently
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 1);
}

TEST(AudioSystemModes, NoneMeansNoDevice) {
    Harness h;
    EXPECT_EQ(AudioSystem::Install(AudioMode::None), nullptr);
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

struct Background : ::testing::TestWithParam<bool> {};  // param: manual (test) loopback

TEST_P(Background, NothingMovesWhileTheAppIsAway) {
    Harness h;
    AudioSystem* audio =
        GetParam() ? InstallLoopbackAudio(h) : AudioSystem::Install(AudioMode::Loopback);
    ASSERT_TRUE(audio);
    auto* src = PlayingSource();
    h.Step(5);
    int64_t before = src->timeSamples();
    double clock = src->clockTimeAsDouble();
    Application::SetPaused(true);
    h.Step(30);
    EXPECT_TRUE(audio->paused());
    EXPECT_EQ(src->timeSamples(), before);
    EXPECT_EQ(src->clockTimeAsDouble(), clock);
    EXPECT_TRUE(src->isPlaying());  // still playing: it carries on when the app comes back
    Application::SetPaused(false);
    h.Step(2);
    // Back: on from where it was, without catching up on the half second away.
    EXPECT_LE(src->timeSamples(), before + 2 * kFrame);
    EXPECT_GT(src->timeSamples(), before);
}

INSTANTIATE_TEST_SUITE_P(Drives, Background, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Manual" : "EngineClock"; });

TEST(AudioSystemLifetime, AClipOutlivesItsDeviceAndPlaysOnTheNextOne) {
    auto clip = audiotest::ToneClip(1.0);
    {
        Harness h;
        AudioSystem* audio = InstallLoopbackAudio(h);
        auto* src = GameObject::Create("A")->AddComponent<AudioSource>();
        src->SetClip(clip);
        src->Play();
        h.Step(2);
        EXPECT_EQ(audio->bufferCount(), 1);
    }  // the engine, the source and the device go; the clip stays with us
    EXPECT_EQ(AudioSystem::Current(), nullptr);
    EXPECT_TRUE(clip->loaded());
    Harness h;
    AudioSystem* audio = InstallLoopbackAudio(h);
    auto* src = GameObject::Create("B")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->Play();
    h.Step(3);
    EXPECT_EQ(src->timeSamples(), 3 * kFrame);
    EXPECT_EQ(audio->bufferCount(), 1);
    clip->Unload();
    EXPECT_EQ(audio->bufferCount(), 0);
}

}  // namespace
