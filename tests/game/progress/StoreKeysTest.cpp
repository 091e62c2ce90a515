// The stored form of the player's data: every key's exact name, its default when absent, and
// the flush rule (GameStatic and UserLocalData writes reach the disk at once).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/Player.h"
#include "game/progress/SettingController.h"
#include "game/progress/StoreValues.h"
#include "game/progress/UserLocalData.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;
using GS = GameStatic;

// Adds nothing to the fixture but its own suite name. Each test gets a new fixture and so an empty
// store, which the expected totals and defaults below rely on.
class StoreKeysTest : public ProgressTest {};

// Reading an absent key yields the table's default and never creates the key.
TEST_F(StoreKeysTest, AbsentKeysReadAsTheirDefaults) {
    // getLastSongID falls back to this id when no last song is stored, so it needs a known value
    // for the check further down.
    GameConfig::MAIN_GAME_ID = "first_song";
    struct Case {
        const char* what;
        // Returning int lets one table hold getters of both kinds: a bool converts to 0 or 1, and
        // sizes and optionals are cast in their rows.
        std::function<int()> read;
        int expected;
    } ints[] = {
        {"unlock_song_", [] { return GS::isSongUnlock("s"); }, 0},
        {"high_score_", [] { return GS::getHighScore("s"); }, 0},
        {"high_score_star_", [] { return GS::getHighScoreStar("s"); }, 0},
        {"ads_song_", [] { return GS::getNumberAdsOfSong("s"); }, 0},
        {"favorite_song_", [] { return GS::isFavoriteSong("s"); }, 0},
        {"total_number_song_unlock", [] { return GS::getTotalNumberSongUnlock(); }, 0},
        {"setup_song_data_version", [] { return GS::isSetupStatusListSong(1); }, 0},
        {"number_time_play_game", [] { return UserLocalData::GetNumberTimePlayGame(); }, 0},
        {"number_time_play_song", [] { return UserLocalData::GetNumberTimePlaySong(); }, 0},
        {"music", [] { return GS::isMusicEnale(); }, 1},
        {"sound", [] { return GS::isSoundEnale(); }, 1},
        {"isDisplayOpNote", [] { return SettingController::isDisplayOpNote(); }, 1},
        {"tutorial", [] { return GS::isTutorial(); }, 0},
        {"num_diamond", [] { return GS::getNumDiamond(); }, 0},
        {"ball_id", [] { return GS::getBallSelected(); }, 0},
        {"unlock_ball_", [] { return GS::isUnlockBall(2); }, 0},
        {"rank_", [] { return UserLocalData::GetUserRankSong("s"); }, 0},
        {"high_number", [] { return GS::getHighNumber(); }, 0},
        {"number_song_client", [] { return GS::getNumberSongClient(); }, 40},
        {"list_song_version", [] { return GS::getListSongVersion(); }, 5},
        {"song_data_version", [] { return GS::getSongDataVersion(); }, 5},
        {"song_data_version (UserLocalData)", [] { return UserLocalData::GetSongDataVersion(); },
         5},
        {"youtube_song_version", [] { return UserLocalData::GetYoutubeSongVersion(); }, 1},
        {"click_ads_", [] { return GS::isClickAds(7); }, 0},
        {"is_banned", [] { return GS::isBanned(); }, 0},
        {"init_player_coin_status", [] { return GS::isInitPlayerCoinStatus(); }, 0},
        {"player_coin", [] { return GS::getPlayerCoin(); }, 0},
        {"canContinue", [] { return GS::canContinue(); }, 0},
        {"log_buy_coin_data", [] { return int(GS::getLogBuyCoin().size()); }, 0},
        {"song_info_", [] { return int(GS::getSongInfo("s").has_value()); }, 0},
    };
    // The name in each row is only for the failure message. The key itself is used inside the
    // getter.
    for (const auto& c : ints) EXPECT_EQ(c.read(), c.expected) << c.what;

    EXPECT_EQ(GS::getLastSongID(), "first_song");
    EXPECT_EQ(GS::getListLastSongsUnlock(), std::vector<std::string>{});
    EXPECT_EQ(GS::getListNewSongID(), std::vector<std::string>{});
    EXPECT_EQ(GS::getListSongExtra(), std::vector<std::string>{});
    EXPECT_EQ(GS::getUserName(), "");
    EXPECT_EQ(UserLocalData::GetUserName(), "");
    EXPECT_EQ(GS::getOneSignalPlayerId(), "");
    EXPECT_EQ(GS::getGameConfig(), "");
    EXPECT_EQ(GS::GetSongName("s"), "");
    EXPECT_EQ(GS::GetSingerName("s"), "");
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);  // nothing was created by reading
}

