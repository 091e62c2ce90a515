// Sources on the loopback device, mixed in step with the harness clock: every position is
// exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/testing/AudioTesting.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;
using audiotest::kFrame;

namespace {

struct LoopbackTest : ::testing::Test {
    Harness h;
    AudioSystem* audio = InstallLoopbackAudio(h);
    AudioSource* src = GameObject::Create("Music")->AddComponent<AudioSource>();
};

TEST_F(LoopbackTest, PositionAfterNFramesIsExact) {
    ASSERT_TRUE(audio);
    src->SetClip(audiotest::ToneClip(2.0));
    src->Play();
    h.Step(10);
    EXPECT_EQ(src->timeSamples(), 10 * kFrame);
    EXPECT_DOUBLE_EQ(src->timeAsDouble(), 10.0 / 60.0);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(LoopbackTest, FrameRatesThatDoNotDivideTheSampleRateDoNotDrift) {
    // 1/144 s is 306.25 samples: the harness carries the quarter, so 144 steps are 1 s.
    h.SetFrameSeconds(1.0 / 144.0);
    src->SetClip(audiotest::ToneClip(3.0));
    src->Play();
    h.Step(144);
    EXPECT_EQ(src->timeSamples(), 44100);
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), 44100 + 306);
}

TEST_F(LoopbackTest, PitchTwoRunsTwiceAsFast) {
    src->SetClip(audiotest::ToneClip(2.0));
    src->SetPitch(2.0f);
    src->Play();
    h.Step(30);
    EXPECT_EQ(src->timeSamples(), 2 * 30 * kFrame);
    src->SetPitch(0.5f);  // from the next mix on
    h.Step(2);
    EXPECT_EQ(src->timeSamples(), 2 * 30 * kFrame + kFrame);
}

TEST_F(LoopbackTest, StartPositionPauseResumeAndStop) {
    //  clip  |-------------------------------------------|  2 s
    //  set 0.5 s, play 6 frames, pause 5 frames, play 6 frames, stop
    src->SetClip(audiotest::ToneClip(2.0));
    src->SetTime(0.5f);
    EXPECT_EQ(src->timeSamples(), 22050);  // kept while stopped
    src->Play();
    h.Step(6);
    EXPECT_EQ(src->timeSamples(), 22050 + 6 * kFrame);
    src->Pause();
    h.Step(5);
    EXPECT_EQ(src->timeSamples(), 22050 + 6 * kFrame);
    EXPECT_TRUE(src->isPaused());
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // resumes: the session restarts its music this way after a pause
    h.Step(6);
    EXPECT_EQ(src->timeSamples(), 22050 + 12 * kFrame);
    src->Stop();
    EXPECT_EQ(src->timeSamples(), 0);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), kFrame);  // from the top after a stop
}

TEST_F(LoopbackTest, PlayWhilePlayingRestartsAndSeeksMoveAtOnce) {
    src->SetClip(audiotest::ToneClip(2.0));
    src->Play();
    h.Step(4);
    src->Play();
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), kFrame);
    src->SetTime(1.25f);
    EXPECT_EQ(src->timeSamples(), 55125);
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), 55125 + kFrame);
    src->Pause();
    src->SetTimeSamples(100);
    h.Step(3);
    EXPECT_EQ(src->timeSamples(), 100);
    src->UnPause();
    h.Step(1);
    EXPECT_EQ(src->timeSamples(), 100 + kFrame);
}

TEST_F(LoopbackTest, SeeksAreClampedToTheClip) {
    src->SetClip(audiotest::ToneClip(1.0));
    struct Row {
        float seconds;
        int64_t samples;
    } rows[] = {{-3.0f, 0},    {0.0f, 0},      {0.999f, 44056},
                {1.0f, 44099}, {60.0f, 44099}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Row& row : rows) {
        src->SetTime(row.seconds);
        EXPECT_EQ(src->timeSamples(), row.samples) << row.seconds;
    }
}

