// The music channel: start-up values, cross-fades, same-track calls and loop ranges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/Prefs.h"
#include "tests/game/audio/AudioFixture.h"

using brindle::AudioManager2;
using brindle::SoundData;
using engine::LogLevel;
using engine::Prefs;

namespace audio_test {
namespace {

class AudioMusic : public AudioFixture {};

TEST_F(AudioMusic, FreshInstallStoresDefaultsAndMusicFadesInToThem) {
    auto* m = Manager();
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::MUSIC_VOLUME_KEY, -1), 0.3f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::SFX_VOLUME_KEY, -1), 0.5f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::VOICES_VOLUME_KEY, -1), 0.5f);
    EXPECT_TRUE(m->bgmISLOOP());

    PlayMusic(m, "menu");
    EXPECT_TRUE(Music(m).isPlaying());
    EXPECT_EQ(Music(m).clip()->name(), m->GetBgmClip()->name());
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.3f);
    EXPECT_TRUE(Music(m).loop());
}

TEST_F(AudioMusic, StoredLoopFlagIsOnOnlyWhenExactlyOne) {
    auto* m = Manager();
    struct Row {
        float stored;
        bool loops;
    } rows[] = {{1.0f, true}, {0.5f, false}, {0.0f, false}, {2.0f, false}};
    for (const Row& r : rows) {
        Prefs::SetFloat(SoundData::BGM_ISLOOP_KEY, r.stored);
        EXPECT_EQ(m->bgmISLOOP(), r.loops) << r.stored;
    }
    m->SetBGMLoop(false);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(SoundData::BGM_ISLOOP_KEY, -1), 0.0f);
    EXPECT_FALSE(Music(m).loop());
}

// Volume of the music channel after each frame of a switch from one track to another:
//
//   0.3 \                 /‾‾ 0.3
//        \_______________/
//        fade out  swap  fade in      (0.3 s each, real time)
TEST_F(AudioMusic, CrossFadeRunsTheWholeWayWithoutAStep) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    auto menu = m->GetBgmClip();

    m->PlayBGMusic("gameOver");
    std::vector<float> volumes{Music(m).volume()};
    bool swapped = false;
    while (m->isFading() && volumes.size() < 100) {
        h_.Step();
        volumes.push_back(Music(m).volume());
        swapped |= m->GetBgmClip() != menu;
    }
    ASSERT_TRUE(swapped);
    ASSERT_FALSE(m->isFading());
    EXPECT_NEAR(volumes.front(), 0.3f, 1e-4f);  // starts at the music volume, not 30 % of it
    EXPECT_LE(*std::min_element(volumes.begin(), volumes.end()), 0.001f);
    EXPECT_FLOAT_EQ(volumes.back(), 0.3f);
    float largestStep = 0;
    for (size_t i = 1; i < volumes.size(); ++i)
        largestStep = std::max(largestStep, std::abs(volumes[i] - volumes[i - 1]));
    EXPECT_LE(largestStep, MUSIC_STEP + 1e-4f);
    // Two halves of 0.3 s at 60 frames per second, give or take a frame each.
    EXPECT_NEAR(static_cast<float>(volumes.size()), 36.0f, 3.0f);
}

TEST_F(AudioMusic, CrossFadeIgnoresTheGameTimeScale) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    engine::Time::SetTimeScale(0);  // a paused game
    m->PlayBGMusic("gameOver");
    h_.StepSeconds(0.7);
    EXPECT_FALSE(m->isFading());
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.3f);
}

TEST_F(AudioMusic, SameTrackCalls) {
    auto* m = Manager();
    PlayMusic(m, "menu");

    // Playing: nothing changes, the track goes on where it was.
    h_.StepSeconds(0.5);
    int64_t before = Music(m).timeSamples();
    m->PlayBGMusic("menu");
    EXPECT_FALSE(m->isFading());
    h_.Step();
    EXPECT_GT(Music(m).timeSamples(), before);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.3f);

    // Stopped: a silent 0.3 s fade-out, then the track from its start, fading in.
    m->StopBGM();
    m->PlayBGMusic("menu");
    EXPECT_TRUE(m->isFading());
    h_.StepSeconds(0.25);
    EXPECT_FALSE(Music(m).isPlaying());
    h_.StepSeconds(0.1);
    EXPECT_TRUE(Music(m).isPlaying());
    EXPECT_LT(Music(m).time(), 0.1f);
    EXPECT_LT(Music(m).volume(), 0.3f);

    // Asked again while fading towards it: the same fade goes on, nothing restarts.
    h_.Step();
    int64_t fading = Music(m).timeSamples();
    m->PlayBGMusic("menu");
    h_.Step();
    EXPECT_GT(Music(m).timeSamples(), fading);
    ASSERT_TRUE(h_.StepUntil([m] { return !m->isFading(); }, 60));
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.3f);
}

