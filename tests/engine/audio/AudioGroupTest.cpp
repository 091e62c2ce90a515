// Tracks of one song played as a group stay sample-locked.
#include <gtest/gtest.h>

#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/testing/AudioTesting.h"
#include "tests/engine/audio/AudioFixtures.h"

using namespace engine;
using audiotest::kFrame;

namespace {

struct TwoTracks : ::testing::Test {
    Harness h;
    AudioSystem* audio = InstallLoopbackAudio(h);
    AudioSource* inst = GameObject::Create("Inst")->AddComponent<AudioSource>();
    AudioSource* voice = GameObject::Create("Voice")->AddComponent<AudioSource>();
    AudioGroup song{inst, voice};

    void SetUp() override {
        // The voice is the instrumental's exact negative: in step, the two cancel to silence.
        inst->SetClip(audiotest::ToneClip(2.0, +1, "inst"));
        voice->SetClip(audiotest::ToneClip(2.0, -1, "voice"));
        audio->SetOutputCapture(true);
    }
    void ExpectAt(int64_t samples) {
        EXPECT_EQ(inst->timeSamples(), samples);
        EXPECT_EQ(voice->timeSamples(), samples);
    }
};

TEST_F(TwoTracks, StayZeroSamplesApartThroughPlayPauseSeekAndResume) {
    //  play from 0.5 s | pause, seek to 1 s | resume | seek to 0.25 s while playing
    song.SetTime(0.5);
    song.Play();
    h.Step(5);
    ExpectAt(22050 + 5 * kFrame);
    song.Pause();
    h.Step(3);
    ExpectAt(22050 + 5 * kFrame);
    song.SetTime(1.0);
    ExpectAt(44100);
    song.Play();  // resumes both from the seek
    h.Step(4);
    ExpectAt(44100 + 4 * kFrame);
    song.SetTime(0.25);
    h.Step(2);
    ExpectAt(11025 + 2 * kFrame);
    song.Pause();
    song.UnPause();
    h.Step(1);
    ExpectAt(11025 + 3 * kFrame);
    EXPECT_TRUE(song.isPlaying());

    // Sample-locked in the mix itself, not only in the offsets we read back.
    EXPECT_EQ(audiotest::Peak(audio->TakeCapturedOutput()), 0.0);
    voice->SetMute(true);  // and it was not silence all along
    h.Step(2);
    EXPECT_GT(audiotest::Peak(audio->TakeCapturedOutput()), 0.1);

    song.Stop();
    ExpectAt(0);
    EXPECT_FALSE(song.isPlaying());
}

TEST_F(TwoTracks, EachTrackIsClampedToItsOwnLength) {
    voice->SetClip(audiotest::ToneClip(1.0, -1, "short voice"));
    song.SetTime(1.5);
    EXPECT_EQ(inst->timeSamples(), 66150);
    EXPECT_EQ(voice->timeSamples(), 44099);
    song.Play();
    h.Step(2);
    EXPECT_EQ(inst->timeSamples(), 66150 + 2 * kFrame);
    EXPECT_FALSE(voice->isPlaying());  // ran off its end
}

TEST_F(TwoTracks, ADestroyedMemberDropsOut) {
    song.Play();
    h.Step(1);
    h.world().Destroy(voice->gameObject());
    h.Step(1);
    EXPECT_EQ(song.members(), std::vector<AudioSource*>{inst});
    song.Pause();
    h.Step(1);
    EXPECT_EQ(inst->timeSamples(), 2 * kFrame);
    song.Play();
    h.Step(1);
    EXPECT_EQ(inst->timeSamples(), 3 * kFrame);
}

}  // namespace
