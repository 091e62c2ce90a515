#pragma once
// A harness with the loopback audio device and an assets folder of its own holding short
// "Audio/" clips (WAV: quick to write and decode), so the audio manager plays real clips
// whose lengths the tests know.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioEncode.h"
#include "engine/testing/AudioTesting.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "game/audio/AudioManager2.h"

namespace audio_test {

constexpr int RATE = 44100;                        // Hz, the loopback device's rate
constexpr float FRAME = 1.0f / 60.0f;              // seconds per harness step
constexpr float MUSIC_STEP = 0.3f * FRAME / 0.3f;  // one frame's volume change in a fade at 0.3

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(engine::InstallLoopbackAudio(h_), nullptr);
        assets_ = h_.dataDir() + "-assets";
        engine::Paths::SetAssetsPath(assets_);
        Clip("menu", 3.0);
        Clip("gameOver", 3.0);
        Clip("pixelText", 3.0);
        Clip("se_bt", 1.0);
        Clip("se_bt_ok", 1.0);
        Clip("clickText", 1.0);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Paths::SetAssetsPath("");
        std::filesystem::remove_all(assets_);
    }

    // "Audio/<name>.wav", a mono tone `seconds` long.
    void Clip(const std::string& name, double seconds, const std::string& folder = "Audio") {
        auto pcm = engine::MakeTone(seconds, 1, RATE, 440);
        ASSERT_TRUE(engine::Files::WriteBytes(assets_ + "/" + folder + "/" + name + ".wav",
                                              engine::EncodeWav(pcm, 1, RATE)));
    }
    void Text(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::Files::WriteText(assets_ + "/" + name, text));
    }

    brindle::AudioManager2* Manager() {
        auto* m = brindle::AudioManager2::Place();
        EXPECT_NE(m, nullptr);
        return m;
    }
    engine::AudioSource& Music(brindle::AudioManager2* m) { return *m->audioSouceMusic; }
    // Plays a track and lets its fade-in finish.
    void PlayMusic(brindle::AudioManager2* m, const std::string& track) {
        m->PlayBGMusic(track);
        ASSERT_TRUE(h_.StepUntil([m] { return !m->isFading(); }, 120));
    }

    engine::Harness h_;
    std::string assets_;
};

}  // namespace audio_test