TEST_F(AudioMusic, QuickSwitchesEndOnTheLastTrackWithoutAJump) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    m->PlayBGMusic("gameOver");
    std::vector<float> volumes{Music(m).volume()};
    for (int i = 0; i < 8; ++i) {  // part way down
        h_.Step();
        volumes.push_back(Music(m).volume());
    }
    m->PlayBGMusic("pixelText");
    volumes.push_back(Music(m).volume());
    while (m->isFading() && volumes.size() < 200) {
        h_.Step();
        volumes.push_back(Music(m).volume());
    }
    for (int i = 0; i < 30; ++i) h_.Step();
    EXPECT_NE(m->GetBgmClip()->name().find("pixelText"), std::string::npos);
    float largestStep = 0;
    for (size_t i = 1; i < volumes.size(); ++i)
        largestStep = std::max(largestStep, std::abs(volumes[i] - volumes[i - 1]));
    EXPECT_LE(largestStep, MUSIC_STEP + 1e-4f);
    EXPECT_FLOAT_EQ(Music(m).volume(), 0.3f);
}

TEST_F(AudioMusic, MissingTrackIsLoggedAndTheMusicGoesOn) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    auto clip = m->GetBgmClip();
    m->PlayBGMusic("nope");
    EXPECT_TRUE(h_.log().Contains("Not found BGMusic: nope"));
    EXPECT_FALSE(m->isFading());
    h_.Step();
    EXPECT_EQ(m->GetBgmClip(), clip);
    EXPECT_TRUE(Music(m).isPlaying());
}

TEST_F(AudioMusic, LoopRangeValidation) {
    auto* m = Manager();
    PlayMusic(m, "menu");  // 3 s long
    struct Row {
        float start, end;
        const char* error;  // null: accepted without a word
        bool running;       // a loop-range routine runs afterwards
    } rows[] = {
        {5, 5, "Loop end time must be bigger than loop start time", false},
        {2, 1, "Loop end time must be bigger than loop start time", false},
        {-1, 3, "Loop time must be bigger than 0", false},
        {1, 10, "Loop time must be bigger than audio clip length", true},
        {4, 5, "Loop time must be bigger than audio clip length", true},
        {1, 2, nullptr, true},
        {0, 0, nullptr, false},  // the whole track again, from its start: nothing to wait for
    };
    for (const Row& r : rows) {
        if (m->loopRangeRoutine) m->StopCoroutine(m->loopRangeRoutine);
        m->loopRangeRoutine = {};
        h_.log().Clear();
        m->SetBGMLoop(true, r.start, r.end);
        if (r.error)
            EXPECT_TRUE(h_.log().Contains(LogLevel::Error, r.error)) << r.start << "-" << r.end;
        else
            EXPECT_EQ(h_.log().Count(LogLevel::Error), 0) << r.start << "-" << r.end;
        EXPECT_EQ(static_cast<bool>(m->loopRangeRoutine), r.running) << r.start << "-" << r.end;
        if (r.start == 0 && r.end == 0) {
            EXPECT_LT(Music(m).time(), 0.05f);
        }
    }
}

// The range 1 s → 2 s of a 3-s track, at double game speed: the music still loops on real
// seconds, back to the range's start and never to the top of the track.
TEST_F(AudioMusic, LoopRangeRepeatsInRealTimeAndStopsWhenTheFlagGoesOff) {
    auto* m = Manager();
    PlayMusic(m, "menu");
    engine::Time::SetTimeScale(2);
    m->SetBGMLoop(true, 1.0f, 2.0f);
    EXPECT_NEAR(Music(m).time(), 1.0f, 0.001f);
    h_.StepSeconds(0.75);
    EXPECT_NEAR(Music(m).time(), 1.75f, 0.02f);
    h_.StepSeconds(0.35);  // past the range's end once
    EXPECT_NEAR(Music(m).time(), 1.1f, 0.04f);
    h_.StepSeconds(1.0);  // and again
    EXPECT_NEAR(Music(m).time(), 1.1f, 0.04f);
    EXPECT_TRUE(Music(m).isPlaying());

    m->SetBGMLoop(false);  // the flag goes off: the range plays out once more, then stops
    h_.StepSeconds(1.0);
    EXPECT_FALSE(Music(m).isPlaying());
    EXPECT_EQ(m->GetBgmClip(), nullptr);
    EXPECT_FALSE(m->loopRangeRoutine);
}

}  // namespace
}  // namespace audio_test
