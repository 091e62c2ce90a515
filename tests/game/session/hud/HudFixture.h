#pragma once
// What the HUD tests share: a harness with the art (built assets, or content/ as authored), a
// recording stand-in for the audio manager (which effect played, at what time), a session
// stand-in behind GameUIHost, and a level state with one song.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "game/audio/IAudioBase.h"
#include "game/catalogue/SongData.h"
#include "game/progress/LevelController.h"
#include "game/session/hud/HudHooks.h"
#include "tests/game/support/SilentAudio.h"

namespace hud_test {

inline std::string ArtRoot() {
    std::string built = BRINDLE_TEST_ASSETS_DIR;
    if (std::filesystem::exists(built + "/art/ui/popup.svg")) return built;
    return std::string(BRINDLE_SOURCE_DIR) + "/content";
}

inline engine::HarnessOptions Options() {
    engine::HarnessOptions o;
    o.assetsDir = ArtRoot();
    return o;
}

// Effects asked of the audio manager, with the real time they were asked at.
struct PlayedEffect {
    std::string name;
    double at = 0;  // seconds since the test's start, real time
};

class RecordingAudio : public brindle::test::SilentAudio {
public:
    std::vector<PlayedEffect> effects;
    std::vector<std::string> music;
    std::function<void(const std::string&)> onEffect;  // looks around as an effect plays

    void PlaySFX(const std::string& name, const std::string& = "") override {
        effects.push_back({name, engine::Time::realtimeSinceStartupAsDouble()});
        if (onEffect) onEffect(name);
    }
    void PlayBGMusic(const std::string& name) override { music.push_back(name); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : effects) out.push_back(e.name);
        return out;
    }

    static RecordingAudio* Install() {
        auto* audio = engine::GameObject::Create("Audio")->AddComponent<RecordingAudio>();
        brindle::IAudioBase::Register(audio, audio);
        return audio;
    }
};

// The session as the HUD sees it: counters to read, and the calls it received.
class FakeSession : public engine::Component, public brindle::GameUIHost {
public:
    int score = 0, misses = 0, passed = 0;
    bool pauses = true;  // PauseGame takes (state PAUSE)
    std::vector<std::string> calls;

    int sessionScore() const override { return score; }
    int sessionMissCount() const override { return misses; }
    int sessionTilesPassed() const override { return passed; }
    void PauseGame() override { calls.push_back("PauseGame"); }
    void ResumeGame() override { calls.push_back("ResumeGame"); }
    void GoToHome() override { calls.push_back("GoToHome"); }
    void gameOver() override { calls.push_back("gameOver"); }
    void ReloadScene() override { calls.push_back("ReloadScene"); }
    void CountSessionScore() override {
        calls.push_back("CountSessionScore");
        counted = true;
    }
    bool sessionScoreCounted() const override { return counted; }
    bool sessionCanPause() const override { return canPause; }
    bool sessionPaused() const override { return pauses; }
    bool counted = false;  // the score is in the run
    bool canPause = true;  // playing or counting in

    static FakeSession* Create() {
        return engine::GameObject::Create("Session")->AddComponent<FakeSession>();
    }
};

// A rewarded-ad stand-in that keeps the outcomes so the test decides when and which.
struct FakeAds {
    int requests = 0;
    std::function<void()> reward, noAd, skipped;
    brindle::RewardedAdFn Fn() {
        return [this](std::function<void()> r, std::function<void()> n, std::function<void()> s) {
            ++requests;
            reward = std::move(r);
            noAd = std::move(n);
            skipped = std::move(s);
        };
    }
};

// A level state playing one song in free play, with `runScore` already in the run.
inline brindle::LevelController* LevelWithSong(int runScore = 0) {
    auto* level =
        engine::GameObject::Create("LevelController")->AddComponent<brindle::LevelController>();
    level->songData = brindle::SongData::FromJsonText(
        R"({"songs": [{"id": "nang-som", "songName": "Nắng sớm bên hiên", "singer": "Mây Trắng"}],
            "listSongIds": ["nang-som"], "listSongIdsDefaultUnlock": ["nang-som"],
            "listNewsSongIds": []})",
        "test songs");
    level->StartGame(brindle::LevelController::GameMode::FreePlay, "nang-som");
    level->currentScore = runScore;
    return level;
}

}  // namespace hud_test
