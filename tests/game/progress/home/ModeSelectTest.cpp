// The mode-select screen: the difficulty and week pickers, the story start with its week lock
// and its ad gate, and free play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/UserLocalData.h"
#include "game/progress/home/ModeSelectController.h"
#include "game/progress/home/SelectMode.h"
#include "game/progress/home/WeekSelect.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/ToastManager.h"
#include "tests/game/progress/home/HomeFixture.h"

using brindle::AlphaLoading;
using brindle::LevelController;
using brindle::ModeSelectController;
using brindle::SelectMode;
using brindle::WeekSelect;
using home_test::Loads;
using Difficulty = brindle::LevelController::GameDifficultMode;

namespace {

// Drives the mode-select screen through its buttons and reads the result from its controller, the
// level state, the stored values and the fakes' records. Three places hold state: the level state
// has the current week, song and run, the picker has its own copy of the difficulty, and the store
// has the unlocked week, the best scores and the start count. The picker takes the difficulty when
// the screen starts and gives it back only when the player leaves for a run or the song list.
// Leaving takes one second, and for the story an ad may have to close as well, so tests step past
// that before they look at the loads.
class ModeSelectTest : public home_test::HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        Open("ModeSelect");
        // The screen's start runs in this frame, and with it the picker takes its difficulty from
        // the level state, so a test that wants another one has to set it and open the scene
        // again.
        h.Step();
        controller = engine::FindObjectOfType<ModeSelectController>();
        ASSERT_NE(controller, nullptr);
        Loads().clear();
    }
    // The week goes into the level state first, because the panel reads it from there when it is
    // shown or refreshed. With the panel already open the week is changed behind the screen's
    // back, so UpdateWeek has to be called to redraw it.
    void OpenWeek(int week) {
        Level().currentWeek = week;
        if (controller->gWeekPanel->activeSelf())
            controller->weekSelect->UpdateWeek();
        else
            Press("StoryModeButton");
        h.Step();
    }
    // The names of the track labels that show, in order.
    std::vector<std::string> Tracks() {
        std::vector<std::string> shown;
        // Checks the whole parent chain, so a label that is switched on inside a hidden panel is
        // not counted.
        for (auto& t : controller->weekSelect->listTracks)
            if (t->gameObject()->activeInHierarchy()) shown.push_back(t->text);
        return shown;
    }
    // Returns the index of the one difficulty picture that is switched on, or -1 when none or
    // several are, so a picture left on after a step fails the test instead of passing by chance.
    int ShownDifficulty() {
        int shown = -1, count = 0;
        auto& list = controller->selectMode->listDifficultMode;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) shown = static_cast<int>(i), ++count;
        return count == 1 ? shown : -1;
    }
    ModeSelectController* controller = nullptr;
};

}  // namespace

TEST_F(ModeSelectTest, DifficultyStepsWrapAroundAndEachStepOffersAnInterstitial) {
    EXPECT_EQ(SelectMode::StepDifficulty(2, +1), 0) << "hard, up: easy";
    EXPECT_EQ(SelectMode::StepDifficulty(0, -1), 2) << "easy, down: hard";
    EXPECT_EQ(SelectMode::StepDifficulty(1, +1), 2);
    EXPECT_EQ(SelectMode::StepDifficulty(1, -1), 0);

    Press("StoryModeButton");
    h.Step();
    SelectMode& picker = *controller->selectMode;
    ASSERT_EQ(picker.currentDifficultMode, 1) << "from the level state";
    EXPECT_EQ(ShownDifficulty(), 1);
    // Starting from 1, the presses go 2, 0, 2, 1, 0, 2, which crosses the wrap twice downwards and
    // once upwards.
    const std::vector<std::pair<const char*, int>> presses = {
        {"NextModeButton", 2}, {"NextModeButton", 0}, {"PrevModeButton", 2},
        {"PrevModeButton", 1}, {"PrevModeButton", 0}, {"PrevModeButton", 2},
    };
    for (const auto& [button, expected] : presses) {
        Press(button);
        EXPECT_EQ(picker.currentDifficultMode, expected) << button;
        EXPECT_EQ(ShownDifficulty(), expected);
    }
    // Six presses must leave six requests, each with isMain false, whether or not an ad was shown.
    EXPECT_EQ(ads->requests, std::vector<bool>(presses.size(), false))
        << "one non-main request per step";
    EXPECT_EQ(Level().gameDifficultMode, Difficulty::normal) << "copied back only on entering";
}

