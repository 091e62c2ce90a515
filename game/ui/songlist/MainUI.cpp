/*
 * Runs the song list screen from its first frame to its teardown. Start hooks the screen into
 * GameStatic, then hands the list either a remembered place or the default tab, and last asks the
 * online service for its songs. Song announcements share two fields: unlockSongID holds the song
 * being announced, unlockSongList those waiting, and closing the panel moves on to the next.
 * Callbacks that may arrive late hold a Ref to the screen and look it up when they run, since the
 * screen may be gone by then. OnDestroy undoes the subscriptions, the probe and a changed time
 * scale.
 */
#include "game/ui/songlist/MainUI.h"

#include "game/catalogue/NetworkConnectionStatus.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/OnlineTexts.h"
#include "game/catalogue/SongDownload.h"

#include <algorithm>

#include "engine/anim/TransformTweens.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Leaderboard.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/audio/IAudioBase.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/progress/SettingController.h"
#include "game/session/hud/GameSounds.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/ToastManager.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/ui/songlist/SongListTexts.h"
#include "game/util/Texts.h"

namespace brindle {

using engine::GameObject;

namespace {

void Mark(const engine::Ref<TabHeader>& tab, bool active) {
    if (auto* t = tab.get()) t->setActive(active);
}

// Falls back to 1 when no LevelController exists, so a song can still be started.
int LevelDifficulty() {
    const LevelController* level = LevelController::ins();
    return level ? static_cast<int>(level->gameDifficultMode) : 1;
}

}  // namespace

std::string MainUI::MusicLabel(bool on) {
    return Texts::Get(on ? SongListTexts::MUSIC_ON : SongListTexts::MUSIC_OFF);
}

std::string MainUI::SoundLabel(bool on) {
    return Texts::Get(on ? SongListTexts::SOUND_ON : SongListTexts::SOUND_OFF);
}

// ---- lifecycle ----

void MainUI::Start() {
    // Registered before anything else here, so that GameStatic already reaches this screen while
    // the list is loaded.
    RegisterWithGameStatic();
    ShowSwitches();
    // Both tokens are kept for OnDestroy: these handlers capture the bare this, unlike the Ref
    // callbacks below, and must not outlive the screen.
    settingsToken_ = SettingController::onChanged.Subscribe([this] { ShowSwitches(); });
    languageToken_ = Texts::onLanguageChanged.Subscribe([this] { ShowSwitches(); });
    // OpenPanel does nothing for a template that is not registered, so a button without its
    // template is hidden.
    SongListKit::Show(storeButton, engine::Templates::Has(STORE_PANEL));
    SongListKit::Show(nicknameButton, engine::Templates::Has(NICKNAME_PANEL));
    SongListKit::Show(settingsPanel, false);
    SongListKit::Show(unlockSongScreen, false);
    // Back from a song started here: the list opens where it was; otherwise the default tab.
    auto place = ListSongController::TakeRememberedPlace();
    ListSongController* list = listSongController.get();
    if (place && list) {
        // Search has no tab header. If the player left from search results opened over the
        // favourites, the favourites header is marked while RestorePlace gets the whole place.
        // lastTab is set directly because selectListSong would empty the search field and load the
        // tab afresh.
        lastTab = place->tab == ListSongController::SEARCH_SONGS ? place->returnTab : place->tab;
        MarkTabs(lastTab);
        list->RestorePlace(*place);
    } else {
        // lastTab is still -1 here, so the default tab passes the same-tab check in
        // selectListSong.
        selectListSong(headerTabDefault);
    }
    // Queued in the order given; the single check below shows at most one, and
    // hideUnlockSongScreen asks for the next.
    for (auto& id : GameStatic::TakeUnlockedSongsToAnnounce()) unlockSongList.push_back(id);
    checkAndShowUnlockSong();
    if (auto* audio = IAudioBase::Current()) audio->PlayBGMusic(MENU_MUSIC);
    if (auto* loading = AlphaLoading::Instance()) loading->EndLoading();
    StartOnline();
}

void MainUI::StartOnline() {
    // The probe runs while the screen is up; its flag decides whether cells offer downloads.
    if (!probe) probe = gameObject()->AddComponent<NetworkConnectionStatus>();
    NetworkConnectionStatus::setActive(true);
    // The service's song list, once for this start of the screen.
    engine::Ref<MainUI> self = this;
    // The answer may come after the player has left, hence the lookup through self. Success
    // refreshes the list whatever tab is shown; a service that is not configured stays silent even
    // on the online tab.
    OnlineSongList::Fetch([self](OnlineFailure f) {
        MainUI* ui = self.get();
        if (!ui) return;
        ListSongController* list = ui->listSongController.get();
        if (f == OnlineFailure::None) {
            if (list) list->RefreshOnlineSongs();
        } else if (f != OnlineFailure::NotConfigured && list &&
                   list->shownTab() == ListSongController::YOUTUBE_SONGS) {
            // Told on the online tab only: the rest of the list does not need the service.
            SongListKit::ShowToast(OnlineTexts::ToastFor(f).c_str());
        }
    });
}

// Reads the stored switches and the current language afresh, so the same call serves a settings
// change and a language change.
void MainUI::ShowSwitches() {
    if (auto* t = musicSettingText.get()) t->text = MusicLabel(GameStatic::isMusicEnale());
    if (auto* t = soundSettingText.get()) t->text = SoundLabel(GameStatic::isSoundEnale());
}

void MainUI::OnDestroy() {
    NetworkConnectionStatus::setActive(false);
    SettingController::onChanged.Unsubscribe(settingsToken_);
    Texts::onLanguageChanged.Unsubscribe(languageToken_);
    // Double speed is this screen's: the session after it keeps time with its music.
    if (changedTimeScale_) engine::Time::SetTimeScale(1);
    // Another MainUI may have registered itself before this one is destroyed; the comparison keeps
    // its registration from being wiped.
    if (GameStatic::mainUI.get() == this) GameStatic::mainUI.Reset();
}

void MainUI::RegisterWithGameStatic() {
    GameStatic::mainUI = this;
    engine::Ref<MainUI> self = this;
    // Turns a member function into a plain callback that does nothing once the screen is gone.
    auto call = [self](void (MainUI::*act)()) {
        return [self, act] {
            if (auto* m = self.get()) (m->*act)();
        };
    };
    GameStatic::SongListScreen hooks;
    hooks.owner = engine::Ref<engine::Component>(this);
    // Bound to OnBackKey, not to MainUI::quitGame: the request first closes whatever is open, and
    // quits only from the bare list.
    hooks.quitGame = call(&MainUI::OnBackKey);
    hooks.showMainMenu = call(&MainUI::showMainMenu);
    hooks.sessionState = [] { return 0; };  // no session runs in this screen: preparing
    hooks.onSongUnlocked = [self](const std::string& id, bool show) {
        if (auto* m = self.get()) m->OnSongUnlocked(id, show);
    };
    GameStatic::songListScreen = std::move(hooks);
}

// The probe is not required here because StartOnline adds it when it is unset.
void MainUI::CheckWiring(engine::Wiring& w) const {
    w.Require(tabAllSongs, "tabAllSongs");
    w.Require(tabFavoriteSongs, "tabFavoriteSongs");
    w.Require(tabYoutubeSongs, "tabYoutubeSongs");
    w.Require(tabNewsSongs, "tabNewsSongs");
    w.Require(listSongController, "listSongController");
    w.Require(unlockSongScreen, "unlockSongScreen");
    w.Require(unlockSongUI, "unlockSongUI");
    w.Require(mainMenu, "mainMenu");
    w.Require(starMenu, "starMenu");
    w.Require(mainMenuBack, "mainMenuBack");
    w.Require(musicSettingText, "musicSettingText");
    w.Require(soundSettingText, "soundSettingText");
    w.Require(settingsPanel, "settingsPanel");
    w.Require(storeButton, "storeButton");
    w.Require(nicknameButton, "nicknameButton");
    w.Require(overlay, "overlay");
}

// ---- tabs ----

void MainUI::MarkTabs(int tab) {
    Mark(tabAllSongs, tab == ListSongController::ALL_SONGS);
    Mark(tabFavoriteSongs, tab == ListSongController::FAVOURITE_SONGS);
    Mark(tabYoutubeSongs, tab == ListSongController::YOUTUBE_SONGS);
    Mark(tabNewsSongs, tab == ListSongController::NEWS_SONGS);
}

void MainUI::selectListSong(int tab) {
    // Pressing the current tab again neither reloads the list nor clears the search text.
    if (tab == lastTab) return;
    lastTab = tab;
    const bool known =
        tab == ListSongController::ALL_SONGS || tab == ListSongController::FAVOURITE_SONGS ||
        tab == ListSongController::YOUTUBE_SONGS || tab == ListSongController::NEWS_SONGS;
    if (!known) return;
    MarkTabs(tab);
    // The field is emptied without its change notification, so that clearing it does not act as a
    // new search next to the load below.
    if (auto* list = listSongController.get()) {
        // A tab shows its own rows: the search text of earlier results goes with them.
        if (auto* field = list->searchField.get()) field->SetTextWithoutNotify("");
        list->loadListSong(tab, true);
    }
}

void MainUI::OnBackKey() {
    // A download running stops first; then a panel on top, as popups do, and a search being
    // typed; on the bare list the key quits the game.
    engine::InputField* field =
        listSongController ? listSongController->searchField.get() : nullptr;
    // One press takes one step, the first that applies. With the settings panel open over the
    // unlock panel, the first press closes the settings and the second the unlock panel. That
    // second press may bring up the next waiting song, so the bare list can take several presses
    // to reach.
    if (SongDownloads::AnyRunning())
        SongDownloads::CancelAll();  // each download's toast says so
    else if (field && field->isFocused())
        field->DeactivateInputField();
    else if (isShowingPanel())
        engine::Destroy(openPanel_.get());  // the store or the nickname panel
    else if (settingsPanel && settingsPanel->activeSelf())
        showSettings(false);
    else if (isShowingUnlockSong())
        hideUnlockSongScreen();
    else
        quitGame();
}

void MainUI::OnBackButtonClick() {
    // The overlay is optional; the scene change is asked for with or without it.
    if (auto* loading = AlphaLoading::Instance()) loading->StartLoading();
    engine::SceneManager::LoadScene(MODE_SELECT_SCENE);
}

// ---- the unlock panel ----

bool MainUI::isShowingUnlockSong() const {
    return unlockSongScreen && unlockSongScreen->activeSelf();
}

// While the panel shows song A, song B goes to the waiting list and comes up after A is closed. A
// second notice for A just sets the same id again, so it is not queued twice. With show false the
// id is stored without opening the panel.
void MainUI::OnSongUnlocked(const std::string& songId, bool show) {
    // The panel may be telling of another song: this one waits its turn.
    if (isShowingUnlockSong() && !unlockSongID.empty() && unlockSongID != songId)
        unlockSongList.push_back(songId);
    else
        unlockSongID = songId;
    if (show) checkAndShowUnlockSong();
    // The list again, on the tab shown (search results stay search results).
    if (auto* list = listSongController.get()) {
        if (list->shownTab() == ListSongController::SEARCH_SONGS)
            list->reloadData();
        else
            list->loadListSong(list->currentTab, true);
    }
}

// An id already in unlockSongID is shown again, online or not. With none set, one entry is taken
// from the front of the waiting list, and it becomes unlockSongID only if its song is found and
// built in.
void MainUI::checkAndShowUnlockSong() {
    engine::Log::Info("unlockSongID :: " + unlockSongID);
    ListSongController* list = listSongController.get();
    if (unlockSongID.empty()) {
        if (unlockSongList.empty()) return;
        // Copied, not referenced: the erase on the next line would leave a reference to the front
        // element invalid.
        const std::string id = unlockSongList.front();
        unlockSongList.erase(unlockSongList.begin());
        SongRef song = list ? list->getSongByID(id) : GameStatic::getSongByID(id);
        // Only built-in songs are announced from the waiting list.
        if (song && !song->IsOnline) {
            unlockSongID = id;
            ShowUnlockPanel(song);
        }
        return;
    }
    if (SongRef song =
            list ? list->getSongByID(unlockSongID) : GameStatic::getSongByID(unlockSongID))
        ShowUnlockPanel(song);
}

// Expects unlockSongID to be set by the caller already, since playUnlockSong starts the song by
// that id and not by what the card shows.
void MainUI::ShowUnlockPanel(const SongRef& song) {
    GameObject* panel = unlockSongScreen.get();
    if (!panel) return;
    if (auto* card = unlockSongUI.get()) card->updateInfo(song);
    panel->SetActive(true);
    // Starts from zero width and height so the tween has the panel grow to full size in half a
    // second; z stays 1.
    panel->transform()->SetLocalScale({0, 0, 1});
    engine::DOScale(panel->transform(), 1.0f, UNLOCK_PANEL_SECONDS);
    if (auto* sounds = GameSounds::ins()) sounds->playNewSong();
}

void MainUI::hideUnlockSongScreen() {
    SongListKit::Show(unlockSongScreen, false);
    // Cleared before the check, which would otherwise find the same id and open the panel again.
    // With "A" shown and B, C waiting, closing A empties the id, takes B and leaves C in the list.
    unlockSongID.clear();
    checkAndShowUnlockSong();
}

void MainUI::playUnlockSong() {
    ListSongController* list = listSongController.get();
    // Looked up before anything is cleared: if the song is unknown, the panel, its id and the
    // waiting list stay as they are.
    SongRef song = list ? list->getSongByID(unlockSongID) : GameStatic::getSongByID(unlockSongID);
    if (!song) {
        engine::Log::Error("Song :: " + unlockSongID + " undefined!!!");
        return;
    }
    SongListKit::Show(unlockSongScreen, false);
    unlockSongID.clear();
    // Songs still waiting are dropped, as the screen is about to give way to the session.
    unlockSongList.clear();
    // The cast gives both branches a common pointer type, as a ListSongController* and a MainUI*
    // have none of their own. The list stands as the starting component when it is wired, else
    // this screen.
    SongUI::StartFreePlay(list ? static_cast<engine::Component*>(list) : this, song,
                          LevelDifficulty(), false, "");
}

// ---- the menu group ----

void MainUI::showMainMenu() {
    // Start does not come through here; this is for GameStatic's hook and for the end of the
    // network error toast. The list is reloaded last, after the menu group is visible and the
    // current screen is recorded.
    if (auto* audio = IAudioBase::Current()) audio->PlayBGMusic(MENU_MUSIC);
    SongListKit::Show(mainMenu, true);
    SongListKit::Show(starMenu, true);
    SongListKit::Show(mainMenuBack, true);
    if (auto* gs = GameStatic::ins()) gs->currentScreen = GameStatic::GAME_SCREEN::MAIN_MENU_SCREEN;
    if (auto* list = listSongController.get()) list->reloadData();
}

// Hides the three groups and nothing more: the music and GameStatic's currentScreen stay as they
// were.
void MainUI::hideMainMenu() {
    SongListKit::Show(mainMenu, false);
    SongListKit::Show(starMenu, false);
    SongListKit::Show(mainMenuBack, false);
}

void MainUI::showSettings(bool show) {
    SongListKit::Show(settingsPanel, show);
}

// ---- settings and links ----

void MainUI::toggleMusicSetting() {
    // Stored as "music", the screen's sound holder switched (GameSounds::setMusic) and the
    // audio manager's music channel silenced or back at its own volume.
    SettingController::setMusicOn(!GameStatic::isMusicEnale());
    // The switch is read back after it was stored, so the sound holder gets the new value and not
    // the one before the press.
    if (auto* sounds = GameSounds::ins()) sounds->setMusic(GameStatic::isMusicEnale());
    ShowSwitches();
}

void MainUI::toggleSoundSetting() {
    // Same order as for the music: store the flipped value first, then pass on what is stored.
    SettingController::setSoundOn(!GameStatic::isSoundEnale());
    if (auto* sounds = GameSounds::ins()) sounds->setSound(GameStatic::isSoundEnale());
    ShowSwitches();
}

void MainUI::openGameSettings() {
    // Not the same as showSettings, which shows or hides this scene's own settingsPanel object.
    SettingsPanel::Open();
}

void MainUI::showLeaderBoard() {
    // Without a connection the press only asks for one; the leaderboard does not open by itself
    // afterwards in this method, so the player presses again once connected.
    if (GameStatic::IsConnectedGooglePlayService) {
        engine::Log::Info("Show LeaderBoard");
        engine::Services::GetLeaderboard().ShowUI();
    } else {
        engine::Log::Info("Not connected to the leaderboard service");
        GameStatic::ConnectToGooglePlayService();
    }
}

void MainUI::OpenDevSite() {
    engine::Services::Urls().Open(GameConfig::DEV_URL);
}

void MainUI::contactSupport() {
    engine::Services::Urls().Open(GameConfig::CS_URL);
}

void MainUI::openStore() {
    // Opens the game's own page through its link. The ball store is a different thing: its panel,
    // STORE_PANEL, is made by OpenPanel.
    engine::Services::Urls().Open(GameConfig::GAME_URL);
}

void MainUI::showTutorial() {
    GameStatic::setTutorial(1);
    // The tutorial is a song of its own: it is started like any other from this screen.
    ListSongController* list = listSongController.get();
    SongRef song = list ? list->getSongByID(TUTORIAL_SONG) : GameStatic::getSongByID(TUTORIAL_SONG);
    if (!song) {
        engine::Log::Error(std::string("Song :: ") + TUTORIAL_SONG + " undefined!!!");
        return;
    }
    // Reached only when the tutorial song exists; otherwise the settings panel stays as it was.
    showSettings(false);
    SongUI::StartFreePlay(list ? static_cast<engine::Component*>(list) : this, song,
                          LevelDifficulty(), false, "");
}

void MainUI::increaseSpeed() {
    // Sets a fixed scale of 2 instead of multiplying, so pressing again does not speed things up
    // further. The flag tells OnDestroy to put it back to 1.
    engine::Time::SetTimeScale(SPEED_TIME_SCALE);
    changedTimeScale_ = true;
}

void MainUI::quitGame() {
    engine::Application::Quit();
}

// The menu comes back through the toast's callback, not at once, and not at all if the screen has
// gone in the meantime.
void MainUI::HandleGameErrorHappened() {
    engine::Ref<MainUI> self = this;
    if (auto* toasts = ToastManager::Instance())
        toasts->showToast(Texts::Get(SongListTexts::NETWORK_ERROR), false, [self] {
            if (auto* m = self.get()) m->showMainMenu();
        });
}

void MainUI::OpenPanel(const std::string& templateName) {
    // Checked before the open panel is destroyed, so an unknown name leaves that panel standing.
    if (!engine::Templates::Has(templateName)) return;
    if (auto* open = openPanel_.get()) engine::Destroy(open);  // one panel at a time
    engine::Transform* parent = overlay.get();
    GameObject* panel = engine::Templates::Instantiate(templateName, parent);
    if (!panel) return;
    openPanel_ = panel;
    // Under the toasts, so that what the panel says stays readable.
    if (parent)
        for (engine::Transform* child : parent->Children())
            if (child->gameObject()->GetComponent<ToastHolder>()) {
                // Taking the toast holder's index pushes the holder one place up: with the holder
                // at 2 and the new panel at 3, the panel moves to 2 and the holder to 3, drawn
                // later and so on top. The loop must end here, because the move reorders the
                // children it is walking.
                panel->transform()->SetSiblingIndex(child->GetSiblingIndex());
                break;
            }
}

// OnBackKey relies on this being false for a missing panel before it destroys openPanel_. A panel
// under an inactive parent does not count as showing either.
bool MainUI::isShowingPanel() const {
    const GameObject* panel = openPanel_.get();
    return panel && panel->activeInHierarchy();
}

}  // namespace brindle
