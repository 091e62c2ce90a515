// The song list screen as the game builds it ("LevelSelect" with the built-in songs): its tabs,
// the unlock panel and its queue, the switches, the way back, and the store seams.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/services/DebugConsole.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/SettingController.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "game/ui/songlist/MainUI.h"
#include "game/ui/songlist/SongListTexts.h"
#include "tests/game/catalogue/list/ListFixture.h"

namespace {

using brindle::GameStatic;
using brindle::ListSongController;
using brindle::MainUI;
using brindle::SongUI;
using LSC = ListSongController;
using Ids = std::vector<std::string>;

using list_test::AssetsRoot;
using list_test::Loads;

class MainUITest : public ::testing::Test {
protected:
    MainUITest() : h(Options()) {}
    ~MainUITest() override { list_test::ResetFreePlayState(); }
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = AssetsRoot();
        return o;
    }
    void SetUp() override {
        GameStatic::songData.reset();
        brindle::RegisterLevelSelectScene();
        for (const char* name : {"Game", "ModeSelect"})
            engine::SceneManager::Register(name, [n = std::string(name)] { Loads().push_back(n); });
        Loads().clear();
    }
    MainUI* Open() {
        h.LoadScene(brindle::LEVEL_SELECT_SCENE_NAME);
        h.Step(2);
        ui = engine::FindObjectOfType<MainUI>();
        return ui;
    }
    ListSongController& List() { return *ui->listSongController; }
    bool Press(const std::string& name) {
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy()) {
                b->Press();
                return true;
            }
        ADD_FAILURE() << "no active button " << name;
        return false;
    }
    std::string PanelSong() const { return ui->unlockSongUI->songNameTxt->text; }
    std::string SongId(int i) const { return GameStatic::SongList()[i]->id; }

    engine::Harness h;
    MainUI* ui = nullptr;
};

TEST_F(MainUITest, OpeningSelectsTheAllSongsTabOnceAndATabAgainChangesNothing) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ui->lastTab, LSC::ALL_SONGS);
    EXPECT_EQ(List().shownTab(), LSC::ALL_SONGS);
    EXPECT_TRUE(ui->tabAllSongs->active);
    EXPECT_FALSE(ui->tabFavoriteSongs->active);
    EXPECT_EQ(List().index, 1) << "a first-time player: the notice before the second song";

    List().scroller->SetScrollPosition(500);
    ASSERT_TRUE(Press("TabAllSongs"));
    h.Step();
    EXPECT_EQ(List().scroller->ScrollPosition(), 500) << "not reloaded";

    ASSERT_TRUE(Press("TabFavoriteSongs"));
    EXPECT_EQ(List().shownTab(), LSC::FAVOURITE_SONGS);
    EXPECT_TRUE(ui->tabFavoriteSongs->active);
    EXPECT_FALSE(ui->tabAllSongs->active);

    // Tab 3 (search) is no header: selecting it changes nothing but is remembered.
    ui->selectListSong(LSC::SEARCH_SONGS);
    EXPECT_EQ(ui->lastTab, LSC::SEARCH_SONGS);
    EXPECT_EQ(List().shownTab(), LSC::FAVOURITE_SONGS);
    EXPECT_TRUE(ui->tabFavoriteSongs->active);
    ui->selectListSong(LSC::ALL_SONGS);
    EXPECT_EQ(List().shownTab(), LSC::ALL_SONGS);
}

TEST_F(MainUITest, TheUnlockPanelAnnouncesWaitingSongsOneAfterTheOther) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(ui->isShowingUnlockSong());
    const std::string a = SongId(2), b = SongId(3);
    ui->unlockSongList = {"no-such-song", a, b};
    ui->checkAndShowUnlockSong();
    EXPECT_FALSE(ui->isShowingUnlockSong()) << "an id no longer in the catalogue is dropped";
    EXPECT_EQ(ui->unlockSongList, (Ids{a, b}));
    ui->checkAndShowUnlockSong();
    ASSERT_TRUE(ui->isShowingUnlockSong());
    EXPECT_EQ(ui->unlockSongID, a);
    EXPECT_EQ(PanelSong(), GameStatic::getSongByID(a)->songName);
    h.StepSeconds(MainUI::UNLOCK_PANEL_SECONDS + 0.1);
    EXPECT_FLOAT_EQ(ui->unlockSongScreen->transform()->LocalScale().x, 1) << "grown in";

    ASSERT_TRUE(Press("CloseUnlockSongButton"));
    ASSERT_TRUE(ui->isShowingUnlockSong());
    EXPECT_EQ(ui->unlockSongID, b);
    EXPECT_EQ(PanelSong(), GameStatic::getSongByID(b)->songName);
    ASSERT_TRUE(Press("CloseUnlockSongButton"));
    EXPECT_FALSE(ui->isShowingUnlockSong());
    EXPECT_TRUE(ui->unlockSongID.empty());
}

