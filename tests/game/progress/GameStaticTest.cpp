// The player data holder as a scene object: instance, first-run pass, app start count, song
// queries on its list, the back key and the song readiness check.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/services/Services.h"
#include "game/progress/GameStatic.h"
#include "game/progress/UserLocalData.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/game/progress/SongFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;
using GS = GameStatic;

class GameStaticTest : public ProgressTest {
protected:
    ~GameStaticTest() override {
        GS::songData.reset();
        GS::songListScreen = {};
    }
    GS* Create() { return engine::GameObject::Create("GameStatic")->AddComponent<GS>(); }
};

TEST_F(GameStaticTest, FreshInstallUnlocksOnlyTheDefaultSongs) {
    GS::songData = MakeSongData({0, 0, 1, 1});
    auto* gs = Create();
    EXPECT_EQ(GS::ins(), gs);
    EXPECT_TRUE(GS::isSongUnlock("s0"));
    EXPECT_EQ(GS::getListSongUnLocked().size(), 1u);
    EXPECT_TRUE(GS::isSetupStatusListSong(16));
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);  // pass and version flushed together
}

TEST_F(GameStaticTest, PassDoesNothingOnceItsVersionIsStored) {
    GS::songData = MakeSongData({0, 0, 1});
    Prefs::SetInt("setup_song_data_version", 16);
    Prefs::SetInt("high_score_star_s1", 3);
    Create();
    EXPECT_FALSE(GS::isSongUnlock("s0"));
    EXPECT_FALSE(GS::isSongUnlock("s1"));
}

// A start without a song list must not mark the pass as done: the default unlocks would be
// lost for good. The next start with a list runs it.
TEST_F(GameStaticTest, StartWithoutSongListRunsThePassLater) {
    Create();
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Song Data is null"));
    EXPECT_FALSE(Prefs::HasKey("setup_song_data_version"));

    // A list that could not be read is no list either.
    GS::songData = std::make_shared<SongData>();
    GS::songData->loadFailed = true;
    Create();
    EXPECT_FALSE(Prefs::HasKey("setup_song_data_version"));

    GS::songData = MakeSongData({0, 1});
    Create();
    EXPECT_TRUE(GS::isSongUnlock("s0"));
    EXPECT_EQ(Prefs::GetInt("setup_song_data_version", 0), 16);
}

TEST_F(GameStaticTest, FirstFrameCountsAnAppStartAndTheNewestInstanceIsCurrent) {
    GS::songData = MakeSongData({0});
    auto* first = Create();
    EXPECT_FALSE(first->isFirstTime);
    h.Step();
    EXPECT_TRUE(first->isFirstTime);
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 1);
    auto* second = Create();
    EXPECT_EQ(GS::ins(), second);
    h.Step();
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 2);
    engine::Destroy(second->gameObject());
    h.Step();
    EXPECT_EQ(GS::ins(), nullptr);  // never a dangling instance
}

TEST_F(GameStaticTest, QueriesWalkTheHoldersList) {
    GS::songData = MakeSongData({0, 0, 1, 1, 2, 2});
    Create();
    EXPECT_EQ(GS::getSongByID("s3")->id, "s3");
    EXPECT_EQ(GS::getSongByID("online_song"), nullptr);
    EXPECT_EQ(GS::getPreviousSong("s1")->id, "s0");
    EXPECT_EQ(GS::getNextSong("s5"), nullptr);
    EXPECT_EQ(GS::getFirstSongLock(), 0);  // s1 is the first locked song
    EXPECT_EQ(GS::getListSongIDToUnlock("s1", 2), (std::vector<std::string>{"s2", "s3"}));
    EXPECT_EQ(GS::getListSongLocked().size(), 5u);
}

TEST_F(GameStaticTest, LastSongIdDefaultsToTheMainSong) {
    GameConfig::MAIN_GAME_ID = "s0";
    EXPECT_EQ(GS::getLastSongID(), "s0");
    GS::setLastSongID("s4");
    EXPECT_EQ(GS::getLastSongID(), "s4");
}

TEST_F(GameStaticTest, BackKeyDecisions) {
    using A = GS::BackKeyAction;
    using S = GS::GAME_SCREEN;
    struct Case {
        S screen;
        int state;
        bool revival, result;
        A expected;
    } cases[] = {
        {S::MAIN_MENU_SCREEN, 1, true, true, A::QuitGame},
        {S::GAME_SCREEN, 0, false, false, A::ShowMainMenu},     // preparing
        {S::GAME_SCREEN, 3, true, false, A::RevivalToResult},   // game over, revival shown
        {S::GAME_SCREEN, 3, false, true, A::ResultToMainMenu},  // game over, result shown
        {S::GAME_SCREEN, 1, false, true, A::ResultToMainMenu},  // result shown while playing
        {S::GAME_SCREEN, 1, false, false, A::None},             // playing
        {S::GAME_SCREEN, 2, true, false, A::None},              // paused: revival not offered
    };
    for (const auto& c : cases)
        EXPECT_EQ(GS::DecideBackKey(c.screen, c.state, c.revival, c.result), c.expected)
            << int(c.screen) << " " << c.state;
}

