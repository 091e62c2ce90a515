// Best scores and stars, unlock prices and the recently-unlocked list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/progress/GameStatic.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/game/progress/SongFixture.h"

namespace brindle::test {
namespace {

using GS = GameStatic;
using ScoresAndUnlocksTest = ProgressTest;

// Best values only grow; stars stop at 3.
TEST_F(ScoresAndUnlocksTest, BestsOnlyGrow) {
    struct Step {
        int offered;
        bool stored;
        int best;
    };
    const Step scores[] = {
        {100, true, 100}, {100, false, 100}, {99, false, 100}, {101, true, 101}, {0, false, 101}};
    for (const auto& s : scores) {
        EXPECT_EQ(GS::saveHighScore("song", s.offered), s.stored) << s.offered;
        EXPECT_EQ(GS::getHighScore("song"), s.best);
    }
    const Step stars[] = {{5, true, 3}, {2, false, 3}, {3, false, 3}};
    for (const auto& s : stars) {
        EXPECT_EQ(GS::saveHighScoreStar("song", s.offered), s.stored) << s.offered;
        EXPECT_EQ(GS::getHighScoreStar("song"), s.best);
    }
    EXPECT_FALSE(GS::saveHighScoreStar("other", 0));  // 0 is not above the absent best
}

TEST_F(ScoresAndUnlocksTest, UnlockPriceFollowsSongsUnlocked) {
    struct Case {
        int unlocked, ads, stars;
    } cases[] = {{0, 1, 1}, {1, 3, 3}, {2, 3, 3}, {99998, 3, 3}, {99999, 3, 3}, {500000, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(GS::getNumberAdsNeedToUnLock(c.unlocked), c.ads) << c.unlocked;
        EXPECT_EQ(GS::getNumberStarNeedToUnLock(c.unlocked), c.stars) << c.unlocked;
    }
    // Past the rows the scalar applies, so a remote override of it changes the price there.
    GameConfig::NUMBER_ADS_TO_UNLOCK_SONG = 7;
    EXPECT_EQ(GS::getNumberAdsNeedToUnLock(99999), 7);
    EXPECT_EQ(GS::getNumberAdsNeedToUnLock(5), 3);
}

TEST_F(ScoresAndUnlocksTest, RecentlyUnlockedKeepsTheLastTwo) {
    using V = std::vector<std::string>;
    const std::pair<const char*, V> steps[] = {
        {"A", {"A"}}, {"B", {"A", "B"}}, {"C", {"B", "C"}}, {"D", {"C", "D"}}};
    for (const auto& [id, expected] : steps) {
        GS::UnlockSong(id, false);
        EXPECT_EQ(GS::getListLastSongsUnlock(), expected) << id;
    }
    EXPECT_EQ(GS::getTotalNumberSongUnlock(), 4);
    EXPECT_TRUE(GS::isSongUnlock("A"));
}

TEST_F(ScoresAndUnlocksTest, UnlockSongTellsTheSongListScreen) {
    std::vector<std::pair<std::string, bool>> told;
    GS::songListScreen.owner =
        engine::GameObject::Create("SongListScreen")->AddComponent<engine::Component>();
    GS::songListScreen.onSongUnlocked = [&](const std::string& id, bool show) {
        told.emplace_back(id, show);
        EXPECT_TRUE(GS::isSongUnlock(id));  // stored before the screen reloads
    };
    GS::UnlockSong("x", true);
    GS::UnlockSong("y", false);
    GS::songListScreen = {};
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"x", true}, {"y", false}}));
}

// A free-play result whose stars pay the current price unlocks the first other locked song of
// the list; with no song list screen open, the unlocks wait to be announced, oldest first.
TEST_F(ScoresAndUnlocksTest, StarsOfAResultUnlockTheFirstOtherLockedSong) {
    using Ids = std::vector<std::string>;
    GS::songData = MakeSongData({1, 1, 1, 1});
    GS::setSongStatus("s0", 1);
    const struct Step {
        const char* song;
        int stars;
        Ids unlocked;
    } steps[] = {
        {"s0", 0, {}},      // no star, nothing
        {"s0", 1, {"s1"}},  // the first unlock costs one star
        {"s1", 2, {}},      // every later one three
        {"s2", 3, {"s3"}},  // a locked song played (through an ad) opens the next one, not itself
        {"s3", 3, {"s2"}},  // the first locked song may come before the one played
        {"s2", 3, {}},      // nothing left to open
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.song) + " " + std::to_string(step.stars));
        EXPECT_EQ(GS::UnlockSongsByStars(step.song, step.stars), step.unlocked);
    }
    EXPECT_EQ(GS::getTotalNumberSongUnlock(), 3);
    EXPECT_EQ(GS::TakeUnlockedSongsToAnnounce(), (Ids{"s1", "s3", "s2"}));
    EXPECT_TRUE(GS::TakeUnlockedSongsToAnnounce().empty()) << "taken once";
    GS::songData.reset();
}

}  // namespace
}  // namespace brindle::test