TEST_F(ModeSelectTest, ThePickerStartsFromTheLevelStatesDifficultyEvenIfNeverShown) {
    Level().gameDifficultMode = Difficulty::hard;
    SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 0);
    Open("ModeSelect");
    h.Step();
    // Opening the scene again built a new screen, so the pointer found in SetUp belongs to the old
    // one and has to be replaced.
    controller = engine::FindObjectOfType<ModeSelectController>();
    EXPECT_EQ(controller->selectMode->currentDifficultMode, 2);
}

TEST_F(ModeSelectTest, TheWeekPickerShowsTheWeeksSongsBestAndLock) {
    struct Case {
        int week;
        int unlocked;  // "current-week-unlock"
        int best;      // "high_score_week-" + week
        std::vector<std::string> tracks;
        bool locked;
    };
    // A week is locked when its number is above the unlocked one: week 1 is closed at 0 and open
    // at 1, and week 3 is open at 8. Week 0 is open even on a fresh store and has a single song.
    const std::vector<Case> cases = {
        {0, 0, 0, {"Bài Học Đầu Tiên"}, false},
        {1, 0, 0, {"Nắng Sớm Bên Hiên", "Chiếc Xe Đạp Xanh", "Hẹn Nhau Ở Ngã Tư"}, true},
        {1, 1, 12345, {"Nắng Sớm Bên Hiên", "Chiếc Xe Đạp Xanh", "Hẹn Nhau Ở Ngã Tư"}, false},
        {7, 3, 0, {"Nhịp Tim Tốc Độ", "Vũ Điệu Sao Băng", "Bình Minh Vô Tận"}, true},
        {3, 8, 40, {"Nhảy Cùng Ông Trăng", "Đêm Vũ Hội Đom Đóm", "Guốc Mộc Khiêu Vũ"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.week);
        SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, c.unlocked);
        SetInt(("high_score_week-" + std::to_string(c.week)).c_str(), c.best);
        OpenWeek(c.week);
        WeekSelect& weeks = *controller->weekSelect;
        EXPECT_EQ(Tracks(), c.tracks);
        EXPECT_EQ(weeks.gLockWeek->activeSelf(), c.locked);
        EXPECT_EQ(weeks.gStartGame->activeSelf(), !c.locked);
        // The best line is hidden at 0 instead of showing a zero score.
        EXPECT_EQ(weeks.highScore->gameObject()->activeSelf(), c.best > 0);
        if (c.best > 0) {
            EXPECT_EQ(weeks.highScore->text->text, brindle::Scoring::HighScoreText(c.best));
        }
        // The large banner shares its sprite with the small picture at the same index, so the week
        // number must be a valid index into listWeeks.
        EXPECT_EQ(weeks.currentWeek->sprite(), weeks.listWeeks[c.week]->sprite());
        EXPECT_FALSE(weeks.weekTitle->text.empty());
    }
}

TEST_F(ModeSelectTest, WeekArrowsStopAtTheFirstAndLastWeek) {
    OpenWeek(0);
    const int last = controller->weekSelect->numberOfWeeks() - 1;
    ASSERT_EQ(last, 7);
    Press("PrevWeekButton");
    EXPECT_EQ(Level().currentWeek, 0);
    EXPECT_FALSE(controller->weekSelect->prevButton->interactable);
    // Ten presses are three more than the seven steps from week 0 to week 7, so the extra ones
    // test that the arrow stops at the end.
    for (int i = 0; i < 10; ++i) Press("NextWeekButton");
    EXPECT_EQ(Level().currentWeek, last) << "no wrap to week 0";
    EXPECT_FALSE(controller->weekSelect->nextButton->interactable);
    Press("PrevWeekButton");
    EXPECT_EQ(Level().currentWeek, last - 1);
    EXPECT_EQ(Tracks().size(), 3u);
}