// Each write lands under its exact key, in its exact form.
TEST_F(StoreKeysTest, WritesUseTheExactKeys) {
    // The id holds an underscore, and a later one a hyphen, to show that ids are appended to the
    // key prefix unchanged.
    GS::setSongStatus("a_b", 1);
    GS::saveHighScore("a_b", 10);
    GS::saveHighScore("mode-story", 30);
    GS::saveHighScoreStar("a_b", 2);
    GS::setNumberAdsOfSong("a_b", 1);
    GS::setFavoriteSong("a_b", true);
    GS::setTotalNumberSongUnlock(4);
    GS::setLastSongID("a_b");
    GS::saveMusicSetting(false);
    GS::setTutorial(1);
    // Adds to the stored amount. The store is empty, so 0 + 5 leaves 5, and the 12 coins below
    // work the same way.
    GS::addDiamond(5);
    GS::saveBallSelected(3);
    GS::unLockBall(3);
    GS::setClickAds(9);
    GS::addPlayerCoin(12);
    UserLocalData::SaveUserRankSong("a_b", 7);
    UserLocalData::CountNumberTimePlaySong();
    SettingController::setDisplayOpNote(false);
    GS::setSongInfo("a_b", {{"song_id", "a_b"}});

    struct Case {
        const char* key;
        int value;
    } ints[] = {{"unlock_song_a_b", 1},
                {"high_score_a_b", 10},
                {"high_score_mode-story", 30},
                {"high_score_star_a_b", 2},
                {"ads_song_a_b", 1},
                {"favorite_song_a_b", 1},
                {"total_number_song_unlock", 4},
                {"music", 0},
                {"tutorial", 1},
                {"num_diamond", 5},
                {"ball_id", 3},
                {"unlock_ball_3", 1},
                {"click_ads_9", 1},
                {"player_coin", 12},
                {"rank_a_b", 7},
                {"number_time_play_song", 1},
                {"isDisplayOpNote", 0}};
    // The fallback -1 makes a missing key fail even where the expected value is 0, as for music
    // and isDisplayOpNote.
    for (const auto& c : ints) EXPECT_EQ(Prefs::GetInt(c.key, -1), c.value) << c.key;
    EXPECT_EQ(Prefs::GetString("last_song_id"), "a_b");
    // The JSON is stored in compact form, without spaces, and compared as text, so a change of
    // formatting fails here too.
    EXPECT_EQ(Prefs::GetString("song_info_a_b"), R"({"song_id":"a_b"})");
}

// Only a value of exactly 1 counts for the "equals 1" keys; any positive value for flags.
TEST_F(StoreKeysTest, FlagForms) {
    // A 2 separates the two rules: it reads as off for music, tutorial and balls, but as unlocked
    // for a song.
    Prefs::SetInt("music", 2);
    Prefs::SetInt("tutorial", 2);
    Prefs::SetInt("unlock_ball_1", 2);
    Prefs::SetInt("unlock_song_x", 2);
    // The default when absent is 1, so a stored 0 has to win over it.
    Prefs::SetInt("isDisplayOpNote", 0);
    EXPECT_FALSE(GS::isMusicEnale());
    EXPECT_FALSE(GS::isTutorial());
    EXPECT_FALSE(GS::isUnlockBall(1));
    EXPECT_TRUE(GS::isSongUnlock("x"));
    EXPECT_FALSE(SettingController::isDisplayOpNote());
}

// The settings write must come last. Its change stays pending and would be counted in the checks
// for the other two classes, which expect 0.
TEST_F(StoreKeysTest, GameStaticAndUserLocalDataFlushAtOnceSettingsDoNot) {
    GS::saveHighScore("s", 5);
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);
    UserLocalData::CountNumberTimePlayGame();
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);
    SettingController::setDisplayOpNote(false);
    EXPECT_EQ(Prefs::PendingChangeCount(), 1u);  // left to the flush at pause or quit
}

