#pragma once
// A harness for the home and mode-select scenes: the built assets (songs list and art), the two
// scenes registered as the game registers them, "Game" (and, when a test asks, "LevelSelect")
// as empty scenes that record their loads, a fake ad mediation and a fake audio manager that
// record what the screens ask of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Haptics.h"
#include "engine/io/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"
#include "game/catalogue/SongData.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/LevelController.h"
#include "game/progress/PrefKeys.h"
#include "game/ui/SceneChange.h"
#include "tests/game/support/SilentAudio.h"

namespace home_test {

inline std::string AssetsRoot() {
    std::string built = BRINDLE_TEST_ASSETS_DIR;
    if (std::filesystem::exists(built + "/songs.json")) return built;
    return std::string(BRINDLE_SOURCE_DIR) + "/content";
}

// Loads of the recording scenes, in order.
inline std::vector<std::string>& Loads() {
    static std::vector<std::string> loads;
    return loads;
}
inline void RegisterRecordingScene(const std::string& name) {
    engine::SceneManager::Register(name, [name] { Loads().push_back(name); });
}

// An ad mediation that answers as told: `show` says whether an ad is shown; a shown ad
// closes when the test calls Close().
class FakeAds : public engine::Component, public brindle::IInterstitialAds {
public:
    void ShowAdsAndLoading(bool isMain, std::function<void(bool)> cb,
                           std::function<void()> cbClose) override {
        requests.push_back(isMain);
        close = std::move(cbClose);
        if (cb) cb(show);
    }
    void Close() {
        if (auto c = std::move(close)) c();
    }
    bool show = false;
    std::vector<bool> requests;  // isMain of each request
    std::function<void()> close;
};

// What the screens ask of the audio manager.
class FakeAudio : public brindle::test::SilentAudio {
public:
    std::vector<std::string> calls;  // "bgm:menu", "sfx:confirmMenu", "stop"
    void StopBGM() override { calls.push_back("stop"); }
    void PlaySFX(const std::string& t, const std::string& = "") override {
        calls.push_back("sfx:" + t);
    }
    void PlayBGMusic(const std::string& t) override { calls.push_back("bgm:" + t); }
};

class HomeTest : public ::testing::Test {
protected:
    HomeTest() : h(Options()) {}
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = AssetsRoot();
        return o;
    }
    void SetUp() override {
        brindle::SongData::ReloadBuiltIn();
        brindle::RegisterHomeScenes();
        RegisterRecordingScene(brindle::GAME_SCENE);
        Loads().clear();
        pulses = engine::Haptics::onPulse.Subscribe([this](engine::HapticKind) { ++vibrations; });

        auto* kept = engine::GameObject::Create("Fakes");
        engine::DontDestroyOnLoad(kept);
        ads = kept->AddComponent<FakeAds>();
        brindle::SceneChange::SetInterstitialAds(ads, ads);
        audio = kept->AddComponent<FakeAudio>();
    }
    void TearDown() override { engine::Haptics::onPulse.Unsubscribe(pulses); }

    // Loads a scene and runs the frame that builds it; the fake audio manager and ad mediation
    // then take over from the real ones the scene placed, before any screen starts.
    void Open(const char* scene) {
        h.LoadScene(scene);
        brindle::IAudioBase::Register(audio, audio);
        brindle::SceneChange::SetInterstitialAds(ads, ads);
        audio->calls.clear();
    }
    void Press(const char* buttonName) {
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject()->name() == buttonName) {
                b->Press();
                return;
            }
        ADD_FAILURE() << "no active button " << buttonName;
    }
    brindle::LevelController& Level() { return *brindle::LevelController::ins(); }
    static void SetInt(const char* key, int v) { engine::Prefs::SetInt(key, v); }

    engine::Harness h;
    FakeAds* ads = nullptr;
    FakeAudio* audio = nullptr;
    int vibrations = 0;
    engine::EventToken pulses;
};

}  // namespace home_test