TEST_F(LoopbackTest, AClipThatEndsStopsAndALoopWraps) {
    src->SetClip(audiotest::ToneClip(0.1));  // 4410 samples: six frames
    src->Play();
    h.Step(7);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 0);

    src->SetLoop(true);
    src->Play();
    h.Step(7);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), (7 * kFrame) % 4410);
}

TEST_F(LoopbackTest, OneShotsOverlapAndTheOldestIsCutWhenAllAreBusy) {
    audio->SetOutputCapture(true);
    auto click = audiotest::ConstantClip(0.5, 8000);
    src->PlayOneShot(click);
    h.Step(1);
    double one = audiotest::Peak(audio->TakeCapturedOutput());
    src->PlayOneShot(click);  // the first is still playing
    h.Step(1);
    double two = audiotest::Peak(audio->TakeCapturedOutput());
    EXPECT_GT(one, 0.0);
    EXPECT_NEAR(two, 2 * one, 1e-5);
    EXPECT_EQ(src->oneShotsPlaying(), 2);
    EXPECT_TRUE(src->isPlaying());  // one-shots count as playing (effect channels rely on it)

    src->PlayOneShot(click, 0.5f);  // a quieter third on top
    h.Step(1);
    EXPECT_NEAR(audiotest::Peak(audio->TakeCapturedOutput()), 2.5 * one, 1e-5);

    for (int i = 0; i < AudioSource::kMaxOneShots; ++i) src->PlayOneShot(click);
    EXPECT_EQ(src->oneShotsPlaying(), AudioSource::kMaxOneShots);

    src->Stop();
    h.Step(1);
    EXPECT_EQ(src->oneShotsPlaying(), 0);
    EXPECT_EQ(audiotest::Peak(audio->TakeCapturedOutput()), 0.0);
}

TEST_F(LoopbackTest, VolumeMuteAndMasterScaleWhatIsHeard) {
    // OpenAL ramps a gain change in across the next mix (no clicks): read the frame after.
    auto level = [&] {
        h.Step(1);
        audio->TakeCapturedOutput();
        h.Step(1);
        return audiotest::Peak(audio->TakeCapturedOutput());
    };
    audio->SetOutputCapture(true);
    src->SetClip(audiotest::ConstantClip(1.0, 8000));
    src->SetLoop(true);
    src->Play();
    double full = level();
    EXPECT_GT(full, 0.0);
    src->SetVolume(0.25f);
    EXPECT_NEAR(level(), full * 0.25, 1e-5);
    src->SetMute(true);
    EXPECT_EQ(level(), 0.0);
    EXPECT_TRUE(src->isPlaying());
    src->SetMute(false);
    src->SetVolume(1.0f);
    AudioListener::SetVolume(0.5f);
    EXPECT_NEAR(level(), full * 0.5, 1e-5);
    AudioListener::SetVolume(1.0f);
    src->SetVolume(7.0f);  // clamped
    EXPECT_EQ(src->volume(), 1.0f);
}

TEST_F(LoopbackTest, ADisabledSourceDoesNotPlayAndDisablingStops) {
    src->SetClip(audiotest::ToneClip(1.0));
    src->Play();
    h.Step(2);
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    src->PlayOneShot(audiotest::ToneClip(0.2));
    h.Step(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "Can not play a disabled audio source"));
}

TEST_F(LoopbackTest, PlayOnAwakePlaysWhenEnabled) {
    auto* go = GameObject::Create("Jingle");
    go->SetActive(false);
    auto* jingle = go->AddComponent<AudioSource>();
    jingle->SetClip(audiotest::ToneClip(1.0));
    jingle->SetPlayOnAwake(true);
    go->SetActive(true);
    h.Step(1);
    EXPECT_TRUE(jingle->isPlaying());
    EXPECT_EQ(jingle->timeSamples(), kFrame);
    EXPECT_FALSE(src->playOnAwake());  // off unless asked
}