TEST_F(MainUITest, PlayingFromThePanelDropsTheSongsStillWaiting) {
    ASSERT_NE(Open(), nullptr);
    ui->unlockSongList = {SongId(2), SongId(3), SongId(4)};
    ui->checkAndShowUnlockSong();
    ASSERT_TRUE(Press("PlayUnlockSongButton"));
    EXPECT_FALSE(ui->isShowingUnlockSong());
    EXPECT_TRUE(ui->unlockSongList.empty());
    EXPECT_TRUE(ui->unlockSongID.empty());
    EXPECT_TRUE(SongUI::IsStartingSong());
}

// Songs unlocked while the screen was not open (a result's stars) are announced as it opens;
// one unlocked while it is open is announced at once and its row redrawn.
TEST_F(MainUITest, UnlockedSongsAreAnnounced) {
    GameStatic::songData = brindle::SongData::LoadBuiltIn();
    const std::string away = SongId(3), here = SongId(1);
    GameStatic::UnlockSong(away, true);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(ui->isShowingUnlockSong());
    EXPECT_EQ(ui->unlockSongID, away);
    ASSERT_TRUE(Press("CloseUnlockSongButton"));

    GameStatic::UnlockSong(here, true);
    EXPECT_EQ(ui->unlockSongID, here);
    EXPECT_TRUE(ui->isShowingUnlockSong());
    h.Step();
    int rows = 0;
    for (auto* cell : engine::FindObjectsOfType<SongUI>()) {
        if (cell->songID != here || cell->dataIndex < 0) continue;
        ++rows;
        EXPECT_TRUE(cell->playButton->activeSelf()) << "the list shows it open";
    }
    EXPECT_EQ(rows, 1);
}

TEST_F(MainUITest, MusicAndSoundSwitches) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ui->musicSettingText->text, "Music: On");
    EXPECT_EQ(ui->soundSettingText->text, "Sound: On");
    ASSERT_TRUE(Press("SettingsButton"));
    EXPECT_TRUE(ui->settingsPanel->activeSelf());
    ASSERT_TRUE(Press("MusicButton"));
    EXPECT_EQ(ui->musicSettingText->text, "Music: Off");
    EXPECT_FALSE(GameStatic::isMusicEnale());
    ASSERT_TRUE(Press("SoundButton"));
    EXPECT_EQ(ui->soundSettingText->text, "Sound: Off");
    EXPECT_FALSE(GameStatic::isSoundEnale());
    ASSERT_TRUE(Press("MusicButton"));
    EXPECT_EQ(ui->musicSettingText->text, "Music: On");
    EXPECT_TRUE(GameStatic::isMusicEnale());
    ASSERT_TRUE(Press("CloseSettingsButton"));
    EXPECT_FALSE(ui->settingsPanel->activeSelf());

    // The labels follow the stored switches on the next screen.
    Open();
    EXPECT_EQ(ui->soundSettingText->text, "Sound: Off");
}

// The game's settings open from the song list's own panel; the two switches are one set with
// them (a change on either side shows on the other), and while they are up the back key is
// theirs: it closes them, not the list's panel, and does not quit.
TEST_F(MainUITest, TheGameSettingsOpenOverTheListAndHoldTheBackKey) {
    brindle::SettingsPanel::Register();
    engine::ScriptedInput& keys = engine::InstallScriptedInput(h);
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(Press("SettingsButton"));
    ASSERT_TRUE(Press("GameSettingsButton"));
    ASSERT_TRUE(brindle::SettingsPanel::IsOpen());
    brindle::SettingController::setMusicOn(false);
    EXPECT_EQ(ui->musicSettingText->text, "Music: Off");
    h.StepSeconds(0.5);  // past the touch guard of the buttons
    keys.TapKey(engine::Time::frameCount() + 1, engine::KeyCode::Escape);
    h.Step(3);
    EXPECT_FALSE(brindle::SettingsPanel::IsOpen());
    EXPECT_TRUE(ui->settingsPanel->activeSelf()) << "the list's panel is still there";
    EXPECT_FALSE(engine::Application::quitRequested());
    ASSERT_TRUE(Press("MusicButton"));
    EXPECT_TRUE(brindle::SettingController::musicOn());
}