// A child process writes through GameStatic and is killed outright, with no chance to save on
// the way out; the value is on disk when the store is opened again.
TEST_F(StoreKeysTest, WriteThroughGameStaticSurvivesKillNine) {
    // Parent and child open this same file, so the parent reads what the child left on disk.
    const std::string path = engine::Paths::Join(h.dataDir(), "prefs.db");
    Prefs::Close();  // the child opens the store itself, as a fresh app would
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child may leave only through a signal or _exit. Returning from here would run the
    // remaining tests in a second process.
    if (pid == 0) {
        // Exit code 2 means the store did not open, and 3 below that the kill did not end the
        // process. Either one shows in the failure message.
        if (!Prefs::Open(path)) _exit(2);
        GS::saveHighScore("killed_song", 1234);
        GS::UnlockSong("killed_song", false);
        // SIGKILL cannot be caught, so no destructor, exit handler or late flush runs. Only what
        // was already written can survive.
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    // Waits until the child is gone before the store is opened again, and collects its status.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    // Opens the store again after the Close above, for the reads that follow.
    ASSERT_TRUE(Prefs::Open(path));
    EXPECT_EQ(GS::getHighScore("killed_song"), 1234);
    EXPECT_TRUE(GS::isSongUnlock("killed_song"));
    // UnlockSong stores three things, the song's status, the recent list and the total, and all
    // three must have reached the disk.
    EXPECT_EQ(GS::getListLastSongsUnlock(), std::vector<std::string>{"killed_song"});
    EXPECT_EQ(GS::getTotalNumberSongUnlock(), 1);
}

TEST_F(StoreKeysTest, IdListsAreCommaJoined) {
    using V = std::vector<std::string>;
    // Empty text means no ids, not a list with one empty id.
    EXPECT_EQ(StoreValues::SplitIds(""), V{});
    EXPECT_EQ(StoreValues::SplitIds("a"), V{"a"});
    EXPECT_EQ(StoreValues::SplitIds("a,b,c"), (V{"a", "b", "c"}));
    EXPECT_EQ(StoreValues::JoinIds({"a", "b"}), "a,b");
    GS::addSongExtra("x");
    GS::addSongExtra("y");
    EXPECT_EQ(Prefs::GetString("list_song_extra_id"), "x,y");
    // A flag, not a count: it is 1 after two songs were added.
    EXPECT_EQ(Prefs::GetInt("recent_add_new_songs", 0), 1);
}

// Stored JSON that does not parse, or is of the wrong kind, reads as empty with a warning.
TEST_F(StoreKeysTest, DamagedJsonReadsAsEmpty) {
    // The first two texts do not parse. The other two are valid JSON, but a string and a number
    // are neither the object nor the array the readers expect.
    for (const char* text : {"{not json", "[1,2", "\"a string\"", "42"}) {
        SCOPED_TRACE(text);
        Prefs::SetString("song_info_x", text);
        Prefs::SetString("log_buy_coin_data", text);
        Prefs::SetString("list_ads", text);
        EXPECT_FALSE(GS::getSongInfo("x"));
        EXPECT_TRUE(GS::getLogBuyCoin().empty());
        EXPECT_TRUE(StoreValues::GetJsonArray("list_ads").empty());
    }
    // Four texts under three keys make twelve damaged reads, and the test asks for at least four
    // warnings from them.
    EXPECT_GE(h.log().Count(engine::LogLevel::Warning), 4);
}

// An absent list reads as empty. The order given is kept, "b" before "a", and writing the list of
// new songs leaves the list of all songs as it was.
TEST_F(StoreKeysTest, ServerSongListsLiveInSaveFiles) {
    EXPECT_TRUE(GS::GetListAllSongsFromServer().empty());
    // The setters report whether the save worked. The test stops on a failure because the reads
    // below depend on it.
    ASSERT_TRUE(GS::SetListAllSongsFromServer({"b", "a"}));
    ASSERT_TRUE(GS::SetListNewSongsFromServer({"n"}));
    EXPECT_EQ(GS::GetListAllSongsFromServer(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(GS::GetListNewSongsFromServer(), std::vector<std::string>{"n"});
    EXPECT_FALSE(Prefs::HasKey("list_all_songs_from_server"));  // not in the store
}

// A board entry copied for display leaves the trophies and the random tiebreak behind.
TEST_F(StoreKeysTest, PlayerCopyKeepsAllButTrophiesAndTiebreak) {
    // The two fields that must not be copied get non-zero values, 9 and 0.5, so a copy that
    // carried them over would fail the checks for 0 at the end.
    Player p;
    p.score = 5;
    p.PlayerName = "An";
    p.PlayerId = "id";
    p.gsId = "gs";
    p.socialId = "fb";
    p.trophies = 9;
    p.PlayerImageUrl = "u";
    p.PlayerIsBot = true;
    p.IsCurrentUser = true;
    p.randomNumber = 0.5f;
    p.rank = 3;
    // This copy is not memberwise, so whoever adds a field to Player has to check that the copy
    // still treats it as intended.
    Player c(p);
    EXPECT_EQ(c.score, 5);
    EXPECT_EQ(c.PlayerName, "An");
    EXPECT_EQ(c.socialId, "fb");
    EXPECT_TRUE(c.PlayerIsBot && c.IsCurrentUser);
    EXPECT_EQ(c.rank, 3);
    EXPECT_EQ(c.trophies, 0);
    EXPECT_EQ(c.randomNumber, 0.0f);
}

// Each purchase is appended, so the newest is last. The third argument is stored as player_coin
// exactly as passed, here the running balance: 100, then 100 + 50 = 150.
TEST_F(StoreKeysTest, PurchaseLogAppendsAndDeletes) {
    GS::addLogBuyCoin("pack1", 100, 100, "t1");
    GS::addLogBuyCoin("pack2", 50, 150, "t2");
    auto log = GS::getLogBuyCoin();
    // Stops the test if an entry is missing, since the next check reads index 1.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (nlohmann::json{{"pack_id", "pack2"},
                                      {"coin_add", 50},
                                      {"player_coin", 150},
                                      {"transaction_id", "t2"}}));
    // Deleting removes the key itself instead of storing an empty list. Both read back as an empty
    // log, so the check looks at the key.
    GS::deleteLogBuyCoin();
    EXPECT_FALSE(Prefs::HasKey("log_buy_coin_data"));
}

}  // namespace
}  // namespace brindle::test