// The week is clamped to the nearest end and written back to the level state: 12 becomes 7 and -3
// becomes 0. The unlocked week is set to 20 so that no lock comes into it.
TEST_F(ModeSelectTest, AWeekOutsideThePicturesIsBroughtBackIntoRange) {
    // A debug jump or an online song can leave the level state on a week the screen has no
    // banner for; showing it must not read past the pictures, and a start plays what shows.
    SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 20);
    for (int week : {12, -3}) {
        SCOPED_TRACE(week);
        OpenWeek(week);
        const int shown = week < 0 ? 0 : 7;
        EXPECT_EQ(Level().currentWeek, shown);
        EXPECT_EQ(controller->weekSelect->currentWeek->sprite(),
                  controller->weekSelect->listWeeks[shown]->sprite());
    }
}

TEST_F(ModeSelectTest, ALockedWeekIgnoresTheStart) {
    SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 1);
    OpenWeek(2);
    audio->calls.clear();
    // Press finds only active buttons, so the handler is called directly to reach the lock check
    // inside it.
    controller->OnClickStartStoryMode();  // the button is hidden; a tap on it must do nothing
    // Twice the usual one-second wait, so a start that had begun anyway would have shown up in the
    // loads.
    h.StepSeconds(2);
    EXPECT_FALSE(controller->isStartGame);
    EXPECT_TRUE(Loads().empty());
    EXPECT_TRUE(audio->calls.empty()) << "the music plays on";
    // Either no overlay was ever made or the one there is already fading out; a new one coming up
    // would mean that the start went through.
    EXPECT_TRUE(AlphaLoading::Current() == nullptr || AlphaLoading::Current()->isEnding());
}

// The picker goes from 1 to 2 before the start and back to 1 during the wait, and the run gets 1,
// normal, because the difficulty is copied when the wait ends and not at the press.
TEST_F(ModeSelectTest, StartingAWeekStartsTheRunWithTheChosenDifficulty) {
    SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 3);
    brindle::UserLocalData::SetNumberTimePlayGame(1);
    OpenWeek(3);
    Press("NextModeButton");  // normal -> hard
    // A marker value: it is still there at 0.9 s and 0 after the load, which shows that the run is
    // reset at the end of the wait.
    Level().currentScore = 999;
    ads->requests.clear();
    audio->calls.clear();
    Press("StartGameButton");
    EXPECT_EQ(audio->calls, (std::vector<std::string>{"stop", "sfx:confirmMenu"}));
    EXPECT_TRUE(controller->isStartGame);
    ASSERT_NE(AlphaLoading::Current(), nullptr);
    EXPECT_FALSE(AlphaLoading::Current()->isEnding());
    Press("PrevModeButton");  // a later tap changes nothing that is carried into the run
    // With isStartGame set, both handlers must return at once. Otherwise there would be a second
    // load or a second confirm sound, or free play would take over from the story.
    controller->OnClickFreePlay();
    controller->OnClickStartStoryMode();
    h.StepSeconds(0.9);
    EXPECT_EQ(Level().currentScore, 999) << "the run starts after the wait";
    h.StepSeconds(0.2);
    EXPECT_EQ(Loads(), std::vector<std::string>{"Game"});
    EXPECT_EQ(Level().gameMode, LevelController::GameMode::StoryMode);
    // The first song of week 3, so a story start turns the chosen week into its opening song.
    EXPECT_EQ(Level().GetCurrentSong()->id, "ca-chuon_nhay-cung-ong-trang");
    EXPECT_EQ(Level().currentScore, 0);
    EXPECT_EQ(Level().currenScoreWeek, -1);
    EXPECT_EQ(Level().gameDifficultMode, Difficulty::normal)
        << "hard, then one step down before the wait ended";
}

