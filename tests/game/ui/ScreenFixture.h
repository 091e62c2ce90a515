#pragma once
// A harness with the four scenes registered (each an empty scene that records its loads), a
// scene canvas with an event system, and the art found either in the built assets or straight
// in content/ (the SVG art is used as authored).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/SceneControllerBase.h"
#include "game/ui/ScreenKit.h"

namespace screens_test {

inline std::string ArtRoot() {
    std::string built = BRINDLE_TEST_ASSETS_DIR;
    if (std::filesystem::exists(built + "/art/ui/popup.svg")) return built;
    return std::string(BRINDLE_SOURCE_DIR) + "/content";
}

// Scene loads the tests have seen, in order.
inline std::vector<std::string>& Loads() {
    static std::vector<std::string> loads;
    return loads;
}

inline void RegisterScenes() {
    for (const char* name : {"Home", "ModeSelect", "LevelSelect", "Game"})
        engine::SceneManager::Register(name, [n = std::string(name)] { Loads().push_back(n); });
}

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : h(Options()) {}
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = ArtRoot();
        return o;
    }
    void SetUp() override {
        engine::Random::InitState(7);
        brindle::SceneControllerBase::sceneHistories.clear();
        RegisterScenes();
        Loads().clear();
    }
    // A root canvas of the reference size with an event system beside it.
    engine::RectTransform* MakeCanvas(const char* name = "Canvas") {
        auto* go = brindle::ScreenKit::NewCanvas(name, 0);
        go->AddComponent<engine::EventSystem>();
        return go->GetComponent<engine::Canvas>()->rectTransform();
    }
    engine::Harness h;
};

}  // namespace screens_test
