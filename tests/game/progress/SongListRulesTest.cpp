// Rules that walk the ordered song list: neighbours, first locked song, songs to unlock next,
// and the first-run unlock pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/Prefs.h"
#include "game/progress/GameStatic.h"
#include "game/progress/SongListRules.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;
using GS = GameStatic;
using R = SongListRules;
using Ids = std::vector<std::string>;

std::vector<SongRef> Songs(const Ids& ids) {
    std::vector<SongRef> out;
    for (const auto& id : ids)
        out.push_back(std::make_shared<Song>(id, "", id, "", false, false, true, true));
    return out;
}

Ids UnlockedIds(const std::vector<SongRef>& songs) {
    Ids out;
    for (const auto& s : R::Unlocked(songs)) out.push_back(s->id);
    return out;
}

class SongListRulesTest : public ProgressTest {
protected:
    std::vector<SongRef> six = Songs({"s0", "s1", "s2", "s3", "s4", "s5"});
};

TEST_F(SongListRulesTest, NeighboursAndLookups) {
    EXPECT_EQ(R::Previous(six, "s0"), nullptr);
    EXPECT_EQ(R::Previous(six, "s3")->id, "s2");
    EXPECT_EQ(R::Next(six, "s3")->id, "s4");
    EXPECT_EQ(R::Next(six, "s5"), nullptr);
    EXPECT_EQ(R::Previous(six, "nope"), nullptr);
    EXPECT_EQ(R::Next(six, "nope"), nullptr);
    EXPECT_EQ(R::IndexOf(six, "s4"), 4);
    EXPECT_EQ(R::Find(six, "nope"), nullptr);
    EXPECT_EQ(R::Next({}, "s0"), nullptr);
}

TEST_F(SongListRulesTest, FirstSongLockIsThePositionBeforeIt) {
    EXPECT_EQ(R::FirstSongLock(six), 0);  // the first song is locked
    for (int i = 0; i < 5; ++i) GS::setSongStatus(six[i]->id, 1);
    EXPECT_EQ(R::FirstSongLock(six), 4);  // the first locked one is at 5
    GS::setSongStatus("s5", 1);
    EXPECT_EQ(R::FirstSongLock(six), 0);  // every song unlocked
    EXPECT_EQ(R::FirstSongLock({}), 0);
}

// The notice about locked songs goes before the first song (never the first of the list) that
// is locked, still needs ads, and that neither its own stars nor the previous song's open.
TEST_F(SongListRulesTest, NoticeGoesBeforeTheFirstSongNothingIsAboutToOpen) {
    const struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> values;  // key, value
        int notice;
    } cases[] = {
        {"first-time player", {{"unlock_song_s0", 1}}, 1},
        {"nothing unlocked: never before the first song", {}, 1},
        {"the second song unlocked", {{"unlock_song_s0", 1}, {"unlock_song_s1", 1}}, 2},
        {"the second song's ads all watched", {{"unlock_song_s0", 1}, {"ads_song_s1", 3}}, 2},
        {"three stars on the second song open it and the third",
         {{"unlock_song_s0", 1}, {"high_score_star_s1", 3}},
         3},
        {"three stars on the first song", {{"high_score_star_s0", 3}}, 2},
        {"two stars are not enough", {{"high_score_star_s0", 2}}, 1},
        {"every song unlocked",
         {{"unlock_song_s1", 1},
          {"unlock_song_s2", 1},
          {"unlock_song_s3", 1},
          {"unlock_song_s4", 1},
          {"unlock_song_s5", 1}},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        for (const auto& [key, value] : c.values) Prefs::SetInt(key, value);
        EXPECT_EQ(R::NoticeIndex(six), c.notice);
    }
    EXPECT_EQ(R::NoticeIndex({}), -1);
}

TEST_F(SongListRulesTest, SongsToUnlockSkipTheCurrentAndTheUnlocked) {
    GS::setSongStatus("s1", 1);
    EXPECT_EQ(R::SongIdsToUnlock(six, "s0", 2), (Ids{"s2", "s3"}));
    EXPECT_EQ(R::SongIdsToUnlock(six, "s2", 3), (Ids{"s0", "s3", "s4"}));
    EXPECT_EQ(R::SongIdsToUnlock(six, "s0", 10), (Ids{"s2", "s3", "s4", "s5"}));  // runs out
    EXPECT_EQ(R::SongIdsToUnlock(six, "s0", 0), Ids{});
    EXPECT_EQ(R::Locked(six).size(), 5u);
}

// The first-run pass, on a fresh install and on installs with progress from an older version.
TEST_F(SongListRulesTest, UnlockPassScenarios) {
    struct Song {
        int stars = 0, ads = 0;
        bool unlocked = false;
    };
    struct Case {
        const char* name;
        std::vector<Song> store;  // per song s0..s5
        Ids unlocked;
        int counted;
    } cases[] = {
        {"fresh install: only the always-open song", {}, {"s2"}, 1},
        {"full stars open the song and the one after it",
         {{0}, {0}, {0}, {3}, {0}, {0}},
         {"s2", "s3", "s4"},
         4},  // s3 counts in both loops
        {"already unlocked with full stars counts once per loop, and the count sets the price",
         {{3, 0, true}, {0, 1}, {0}, {0}, {0}, {0}},
         {"s0", "s1", "s2"},
         4},  // s1 sits after full stars; its single ad would not pay 3
        {"ads pay the first price only while nothing is counted",
         {{0, 1}, {0}, {0}, {0}, {0}, {0, 3}},
         {"s2", "s5"},
         2},  // n is 1 after loop 1, so s0's one ad no longer pays; s5's three do
        {"one star pays only while nothing is counted",
         {{0}, {0}, {0}, {0}, {0}, {1}},
         {"s2"},
         1},  // with the always-open song counted the price is 3 stars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        for (size_t i = 0; i < c.store.size(); ++i) {
            const std::string id = "s" + std::to_string(i);
            if (c.store[i].stars) Prefs::SetInt("high_score_star_" + id, c.store[i].stars);
            if (c.store[i].ads) Prefs::SetInt("ads_song_" + id, c.store[i].ads);
            if (c.store[i].unlocked) Prefs::SetInt("unlock_song_" + id, 1);
        }
        EXPECT_EQ(R::UnlockPass(six, {"s2"}), c.counted);
        EXPECT_EQ(UnlockedIds(six), c.unlocked);
        EXPECT_FALSE(Prefs::HasKey("total_number_song_unlock"));  // the count is not stored
    }
}

}  // namespace
}  // namespace brindle::test