TEST_F(GameStaticTest, BackKeyActsOnWhatTheScreenLends) {
    auto* gs = Create();
    gs->OnBackKey();  // nothing lent yet: nothing happens, nothing breaks
    auto* screen = engine::GameObject::Create("SongListScreen")->AddComponent<engine::Component>();
    GS::songListScreen.owner = screen;
    std::vector<std::string> calls;
    GS::songListScreen.sessionState = [] { return 3; };
    GS::songListScreen.isShowRevivalDialog = [] { return true; };
    GS::songListScreen.hideRevivalDialog = [&] { calls.push_back("hideRevival"); };
    GS::songListScreen.showGameResult = [&] { calls.push_back("showResult"); };
    gs->currentScreen = GS::GAME_SCREEN::GAME_SCREEN;
    gs->OnBackKey();
    EXPECT_EQ(calls, (std::vector<std::string>{"hideRevival", "showResult"}));

    // Once the screen is gone its hooks are not called any more.
    engine::Destroy(screen->gameObject());
    h.Step();
    gs->OnBackKey();
    EXPECT_EQ(calls.size(), 2u);
}

// The device back key (Escape) reaches the holder through the frame's input.
TEST_F(GameStaticTest, BackKeyFromInput) {
    auto& in = engine::InstallScriptedInput(h);
    GS::songListScreen.owner = Create();
    int quits = 0;
    GS::songListScreen.quitGame = [&] { ++quits; };
    h.Step();
    in.TapKey(engine::Time::frameCount() + 1, engine::KeyCode::Escape);
    h.Step(3);
    EXPECT_EQ(quits, 1);
}

TEST_F(GameStaticTest, LeaderboardSignIn) {
    GS::IsConnectedGooglePlayService = false;
    engine::Settings::Override("leaderboard.sign_in", "false");
    GS::ConnectToGooglePlayService();
    h.Step(3);
    EXPECT_FALSE(GS::IsConnectedGooglePlayService);
    EXPECT_TRUE(h.log().Contains("Connected to google play service :: False"));
    engine::Services::Reset();
    engine::Settings::Override("leaderboard.sign_in", "true");
    GS::ConnectToGooglePlayService();
    h.Step(3);
    EXPECT_TRUE(GS::IsConnectedGooglePlayService);
    EXPECT_TRUE(h.log().Contains("Connected to google play service :: True"));
    engine::Services::Reset();
    GS::IsConnectedGooglePlayService = false;
}

TEST_F(GameStaticTest, WipeKeyOnlyInDevelopmentBuilds) {
    auto* gs = Create();
    GS::saveHighScore("s0", 5);
    gs->OnWipeKey();
    EXPECT_EQ(GS::getHighScore("s0"), 5);
    GameConfig::DEBUG = true;
    gs->OnWipeKey();
    EXPECT_EQ(GS::getHighScore("s0"), 0);
}

TEST_F(GameStaticTest, ChartAndAudioReadiness) {
    GS::songData = MakeSongData({0});
    const std::string data = engine::Paths::PersistentDataPath();
    EXPECT_TRUE(GS::hasSongData("s0"));  // built-in chart
    EXPECT_FALSE(GS::hasSongData("online_1"));
    ASSERT_TRUE(engine::Files::WriteText(data + "/online_1.json", "{}"));
    EXPECT_TRUE(GS::hasSongData("online_1"));
    EXPECT_FALSE(GS::hasSongData("../prefs"));

    Song song("online_1", "", "T", "S", false, false, true, true);
    EXPECT_FALSE(GS::HasSongAudioFile(song));
    ASSERT_TRUE(engine::Files::WriteText(data + "/MusicData/online_1.mp3", "x"));
    EXPECT_TRUE(GS::HasSongAudioFile(song));
}

// The readiness check looks again every half second, so a download that finishes while it
// waits lets the song start; it checks exactly the tracks the music player will load.
TEST_F(GameStaticTest, PlaySongStartsOnceTheFilesArrive) {
    auto* gs = Create();
    auto song = std::make_shared<Song>("dl_song", "", "T", "S", false, false, true, true);
    int started = 0;
    gs->StartCoroutine(GS::PlaySong(song, [&] { ++started; }));
    h.StepSeconds(1.0);
    EXPECT_EQ(started, 0);
    const std::string data = engine::Paths::PersistentDataPath();
    ASSERT_TRUE(engine::Files::WriteText(data + "/dl_song.json", "{}"));
    ASSERT_TRUE(engine::Files::WriteText(data + "/MusicData/dl_song_Inst.mp3", "x"));
    h.StepSeconds(0.6);
    EXPECT_EQ(started, 0) << "a two-track song waits for its voice track too";
    ASSERT_TRUE(engine::Files::WriteText(data + "/MusicData/dl_song_Voices.mp3", "x"));
    h.StepSeconds(0.6);
    EXPECT_EQ(started, 1);
    h.StepSeconds(1.0);
    EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace brindle::test
