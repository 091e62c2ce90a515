// The entry screen: what its start does, where its button leads, and the objects it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/AudioTesting.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/home/HomeController.h"
#include "game/progress/GameStatic.h"
#include "game/progress/RemoteConfig.h"
#include "game/progress/UserLocalData.h"
#include "game/ui/AlphaLoading.h"
#include "tests/game/progress/home/HomeFixture.h"

using brindle::AlphaLoading;
using brindle::UserLocalData;
using home_test::Loads;

namespace {

// Runs the home scene on the fixture's fake audio and ads and checks what its start and its button
// leave behind. Opening the scene and stepping one frame runs its start, which plays the menu
// music, adds one to the stored start count, vibrates and ends the loading overlay. A press then
// raises the overlay and changes scene a second later, to the game when the count is 1 and to the
// mode choice in the higher cases tried. The tests therefore clear the recorded calls between the
// start and the press.
class HomeScreenTest : public home_test::HomeTest {};

}  // namespace

TEST_F(HomeScreenTest, StartingPlaysTheMenuMusicCountsTheStartAndVibratesOnce) {
    AlphaLoading::Instance()->StartLoading();  // as the screen before it left it
    UserLocalData::SetNumberTimePlayGame(4);
    Open("Home");
    h.Step();
    EXPECT_EQ(audio->calls, std::vector<std::string>{"bgm:menu"});
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 5);
    EXPECT_EQ(vibrations, 1);
    ASSERT_NE(AlphaLoading::Current(), nullptr);
    // The overlay was raised before the scene opened, so this shows that the screen's own start
    // takes it down.
    EXPECT_TRUE(AlphaLoading::Current()->isEnding());
    h.StepSeconds(1);
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 5) << "one start, one count";
    EXPECT_EQ(vibrations, 1);
}

TEST_F(HomeScreenTest, TheStartButtonLeadsToASessionOnlyOnTheFirstStart) {
    struct Case {
        int storedBefore;  // "number_time_play_game" before the screen starts
        const char* target;
        std::vector<std::string> sounds;
    };
    // The screen's start adds one before the button can be pressed: a stored 0 is 1 at the press
    // and leads to the game, while a stored 1 is already 2 and leads to the mode choice.
    const std::vector<Case> cases = {
        {0, "Game", {"sfx:confirmMenu", "stop"}},  // the very first start: straight into play
        {1, "ModeSelect", {"sfx:confirmMenu"}},
        {7, "ModeSelect", {"sfx:confirmMenu"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedBefore);
        UserLocalData::SetNumberTimePlayGame(c.storedBefore);
        Open("Home");
        h.Step();
        // Drops the "bgm:menu" of the screen's start, so that only the sounds of the press are
        // compared.
        audio->calls.clear();
        Loads().clear();
        Press("StartButton");
        EXPECT_EQ(audio->calls, c.sounds);
        ASSERT_NE(AlphaLoading::Current(), nullptr);
        EXPECT_FALSE(AlphaLoading::Current()->isEnding()) << "the overlay comes up";
        // 0.9 s and then 0.2 s more put the two checks on either side of the one-second wait.
        h.StepSeconds(0.9);
        EXPECT_EQ(engine::SceneManager::ActiveScene(), "Home") << "one second first";
        h.StepSeconds(0.2);
        EXPECT_EQ(engine::SceneManager::ActiveScene(), c.target);
        EXPECT_TRUE(ads->requests.empty()) << "no ad on the way out of the home screen";
    }
}

// Nothing here sets a song or mode, so the checks pin the level state's starting values: the
// tutorial, story mode and normal difficulty. The first session relies on them, since the button
// goes to the game without passing the pickers.
TEST_F(HomeScreenTest, TheFirstSessionPlaysTheTutorialWithTheLevelStateUntouched) {
    Open("Home");
    h.Step();
    ASSERT_EQ(UserLocalData::GetNumberTimePlayGame(), 1);
    Press("StartButton");
    h.StepSeconds(1.1);
    ASSERT_EQ(Loads(), std::vector<std::string>{"Game"});
    auto song = Level().GetCurrentSong();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->id, "tutorial");
    EXPECT_EQ(Level().gameMode, brindle::LevelController::GameMode::StoryMode);
    EXPECT_EQ(Level().gameDifficultMode, brindle::LevelController::GameDifficultMode::normal);
}

TEST_F(HomeScreenTest, ASecondPressWhileLeavingLoadsOnce) {
    UserLocalData::SetNumberTimePlayGame(0);
    Open("Home");
    h.Step();
    audio->calls.clear();
    Press("StartButton");
    h.StepSeconds(0.5);
    Press("StartButton");
    // Ends 2.5 s after the first press, past the 1.5 s at which a wait begun by the second press
    // would have run out, so a second load would have been recorded.
    h.StepSeconds(2);
    EXPECT_EQ(Loads(), std::vector<std::string>{"Game"});
    EXPECT_EQ(audio->calls.size(), 2u) << "one confirm, one stop";
}

TEST_F(HomeScreenTest, TheKeptObjectsArePlacedOnceWhicheverScreenComesFirst) {
    // Each scene comes both before and after the other and is opened twice, so a scene that placed
    // its kept objects again would bring a count above 1.
    for (const char* scene : {"ModeSelect", "Home", "ModeSelect", "Home"}) {
        Open(scene);
        h.Step();
    }
    EXPECT_EQ(engine::FindObjectsOfType<brindle::LevelController>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<brindle::RemoteConfig>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<brindle::AudioManager2>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<brindle::AdsManager>().size(), 1u);
    ASSERT_NE(brindle::LevelController::ins(), nullptr);
    EXPECT_GT(Level().Songs().size(), 1u) << "the level state has the built-in songs";
    EXPECT_EQ(engine::FindObjectsOfType<brindle::GameStatic>().size(), 0u)
        << "the home screen counts app starts itself";
}

TEST_F(HomeScreenTest, OnlyTheHomeScreenCountsAStart) {
    UserLocalData::SetNumberTimePlayGame(3);
    Open("ModeSelect");
    h.StepSeconds(0.5);
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 3);
    Open("Home");
    h.Step();
    EXPECT_EQ(UserLocalData::GetNumberTimePlayGame(), 4);
}

TEST_F(HomeScreenTest, TheMenuTrackIsARealClipThatTheKeptAudioManagerPlays) {
    ASSERT_NE(engine::InstallLoopbackAudio(h), nullptr);
    // Open would register the fake audio manager over the real one, so the scene is loaded
    // directly. The loopback audio is installed first, so that it is there when the scene's
    // manager starts.
    h.LoadScene("Home");  // the scene's own audio manager this time
    auto* music = brindle::AudioManager2::Instance();
    ASSERT_NE(music, nullptr);
    // Waits for both the clip and the end of the fade, because the checks below are about the
    // settled state.
    ASSERT_TRUE(h.StepUntil([music] { return music->GetBgmClip() && !music->isFading(); }, 120));
    EXPECT_TRUE(music->audioSouceMusic->isPlaying());
    EXPECT_FALSE(h.log().Contains("Not found BGMusic"));
}