TEST_F(MainUITest, BackLeadsToTheModeScreenAndDoubleSpeedEndsWithTheScreen) {
    ASSERT_NE(Open(), nullptr);
    ui->increaseSpeed();
    EXPECT_EQ(engine::Time::timeScale(), MainUI::SPEED_TIME_SCALE);
    ASSERT_TRUE(Press("BackButton"));
    h.Step();
    EXPECT_EQ(Loads(), Ids{"ModeSelect"});
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the next screen runs at normal speed";
}

// The device back key closes the panel on top first; on the bare list it quits the game.
TEST_F(MainUITest, TheBackKeyClosesPanelsThenQuits) {
    ASSERT_NE(Open(), nullptr);
    GameStatic* holder = GameStatic::ins();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->currentScreen, GameStatic::GAME_SCREEN::MAIN_MENU_SCREEN);
    ui->showSettings(true);
    ui->unlockSongList = {SongId(2)};
    ui->checkAndShowUnlockSong();
    holder->OnBackKey();
    EXPECT_FALSE(ui->settingsPanel->activeSelf());
    EXPECT_TRUE(ui->isShowingUnlockSong());
    holder->OnBackKey();
    EXPECT_FALSE(ui->isShowingUnlockSong());
    EXPECT_FALSE(engine::Application::quitRequested());
    holder->OnBackKey();
    EXPECT_TRUE(engine::Application::quitRequested());
    engine::Application::Reset();
}

TEST_F(MainUITest, TheStoreSeamsShowOnlyWithTheirPanels) {
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(ui->storeButton->activeSelf());
    EXPECT_FALSE(ui->nicknameButton->activeSelf());
    engine::Templates::Register(MainUI::STORE_PANEL, [](engine::Transform* parent) {
        return engine::GameObject::Create("StorePanel", parent);
    });
    Open();
    EXPECT_TRUE(ui->storeButton->activeSelf());
    ASSERT_TRUE(Press("StoreButton"));
    ASSERT_TRUE(Press("StoreButton"));  // (a panel that leaves its button reachable)
    h.Step();
    // One panel, under the toasts (what it says in a toast stays readable).
    std::vector<std::string> children;
    for (auto* t : ui->overlay->Children()) children.push_back(t->gameObject()->name());
    EXPECT_EQ(std::count(children.begin(), children.end(), "StorePanel"), 1);
    EXPECT_EQ(children.back(), "ToastHolder");
    EXPECT_TRUE(ui->isShowingPanel());
    // The back key closes it before anything else, and does not quit.
    GameStatic::ins()->OnBackKey();
    h.Step();
    EXPECT_FALSE(ui->isShowingPanel());
    EXPECT_FALSE(engine::Application::quitRequested());
    children.clear();
    for (auto* t : ui->overlay->Children()) children.push_back(t->gameObject()->name());
    EXPECT_EQ(std::count(children.begin(), children.end(), "StorePanel"), 0);
}

// For pictures from the command line (--scene LevelSelect --console store): a command given
// before the screen stands opens its panel once it does.
TEST_F(MainUITest, AConsoleCommandOpensThePanelOnceTheScreenStands) {
    for (const char* name : {MainUI::STORE_PANEL, MainUI::NICKNAME_PANEL})
        engine::Templates::Register(name, [n = std::string(name)](engine::Transform* parent) {
            return engine::GameObject::Create(n, parent);
        });
    for (const char* command : {"store", "nickname"}) {
        SCOPED_TRACE(command);
        engine::SceneManager::LoadScene(brindle::LEVEL_SELECT_SCENE_NAME);
        ASSERT_TRUE(engine::DebugConsole::Run(command));
        h.Step(2);
        ui = engine::FindObjectOfType<MainUI>();
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->isShowingPanel());
    }
    ASSERT_TRUE(engine::DebugConsole::Run("store"));  // the screen stands: at once
    EXPECT_TRUE(ui->isShowingPanel());
    h.Step();  // the nickname panel it replaces gone
    std::vector<std::string> children;
    for (auto* t : ui->overlay->Children()) children.push_back(t->gameObject()->name());
    EXPECT_EQ(std::count(children.begin(), children.end(), MainUI::STORE_PANEL), 1);
    EXPECT_EQ(std::count(children.begin(), children.end(), MainUI::NICKNAME_PANEL), 0);
}

}  // namespace
