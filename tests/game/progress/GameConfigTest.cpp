#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "game/progress/GameConfig.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using GameConfigTest = ProgressTest;

// The brighter and darker theme colours are the theme colour moved by the offset, channel by
// channel (brighter may pass 1, which shows as full intensity); both opaque.
TEST_F(GameConfigTest, BrighterAndDarkerFollowTheThemeColour) {
    const auto& m = GameConfig::mainColor;
    const auto& o = GameConfig::brighterOffset;
    const float main[3] = {m.r, m.g, m.b};
    const float bright[3] = {GameConfig::brighterColor.r, GameConfig::brighterColor.g,
                             GameConfig::brighterColor.b};
    const float dark[3] = {GameConfig::darkerColor.r, GameConfig::darkerColor.g,
                           GameConfig::darkerColor.b};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bright[i], main[i] + o[static_cast<size_t>(i)]) << i;
        EXPECT_FLOAT_EQ(dark[i], main[i] - o[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(GameConfig::brighterColor.a, 1.0f);
    EXPECT_EQ(GameConfig::darkerColor.a, 1.0f);
}

TEST_F(GameConfigTest, ResetPutsBackBuiltInValues) {
    // What a remote override or a test changes, a reset restores, whatever the built-in table.
    const int health = GameConfig::MAX_HEALTH;
    const engine::Color main = GameConfig::mainColor;
    const auto prices = GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT;
    GameConfig::MAX_HEALTH = health + 10;
    GameConfig::mainColor = engine::Color::Red();
    GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT.clear();
    GameConfig::ResetToDefaults();
    EXPECT_EQ(GameConfig::MAX_HEALTH, health);
    EXPECT_EQ(GameConfig::mainColor, main);
    EXPECT_EQ(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT, prices);
}

TEST_F(GameConfigTest, DeploymentValuesComeFromSettings) {
    GameConfig::LoadDeploymentSettings();
    EXPECT_EQ(GameConfig::APP_ID, GameConfig::DEFAULT_APP_ID);
    EXPECT_EQ(GameConfig::GAME_URL,
              std::string(GameConfig::DEFAULT_STORE_APP_PAGE) + GameConfig::DEFAULT_APP_ID);
    EXPECT_EQ(GameConfig::DEV_URL, GameConfig::DEFAULT_DEV_URL);
    ASSERT_EQ(GameConfig::LIST_KEYS.size(), 1u);
    ASSERT_EQ(GameConfig::LIST_SECRETS.size(), 1u);
    EXPECT_EQ(GameConfig::LIST_KEYS[0].size(), 12u);
    EXPECT_EQ(GameConfig::LIST_SECRETS[0].size(), 32u);

    engine::Settings::Override(GameConfig::SETTING_APP_ID, "org.example.brindle");
    engine::Settings::Override(GameConfig::SETTING_STORE_APP_PAGE, "https://store.test/app?id=");
    engine::Settings::Override(GameConfig::SETTING_LIST_KEYS, "AAAABBBBCCCC,DDDDEEEEFFFF");
    GameConfig::LoadDeploymentSettings();
    EXPECT_EQ(GameConfig::GAME_URL, "https://store.test/app?id=org.example.brindle");
    EXPECT_EQ(GameConfig::LIST_KEYS, (std::vector<std::string>{"AAAABBBBCCCC", "DDDDEEEEFFFF"}));
}

// The backend credentials are settings: never in a log line, never in the settings dump, each
// list element masked on its own.
TEST_F(GameConfigTest, CredentialsAreNeverLoggedOrShown) {
    engine::Settings::Override(GameConfig::SETTING_LIST_KEYS, "AAAABBBBCCCC,DDDDEEEEFFFF");
    GameConfig::LoadDeploymentSettings();
    const std::string key = GameConfig::LIST_KEYS[1];
    const std::string secret = GameConfig::LIST_SECRETS[0];
    engine::Log::Info("request with " + key + " and " + secret);
    EXPECT_FALSE(h.log().Contains(key));
    EXPECT_FALSE(h.log().Contains(secret));
    std::string dump = engine::Settings::Dump();
    EXPECT_EQ(dump.find(secret), std::string::npos);
    EXPECT_EQ(dump.find("AAAABBBBCCCC"), std::string::npos);
}

}  // namespace
}  // namespace brindle::test
