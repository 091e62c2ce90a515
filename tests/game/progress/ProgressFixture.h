#pragma once
// A fresh engine on the manual clock with its own data folder and key-value store, and the game
// constants back at their built-in values, for every test of the player data.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/testing/Harness.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"

namespace brindle::test {

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() { GameConfig::ResetToDefaults(); }
    ~ProgressTest() override {
        GameConfig::ResetToDefaults();
        GameStatic::TakeUnlockedSongsToAnnounce();  // none left for the next test
        engine::Settings::Reset();
    }

    engine::Harness h;
};

}  // namespace brindle::test
