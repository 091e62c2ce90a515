#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "game/progress/GameConfig.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using GameConfigTest = ProgressTest;

// The colours are given as bytes of 255 by the art; the fields must match them.
TEST_F(GameConfigTest, BuiltInColoursMatchTheArtBytes) {
    struct Case {
        const char* name;
        engine::Color c;
        int r, g, b;
    } cases[] = {
        {"mainColor", GameConfig::mainColor, 160, 221, 255},
        {"disableColor", GameConfig::disableColor, 107, 107, 107},
        {"uiButtonColor", GameConfig::uiButtonColor, 8, 160, 221},
        {"buttonColor", GameConfig::buttonColor, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.c.R8(), c.r);
        EXPECT_EQ(c.c.G8(), c.g);
        EXPECT_EQ(c.c.B8(), c.b);
        EXPECT_EQ(c.c.a, 1.0f);
    }
    const auto& o = GameConfig::brighterOffset;
    EXPECT_NEAR(o[0] * 255, 140, 1e-3);
    EXPECT_NEAR(o[1] * 255, 70, 1e-3);
    EXPECT_NEAR(o[2] * 255, 110, 1e-3);
    // Brighter and darker are the theme colour moved by the offset; brighter may pass 1.
    EXPECT_FLOAT_EQ(GameConfig::brighterColor.b, 1.0f + o[2]);
    EXPECT_FLOAT_EQ(GameConfig::darkerColor.r, GameConfig::mainColor.r - o[0]);
    EXPECT_EQ(GameConfig::darkerColor.a, 1.0f);
}

TEST_F(GameConfigTest, PriceTablesAndDefaults) {
    using T = GameConfig::PriceTable;
    EXPECT_EQ(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT, (T{{1, 1}, {1, 2}, {99999, 3}}));
    EXPECT_EQ(GameConfig::NUMBER_STAR_TO_UNLOCK_SONG_BY_SEGMENT, (T{{1, 1}, {99999, 3}}));
    EXPECT_EQ(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG, 3);
    EXPECT_EQ(GameConfig::NUMBER_STAR_TO_UNLOCK_SONG, 3);
    EXPECT_EQ(GameConfig::SHARE_TEXT, "Come play this piano game : Perfect");
    EXPECT_EQ(GameConfig::OLD_SONG_DATA_VERSION, 16);
    EXPECT_EQ(GameConfig::MAX_HEALTH, 30);
    EXPECT_FLOAT_EQ(GameConfig::LINE_POS_Y, -2.9f);
}

TEST_F(GameConfigTest, ResetPutsBackBuiltInValues) {
    GameConfig::MAX_HEALTH = 40;
    GameConfig::mainColor = engine::Color::Red();
    GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT.clear();
    GameConfig::ResetToDefaults();
    EXPECT_EQ(GameConfig::MAX_HEALTH, 30);
    EXPECT_EQ(GameConfig::mainColor.R8(), 160);
    EXPECT_EQ(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT.size(), 3u);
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