// Unloading frees the audio at once: the PCM, the OpenAL buffer, and the sources let go.
TEST_F(LoopbackTest, UnloadFreesAClipThatIsPlaying) {
    int64_t before = AudioClip::LoadedBytes();
    auto song = audiotest::ToneClip(1.0);
    auto* other = GameObject::Create("Other")->AddComponent<AudioSource>();
    src->SetClip(song);
    src->Play();
    other->PlayOneShot(song);
    h.Step(2);
    EXPECT_EQ(audio->bufferCount(), 1);
    EXPECT_GT(AudioClip::LoadedBytes(), before);

    song->Unload();
    EXPECT_EQ(audio->bufferCount(), 0);
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
    EXPECT_EQ(src->clip(), nullptr);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(other->isPlaying());
    src->Play();  // nothing to play: no crash, no sound
    h.Step(1);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(LoopbackTest, ClipsAreFreedWithTheirLastOwner) {
    int64_t before = AudioClip::LoadedBytes();
    {
        auto song = audiotest::ToneClip(1.0);
        src->SetClip(song);
        src->PlayOneShot(audiotest::ToneClip(0.05));  // held only by the one-shot
        src->Play();
    }
    h.Step(4);  // the one-shot ended: its clip is let go at the end of the frame
    EXPECT_EQ(audio->bufferCount(), 1);
    h.world().Destroy(src->gameObject());
    h.Step(1);
    EXPECT_EQ(audio->bufferCount(), 0);
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
}

TEST_F(LoopbackTest, ASourceCanUnloadTheClipItHoldsLast) {
    src->SetClip(audiotest::ToneClip(1.0));
    src->Play();
    h.Step(1);
    src->clip()->Unload();  // the source held the only reference
    EXPECT_EQ(src->clip(), nullptr);
    EXPECT_EQ(audio->bufferCount(), 0);
}

// A playing song's samples are held once, by the device, and still read; when the device goes
// they come back to the clip, and the next device plays them again.
TEST_F(LoopbackTest, APlayingClipIsHeldOnceByItsDeviceAndOutlivesIt) {
    const int64_t before = AudioClip::LoadedBytes();
    auto song = audiotest::ToneClip(1.0);
    const std::vector<int16_t> samples(song->data().begin(), song->data().end());
    const int64_t bytes = int64_t(samples.size() * sizeof(int16_t));
    src->SetClip(song);
    src->Play();
    h.Step(1);
    EXPECT_TRUE(song->heldByDevice());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(), song->data().begin(), song->data().end()));
    EXPECT_EQ(AudioClip::LoadedBytes() - before, bytes);

    audio->Shutdown();  // the device goes away under a playing source
    EXPECT_FALSE(song->heldByDevice());
    EXPECT_TRUE(
        std::equal(samples.begin(), samples.end(), song->data().begin(), song->data().end()));
    EXPECT_EQ(AudioClip::LoadedBytes() - before, bytes);

    AudioSystem* next = InstallLoopbackAudio(h);
    ASSERT_NE(next, nullptr);
    next->SetOutputCapture(true);
    src->Play();
    h.Step(2);
    EXPECT_TRUE(song->heldByDevice());
    EXPECT_GT(audiotest::Peak(next->TakeCapturedOutput()), 0.3);  // the tone, heard again
    song->Unload();
    EXPECT_EQ(AudioClip::LoadedBytes(), before);
    EXPECT_EQ(next->bufferCount(), 0);
}

TEST(AudioWithoutDevice, SourcesKeepTheirSettingsButNeverPlay) {
    Harness h;
    EXPECT_EQ(AudioSystem::Install(AudioMode::None), nullptr);
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->SetClip(audiotest::ToneClip(1.0));
    src->SetTime(0.5f);
    src->SetVolume(0.3f);
    src->Play();
    src->PlayOneShot(audiotest::ToneClip(0.1));
    h.Step(3);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->timeSamples(), 22050);  // the start position waits for a device
    EXPECT_EQ(src->volume(), 0.3f);
    src->SetTime(0.25f);
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

}  // namespace
