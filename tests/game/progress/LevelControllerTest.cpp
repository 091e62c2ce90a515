// The level state: starting runs, the current song, scores and bests, next song and the story
// week unlock, and the debug console jumps.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/DebugConsole.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/util/DebugList.h"
#include "tests/game/progress/ProgressFixture.h"
#include "tests/game/progress/SongFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;
using LC = LevelController;
using Mode = LC::GameMode;

class LevelControllerTest : public ProgressTest {
protected:
    LevelControllerTest() {
        lc = engine::GameObject::Create("LevelController")->AddComponent<LC>();
        // weeks:       s0 s1 s2 s3 s4 s5
        lc->songData = MakeSongData({0, 0, 1, 1, 3, 3});
    }
    ~LevelControllerTest() override {
        GameStatic::songData.reset();
        LC::reloadSession = nullptr;
    }
    int WeekUnlock() const { return Prefs::GetInt("current-week-unlock", 0); }
    std::string Current() const { return lc->GetCurrentSong()->id; }

    LC* lc = nullptr;
};

TEST_F(LevelControllerTest, DefaultsAndSingleInstance) {
    EXPECT_EQ(LC::ins(), lc);
    EXPECT_EQ(lc->gameMode, Mode::StoryMode);
    EXPECT_EQ(lc->gameDifficultMode, LC::GameDifficultMode::normal);
    EXPECT_EQ(lc->currentSongId, 0);
    EXPECT_TRUE(lc->gameObject()->persistent());

    // A copy that a later scene brings removes itself.
    engine::GameObject::Create("LevelController")->AddComponent<LC>();
    h.Step();
    EXPECT_EQ(LC::ins(), lc);
    EXPECT_EQ(engine::World::Current().FindObjectsOfType<LC>().size(), 1u);
}

TEST_F(LevelControllerTest, StartGameInBothModes) {
    lc->currentWeek = 1;
    lc->isSwapCharacter = true;
    lc->currentScore = 99;
    lc->StartGame(Mode::StoryMode, "s5");  // story mode plays the week's first song
    EXPECT_EQ(Current(), "s2");
    EXPECT_FALSE(lc->isSwapCharacter);
    EXPECT_EQ(lc->currentScore, 0);
    EXPECT_EQ(lc->currenScoreWeek, -1);

    lc->isSwapCharacter = true;
    lc->StartGame(Mode::FreePlay, "s4");
    EXPECT_EQ(Current(), "s4");
    EXPECT_EQ(lc->currentWeek, 3);
    EXPECT_TRUE(lc->isSwapCharacter);  // the player's choice stays in free play

    lc->StartGame(Mode::FreePlay, "missing");
    EXPECT_EQ(Current(), "s0");
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Can not find level id missing"));
}

// An online song is not in the built-in list: it must be the song that plays, not the list's
// first song, and the run ends after it.
TEST_F(LevelControllerTest, SongOutsideTheListStaysCurrentInFreePlay) {
    auto online =
        std::make_shared<Song>("online_7", "", "Online", "Singer", false, true, true, false);
    online->week = 1;
    lc->StartGame(Mode::FreePlay, online);
    EXPECT_EQ(lc->GetCurrentSong(), online);
    lc->AddScore(70);
    EXPECT_EQ(Prefs::GetInt("high_score_online_7", 0), 70);
    EXPECT_EQ(lc->NextSong(), nullptr);
    EXPECT_EQ(lc->PreviousSong(), nullptr);
    EXPECT_EQ(lc->GetCurrentSong(), online);
    EXPECT_EQ(WeekUnlock(), 0);

    // A record of a list song plays the list's own entry.
    lc->StartGame(Mode::FreePlay, std::make_shared<Song>(*lc->Songs()[3]));
    EXPECT_EQ(lc->currentSongId, 3);
    EXPECT_EQ(lc->GetCurrentSong()->id, "s3");
    EXPECT_EQ(lc->NextSong(), nullptr) << "a free-play run is its one song";
}

// A run of two songs of week 3 scoring 100 then 50.
TEST_F(LevelControllerTest, AddScoreOffersTheBests) {
    lc->StartGame(Mode::FreePlay, "s4");
    lc->AddScore(100);
    ++lc->currentSongId;  // the next song of the list
    lc->AddScore(50);
    EXPECT_EQ(lc->currentScore, 150);
    EXPECT_EQ(lc->weekScore, 150);
    struct Best {
        const char* key;
        int value;
    } bests[] = {{"high_score_s4", 100},
                 {"high_score_s5", 50},
                 {"high_score_mode-story", 150},
                 {"high_score_week-3", 150}};
    for (const auto& b : bests) EXPECT_EQ(Prefs::GetInt(b.key, 0), b.value) << b.key;

    // A weaker later run changes no best; the week total restarts when the week changes.
    lc->StartGame(Mode::FreePlay, "s1");
    lc->AddScore(10);
    ++lc->currentSongId;  // the next song of the list
    lc->AddScore(20);
    EXPECT_EQ(lc->currenScoreWeek, 1);
    EXPECT_EQ(lc->weekScore, 20);
    EXPECT_EQ(lc->currentScore, 30);
    EXPECT_EQ(Prefs::GetInt("high_score_mode-story", 0), 150);
    EXPECT_EQ(Prefs::GetInt("high_score_week-0", 0), 10);
    EXPECT_EQ(Prefs::GetInt("high_score_week-1", 0), 20);
}

