// A whole story week played in-process from the entry screen: the real "Home", "ModeSelect" and
// "Game" scenes on the harness clock, the loopback audio and the session bot. The first launch
// goes to the tutorial; the next start goes through the mode screen to week 1 at normal, whose
// three songs the bot plays; back home, week 2 is open and the bests show. A second engine on
// the same data folder (the program started again) still has all of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/UserLocalData.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/home/ModeSelectController.h"
#include "game/progress/home/SelectMode.h"
#include "game/progress/home/WeekSelect.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/HighScore.h"
#include "tests/e2e/E2eProgram.h"

using brindle::GameController;
using brindle::LevelController;
using e2e::Played;
using e2e::Program;

namespace {

// What a best label shows: its text while the best is above 0, hidden otherwise.
std::string Shown(const brindle::HighScore* best) {
    if (!best || !best->gameObject()->activeInHierarchy()) return "";
    auto* text = best->text.get();
    return text ? text->text : "";
}

const brindle::HighScore* BestLabel(const std::string& name) {
    for (auto* b : engine::FindObjectsOfType<brindle::HighScore>())
        if (b->gameObject()->name() == name) return b;
    return nullptr;
}

}  // namespace

TEST(StoryWeek, FromHomeThroughWeekOneAndBackAfterARestart) {
    const e2e::DataDir folder("storyweek");
    const std::string& dataDir = folder.path;
    ASSERT_FALSE(dataDir.empty());
    std::vector<Played> played;
    int weekBest = 0, storyBest = 0, startsBefore = 0;
    std::vector<std::string> weekSongs;
    {
        Program p(dataDir);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
        EXPECT_EQ(brindle::UserLocalData::GetNumberTimePlayGame(), 1);

        // ---- (1) the first launch: start goes straight into the tutorial ----
        ASSERT_TRUE(p.Press("StartButton"));
        ASSERT_TRUE(p.UntilScene(brindle::GAME_SCENE));
        ASSERT_NE(GameController::THIS.get(), nullptr);
        EXPECT_EQ(GameController::THIS->songID, "tutorial");
        EXPECT_EQ(p.Level().gameMode, LevelController::GameMode::StoryMode);
        ASSERT_TRUE(p.Play(
            [] {
                return Program::Active() == brindle::HOME_SCENE ||
                       Program::PlayingOtherThan("tutorial");
            },
            played))
            << "the tutorial did not end: " << Program::State();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front().song, "tutorial");
        RecordProperty("score_tutorial", played.front().score);
        std::printf("tutorial: score %d stars %d\n", played.front().score, played.front().stars);
        // A story run goes on across week boundaries until the list ends, the player loses or
        // leaves: once the next week has begun, leave the way a player does, through the
        // session's way home.
        if (Program::Active() != brindle::HOME_SCENE) GameController::THIS->GoToHome();
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
        // Every home screen and every session counts a start: no longer the first one.
        EXPECT_GT(brindle::UserLocalData::GetNumberTimePlayGame(), 1);

        // ---- (2) start -> mode select -> story, week 1, normal -> start ----
        ASSERT_TRUE(p.Press("StartButton"));
        ASSERT_TRUE(p.UntilScene(brindle::MODE_SELECT_SCENE));
        ASSERT_TRUE(p.Press("StoryModeButton"));
        h.Step();
        auto* controller = engine::FindObjectOfType<brindle::ModeSelectController>();
        ASSERT_NE(controller, nullptr);
        for (int i = 0; i < 10 && p.Level().currentWeek < 1; ++i) {
            p.Press("NextWeekButton");
            h.Step();
        }
        for (int i = 0; i < 10 && p.Level().currentWeek > 1; ++i) {
            p.Press("PrevWeekButton");
            h.Step();
        }
        ASSERT_EQ(p.Level().currentWeek, 1);
        EXPECT_FALSE(brindle::WeekSelect::IsWeekLocked(1)) << "the tutorial opens week 1";
        for (int i = 0; i < 3 && controller->selectMode->currentDifficultMode != 1; ++i)
            p.Press("NextModeButton");
        ASSERT_EQ(controller->selectMode->currentDifficultMode, 1);
        for (const auto& s : p.Level().GetWeekSong(1)) weekSongs.push_back(s->id);
        ASSERT_EQ(weekSongs.size(), 3u);
        ASSERT_TRUE(p.Press("StartGameButton"));
        ASSERT_TRUE(p.UntilScene(brindle::GAME_SCENE));
        EXPECT_EQ(p.Level().gameDifficultMode, LevelController::GameDifficultMode::normal);
        EXPECT_EQ(GameController::THIS->songID, weekSongs[0]);

        // ---- the three songs of the week, with the bot ----
        const size_t before = played.size();
        const std::string last = weekSongs.back();
        ASSERT_TRUE(p.Play(
            [&] {
                if (Program::Active() == brindle::HOME_SCENE) return true;
                return played.size() >= before + 3 && Program::PlayingOtherThan(last);
            },
            played))
            << "the week did not end: " << Program::State();
        ASSERT_EQ(played.size(), before + 3);
        int sum = 0;
        for (size_t i = 0; i < 3; ++i) {
            const Played& s = played[before + i];
            EXPECT_EQ(s.song, weekSongs[i]);
            EXPECT_EQ(s.misses, 0) << s.song;
            EXPECT_GT(s.score, 0) << s.song;
            EXPECT_EQ(brindle::GameStatic::getHighScore(s.song), s.score) << s.song;
            sum += s.score;
            RecordProperty("score_" + s.song, s.score);
            RecordProperty("stars_" + s.song, s.stars);
            std::printf("week 1 song %zu: %s score %d stars %d\n", i + 1, s.song.c_str(), s.score,
                        s.stars);
        }
        if (Program::Active() != brindle::HOME_SCENE) GameController::THIS->GoToHome();
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));

        // ---- (3) back home: week 2 open, the bests stored and shown ----
        EXPECT_GE(engine::Prefs::GetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 0), 2);
        EXPECT_FALSE(brindle::WeekSelect::IsWeekLocked(2));
        weekBest = brindle::GameStatic::getHighScore("week-1");
        storyBest = brindle::GameStatic::getHighScore(brindle::PrefKeys::MODE_STORY);
        EXPECT_EQ(weekBest, sum) << "the week's best is its three songs";
        EXPECT_GE(storyBest, sum);
        std::printf("week-1 best %d, story best %d, after %.0f s of game time\n", weekBest,
                    storyBest, h.clock().Now());
        RecordProperty("week_1_best", weekBest);
        RecordProperty("story_best", storyBest);

        ASSERT_TRUE(p.Press("StartButton"));
        ASSERT_TRUE(p.UntilScene(brindle::MODE_SELECT_SCENE));
        EXPECT_EQ(Shown(BestLabel("StoryBest")), brindle::Scoring::HighScoreText(storyBest));
        ASSERT_TRUE(p.Press("StoryModeButton"));
        h.Step();
        controller = engine::FindObjectOfType<brindle::ModeSelectController>();
        p.Level().currentWeek = 1;
        controller->weekSelect->UpdateWeek();
        h.Step();
        EXPECT_EQ(Shown(controller->weekSelect->highScore.get()),
                  brindle::Scoring::HighScoreText(weekBest));
        p.Press("NextWeekButton");
        h.Step();
        EXPECT_EQ(p.Level().currentWeek, 2);
        EXPECT_TRUE(controller->weekSelect->gStartGame->activeSelf()) << "week 2 can be started";
        EXPECT_FALSE(controller->weekSelect->gLockWeek->activeSelf());
        startsBefore = brindle::UserLocalData::GetNumberTimePlayGame();
    }

    // ---- (4) the program started again on the same data ----
    {
        Program p(dataDir);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
        EXPECT_EQ(brindle::UserLocalData::GetNumberTimePlayGame(), startsBefore + 1);
        EXPECT_GE(engine::Prefs::GetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 0), 2);
        EXPECT_EQ(brindle::GameStatic::getHighScore("week-1"), weekBest);
        EXPECT_EQ(brindle::GameStatic::getHighScore(brindle::PrefKeys::MODE_STORY), storyBest);
        ASSERT_TRUE(p.Press("StartButton"));
        ASSERT_TRUE(p.UntilScene(brindle::MODE_SELECT_SCENE)) << "no second tutorial";
        EXPECT_EQ(Shown(BestLabel("StoryBest")), brindle::Scoring::HighScoreText(storyBest));
        ASSERT_TRUE(p.Press("StoryModeButton"));
        h.Step();
        auto* controller = engine::FindObjectOfType<brindle::ModeSelectController>();
        ASSERT_NE(controller, nullptr);
        p.Level().currentWeek = 1;
        controller->weekSelect->UpdateWeek();
        h.Step();
        EXPECT_EQ(Shown(controller->weekSelect->highScore.get()),
                  brindle::Scoring::HighScoreText(weekBest));
        p.Level().currentWeek = 2;
        controller->weekSelect->UpdateWeek();
        h.Step();
        EXPECT_TRUE(controller->weekSelect->gStartGame->activeSelf()) << "week 2 still open";
    }
}