TEST_F(ModeSelectTest, TheStoryStartAsksForAnInterstitialOnlyOnceTheAppWasStartedOftenEnough) {
    // The cases are built around the configured limit, so they still hold if it changes: one start
    // below it asks for nothing, while the limit itself and above ask.
    const int due = brindle::GameConfig::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS;
    struct Case {
        int starts;  // "number_time_play_game"
        bool adShown;
        bool asked;
        bool loadedAtOnce;  // without waiting for an ad to close
    };
    const std::vector<Case> cases = {
        {due - 1, true, false, true},
        {due, false, true, true},
        {due, true, true, false},
        {due + 5, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.starts << (c.adShown ? " ad" : " no ad"));
        // The round before ended in the game scene, so each case needs a fresh screen and a new
        // controller.
        Open("ModeSelect");
        h.Step();
        controller = engine::FindObjectOfType<ModeSelectController>();
        brindle::UserLocalData::SetNumberTimePlayGame(c.starts);
        ads->show = c.adShown;
        ads->requests.clear();
        Loads().clear();
        OpenWeek(0);
        // Clears again after the panel has opened, so that only a request made by the start button
        // counts.
        ads->requests.clear();
        Press("StartGameButton");
        h.StepSeconds(1.1);
        EXPECT_EQ(ads->requests, c.asked ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(Loads().size(), c.loadedAtOnce ? 1u : 0u);
        // Runs the close callback of the last request, if there is one, even when no ad was shown.
        // Where an ad is up this is what lets the load go ahead; in the other cases it must not
        // add a second load.
        ads->Close();
        h.Step();
        EXPECT_EQ(Loads(), std::vector<std::string>{"Game"});
    }
}

TEST_F(ModeSelectTest, FreePlayLeadsToTheSongList) {
    const int songBefore = Level().currentSongId = 4;
    audio->calls.clear();
    home_test::RegisterRecordingScene(brindle::LEVEL_SELECT_SCENE);
    brindle::UserLocalData::SetNumberTimePlayGame(1);
    // Set after the picker took normal, so the two differ; finding normal at the end proves that
    // free play copies the picker's value over the level state's.
    Level().gameDifficultMode = Difficulty::easy;  // what the picker took at the start: normal
    Press("FreePlayButton");
    EXPECT_TRUE(controller->isStartGame);
    EXPECT_EQ(audio->calls, std::vector<std::string>{"sfx:confirmMenu"}) << "music plays on";
    h.StepSeconds(1.1);
    EXPECT_EQ(Loads(), std::vector<std::string>{"LevelSelect"});
    EXPECT_EQ(Level().gameDifficultMode, Difficulty::normal);
    EXPECT_EQ(Level().currentSongId, songBefore) << "the song list starts its own runs";
}

TEST_F(ModeSelectTest, TheStoryBestShowsOnTheModeChoice) {
    auto* best = [&]() -> brindle::HighScore* {
        // The line's object is switched off while there is no best score, so the search has to
        // include inactive objects.
        for (auto* l : engine::FindObjectsOfType<brindle::HighScore>(true))
            if (l->id == brindle::PrefKeys::MODE_STORY) return l;
        return nullptr;
    }();
    ASSERT_NE(best, nullptr);
    EXPECT_FALSE(best->gameObject()->activeSelf()) << "no run yet: no line";
    brindle::GameStatic::saveHighScore(brindle::PrefKeys::MODE_STORY, 1234567);
    // The score was saved after the screen had been built, so the scene is opened again to show
    // it, and the line has to be looked up anew.
    Open("ModeSelect");
    h.Step();
    for (auto* l : engine::FindObjectsOfType<brindle::HighScore>())
        if (l->id == brindle::PrefKeys::MODE_STORY) best = l;
    ASSERT_TRUE(best->gameObject()->activeInHierarchy());
    EXPECT_EQ(best->text->text, brindle::Scoring::HighScoreText(1234567));
}