TEST_F(LevelControllerTest, StoryWeekUnlock) {
    struct Case {
        const char* name;
        Mode mode;
        int startWeek, storedUnlock;
        const char* from;  // current song before NextSong
        const char* next;  // expected next song; nullptr: none
        int unlockAfter;
    } cases[] = {
        {"last song of week 0 opens week 1", Mode::StoryMode, 0, 0, "s1", "s2", 1},
        {"inside a week nothing opens", Mode::StoryMode, 0, 0, "s0", "s1", 0},
        {"replaying week 0 keeps week 2 open", Mode::StoryMode, 0, 2, "s1", "s2", 2},
        {"the end of the list adds one", Mode::StoryMode, 3, 3, "s5", nullptr, 4},
        {"free play ends after its song, no week opens", Mode::FreePlay, 0, 0, "s1", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetInt("current-week-unlock", c.storedUnlock);
        lc->currentWeek = c.startWeek;
        lc->StartGame(c.mode, c.from);
        lc->ChangeLevelId(c.from);  // the song inside the week, without a session to reload
        auto next = lc->NextSong();
        EXPECT_EQ(next ? next->id : "none", c.next ? c.next : "none");
        EXPECT_EQ(WeekUnlock(), c.unlockAfter);
    }
    EXPECT_GT(Prefs::PendingChangeCount(), 0u);  // the week unlock waits for the store's flush
}

TEST_F(LevelControllerTest, WeekSongsAndChartNames) {
    auto week3 = lc->GetWeekSong(3);
    ASSERT_EQ(week3.size(), 2u);
    EXPECT_EQ(week3[0]->id, "s4");
    EXPECT_TRUE(lc->GetWeekSong(2).empty());

    Song s("song", "", "T", "S", false, false, true, true);
    using D = LC::GameDifficultMode;
    EXPECT_EQ(LC::ChartName(s, D::easy), "song-easy");
    EXPECT_EQ(LC::ChartName(s, D::normal), "song");
    s.fileId = "file";
    EXPECT_EQ(LC::ChartName(s, D::hard), "file-hard");
    EXPECT_EQ(LC::ScoreBonus(D::hard), 2);
}

TEST_F(LevelControllerTest, ConsoleCommandsJumpAndReload) {
    int reloads = 0;
    LC::reloadSession = [&] { ++reloads; };
    ASSERT_TRUE(engine::DebugConsole::HasCommand("cl"));
    auto commands = engine::DebugConsole::Commands();
    auto described = [&](const char* name, const char* text) {
        for (const auto& c : commands)
            if (c.name == name) return c.description == text;
        return false;
    };
    EXPECT_TRUE(described("cl", "Change level"));
    EXPECT_TRUE(described("nl", "Next level"));
    EXPECT_TRUE(described("cw", "Change week"));
    EXPECT_TRUE(described("cli", "Change level id"));

    // Without a player data holder the jump happens but nothing reloads.
    EXPECT_TRUE(engine::DebugConsole::Run("cl 2"));
    EXPECT_EQ(lc->currentSongId, 2);
    EXPECT_TRUE(lc->isDebugLevel);
    EXPECT_EQ(reloads, 0);

    engine::GameObject::Create("GameStatic")->AddComponent<GameStatic>();
    engine::DebugConsole::Run("nl");
    EXPECT_EQ(lc->currentSongId, 3);
    engine::DebugConsole::Run("cw 3");
    EXPECT_EQ(lc->currentSongId, 4);
    engine::DebugConsole::Run("cli s1");
    EXPECT_EQ(lc->currentSongId, 1);
    EXPECT_EQ(reloads, 3);

    // Misses: an unknown id falls back to the first song without a reload; an empty week or an
    // index outside the list changes nothing.
    engine::DebugConsole::Run("cli nope");
    EXPECT_EQ(lc->currentSongId, 0);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Can not find level id nope"));
    lc->currentSongId = 3;
    engine::DebugConsole::Run("cw 2");
    engine::DebugConsole::Run("cl 99");
    engine::DebugConsole::Run("cl -1");
    engine::DebugConsole::Run("cl x");
    EXPECT_EQ(lc->currentSongId, 3);
    EXPECT_EQ(reloads, 3);
    lc->currentSongId = 5;
    engine::DebugConsole::Run("nl");  // past the last song
    EXPECT_EQ(lc->currentSongId, 5);
    EXPECT_NE(lc->GetCurrentSong(), nullptr);
}

TEST_F(LevelControllerTest, TheSwapCommandFlipsTheFlagWithOrWithoutASession) {
    auto* list = engine::GameObject::Create("DebugList")->AddComponent<DebugList>();
    h.Step();
    ASSERT_EQ(DebugList::Instance(), list);
    const bool before = lc->isSwapCharacter;
    engine::DebugConsole::Run("sc");
    EXPECT_EQ(lc->isSwapCharacter, !before);
    // No session: the flag is flipped for the next one, which swaps its stage by it.
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "sc: no stage to swap yet"));
    int swaps = 0;
    DebugList::SetTargets({lc, nullptr, [&] { ++swaps; }});
    engine::DebugConsole::Run("sc");
    EXPECT_EQ(lc->isSwapCharacter, before);
    EXPECT_EQ(swaps, 1);
    DebugList::ClearTargets();
}

TEST_F(LevelControllerTest, JumpWithoutReloadHookLoadsTheSessionScene) {
    engine::SceneManager::Register("Game", [] {});
    engine::GameObject::Create("GameStatic")->AddComponent<GameStatic>();
    lc->ChangeLevel(1);
    EXPECT_TRUE(engine::SceneManager::LoadPending());
}

}  // namespace
}  // namespace brindle::test
