#pragma once
// MainUI: the free-play song list screen ("LevelSelect"). It owns the tab headers over the
// song list and tells the catalogue (ListSongController) which tab to load, leads back to the
// mode screen, announces newly unlocked songs on its unlock panel (and can start them), and
// offers the settings actions: music and sound switches, leaderboard, links, tutorial, speed,
// quit.
//
// First frame: the tab headerTabDefault (1, all songs) is selected, which glides the list
// towards the first locked song — unless the screen is coming back from a song started on
// it, then the list opens where it was (ListSongController::RestorePlace). Songs unlocked in
// the meantime (a result's stars) are announced one after the other; the loading overlay of
// the previous screen ends.
//
// Songs run in their own scene ("Game"): starting one from the unlock panel goes through the
// same readiness check and scene change as a song cell (SongUI::StartFreePlay).
//
// Seams for the ball store and the nickname panel (a later library): their buttons show only
// when the templates STORE_PANEL and NICKNAME_PANEL are registered; a press makes the panel in
// the screen's overlay.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/catalogue/Song.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class ListSongController;
class NetworkConnectionStatus;
class SongUI;
class TabHeader;

class MainUI : public engine::Component {
public:
    static constexpr const char* MODE_SELECT_SCENE = "ModeSelect";
    static constexpr const char* MENU_MUSIC = "menu";
    static constexpr const char* STORE_PANEL = "BallStorePanel";
    static constexpr const char* NICKNAME_PANEL = "NicknamePanel";
    static constexpr const char* TUTORIAL_SONG = "tutorial";
    static constexpr float UNLOCK_PANEL_SECONDS = 0.5f;  // the panel grows in
    static constexpr float SPEED_TIME_SCALE = 2;

    // ---- set on the scene ----
    engine::Ref<TabHeader> tabAllSongs, tabFavoriteSongs, tabYoutubeSongs, tabNewsSongs;
    int headerTabDefault = 1;
    engine::Ref<ListSongController> listSongController;
    engine::Ref<engine::GameObject> unlockSongScreen;
    engine::Ref<SongUI> unlockSongUI;
    // The menu group: the list with its header and the bottom buttons.
    engine::Ref<engine::GameObject> mainMenu, starMenu, mainMenuBack;
    engine::Ref<engine::Text> musicSettingText, soundSettingText;
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> storeButton, nicknameButton;  // the seams above
    engine::Ref<engine::Transform> overlay;                       // where panels are made
    engine::Ref<NetworkConnectionStatus> probe;                   // made on the first frame

    // ---- state ----
    int lastTab = -1;
    std::string unlockSongID;
    std::vector<std::string> unlockSongList;

    void Start() override;
    void OnDestroy() override;
    void CheckWiring(engine::Wiring& w) const override;

    void selectListSong(int tab);
    void OnBackButtonClick();
    // The device back key (through GameStatic): closes the panel on top, else quits.
    void OnBackKey();

    // ---- the unlock panel ----
    void checkAndShowUnlockSong();
    void hideUnlockSongScreen();
    void playUnlockSong();
    bool isShowingUnlockSong() const;
    // What GameStatic::UnlockSong tells the screen: the song to announce, then the list again.
    void OnSongUnlocked(const std::string& songId, bool show);

    // ---- the menu group ----
    void showMainMenu();
    void hideMainMenu();
    void showSettings(bool show);

    // ---- settings and links ----
    // The switches go through the player's settings model, so the game's music and sound
    // channels and the settings screen follow them as one set (the volumes are kept).
    void toggleMusicSetting();
    void toggleSoundSetting();
    void showLeaderBoard();
    void OpenDevSite();
    void contactSupport();
    void openStore();
    void showTutorial();
    void increaseSpeed();
    void quitGame();
    void HandleGameErrorHappened();
    void openGameSettings();  // the player's settings screen (SettingsPanel) over this one
    // The store seams: the panel made in the overlay (one at a time, under the toasts); the
    // back key closes it before anything else.
    void OpenPanel(const std::string& templateName);
    bool isShowingPanel() const;

    static std::string MusicLabel(bool on);
    static std::string SoundLabel(bool on);

private:
    void MarkTabs(int tab);
    void StartOnline();  // the probe on, the service's song list asked for
    void ShowUnlockPanel(const SongRef& song);
    void RegisterWithGameStatic();
    void ShowSwitches();  // the two switches' labels, as stored
    bool changedTimeScale_ = false;
    engine::EventToken settingsToken_, languageToken_;
    engine::Ref<engine::GameObject> openPanel_;  // the last panel OpenPanel made
};

}  // namespace brindle
