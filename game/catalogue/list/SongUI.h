#pragma once
// SongUI: one row of the free-play song list (and the song on the unlock panel of the song
// list screen). It shows the song's number, title, singer, stars, best score and favourite
// heart, and either the controls to play it (difficulty picker, character swap, play button)
// or, while it is locked, the rewarded ads still needed and the unlock button. An online song
// says that it needs a connection and offers nothing else.
//
//   cell->SetInfo("3", song, stars, adsLeft, isFavorite, isUnlock, totalAds);   // the list
//   cell->PlaySong();          // the play button: readiness check, then the session
//   cell->viewAdsToUnlock();   // the unlock button: a rewarded ad pays one ad of the price
//   cell->toggleLikeSong();    // the heart
//
// Starting a song (StartFreePlay, also used by the unlock panel): the song's chart and audio
// are checked first (GameStatic::PlaySong) behind the loading overlay — a song that is not
// ready after READY_TIMEOUT_SECONDS is given up with a toast. Then the level state gets the
// run (free play, the chosen difficulty and swap), the list remembers where it was, the menu
// music stops, "confirmMenu" plays and "Game" loads a second later (after an interstitial
// once the app has been started often enough). One start at a time per screen.
//
// A cell is reused by the list for other rows: everything it shows is set again by SetInfo,
// and its stars are read again whenever it is enabled. Work that must outlive the row (the
// readiness check, the wait before the scene loads) runs on `routineHost`, the list, since a
// cell scrolled out of view is switched off and its own routines with it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/ui/RecyclingListView.h"
#include "game/catalogue/Song.h"
#include "game/catalogue/SongDownload.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace brindle {

class HighScore;
class SelectMode;
class TabHeader;

// The character swap control of a cell. A later library (the ball store and the swap picker)
// derives from it and registers the template TEMPLATE; the cell builder makes one in the cell's
// swap slot when the template exists. Without one the singers are never swapped.
class SwapCharacterSelectBase : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "SwapCharacterSelect";
    virtual void Init(const SongRef& song) = 0;
    virtual bool isSwapCharacter() const = 0;
};

class SongUI : public engine::ListViewCell {
public:
    static constexpr const char* CONFIRM_SOUND = "confirmMenu";
    static constexpr const char* GAME_SCENE = "Game";
    static constexpr const char* PLAY_EVENT = "FreePlay:PlaySong:";
    static constexpr const char* WATCH_ADS_EVENT = "FreePlay:WatchAds:";
    static constexpr float READY_TIMEOUT_SECONDS = 10;  // game seconds
    // A row's title and singer: one line each, smaller and then cut short when too long.
    static constexpr float TITLE_FONT_SIZE = 52, TITLE_MIN_FONT_SIZE = 40;  // canvas units
    static constexpr float SINGER_FONT_SIZE = 40, SINGER_MIN_FONT_SIZE = 32;

    // ---- set by the builder ----
    bool isListCell = true;  // false: the unlock panel's (title, singer and disc only)
    engine::Ref<engine::Text> indexTxt, songNameTxt, singerTxt;
    std::vector<engine::Ref<engine::GameObject>> Stars;  // star i shows when i < stars
    engine::Ref<TabHeader> favoriteStar;
    engine::Ref<engine::GameObject> playButton, unlockButton, iconLock;
    engine::Ref<engine::GameObject> gSelectMode;  // the difficulty picker's container
    engine::Ref<SelectMode> selectMode;
    engine::Ref<SwapCharacterSelectBase> swapCharacterSelect;  // optional (see above)
    engine::Ref<engine::GameObject> swapSlot;                  // where a swap control goes
    engine::Ref<engine::Text> guildText;                       // status label
    engine::Ref<engine::Text> numAdsRemainText;                // "x2" while locked
    engine::Ref<engine::GameObject> onlineNotice;              // "needs a connection"
    // An online song that is not on the device: the download button with its caption
    // ("Chạm để tải", "Đang tải 42%") and the progress bar along the row (a filled image).
    engine::Ref<engine::GameObject> downloadButton;
    engine::Ref<engine::Text> downloadText;
    engine::Ref<engine::Image> downloadBar;
    engine::Ref<engine::Image> mainBackground;
    std::vector<engine::Color> backgroundColor;      // [0] while locked, [1] while unlocked
    engine::Ref<engine::Image> tabHeader;            // optional strip shown while unlocked
    engine::Ref<engine::Text> numVoteTxt, rankText;  // optional
    engine::Ref<engine::Image> avatar;               // optional disc picture
    engine::Ref<HighScore> highScore;                // the child "Highscore"
    engine::Ref<engine::Component> routineHost;      // null: the cell itself

    // ---- the row ----
    SongRef song;
    std::string songID;
    int totalNumAdsToUnlock = 0;

    void OnEnable() override;  // stars again from the store
    void Update() override;    // an online song's download progress
    void CheckWiring(engine::Wiring& w) const override;

    void SetInfo(const std::string& index, const SongRef& song, int star, int numAdsRemain,
                 bool isFavorite, bool isUnlock, int totalNumAdsToUnlock);
    void updateSongStatus(bool isUnlock, int numAds);
    void updateInfo(const SongRef& song);  // the unlock panel: title, singer, disc
    void SetVoteNumber(int voteNum);

    void PlaySong();
    void Play() { PlaySong(); }
    // The download button: brings an online song onto the device (see StartFreePlay).
    void downloadSong();
    void toggleLikeSong();
    void viewAdsToUnlock();

    // Starts a free-play session of `song` (see the top of this file) with its routines on
    // `host`. `event` is the analytics design event to send ("" for none). An online song
    // that is not on the device is downloaded first (with its progress on its cell) and
    // started when it is in place — unless there is no connection (the probe's flag) or the
    // service does not list it, which a toast says. False when the song cannot start now:
    // none, an online song being downloaded first, or a start under way.
    static bool StartFreePlay(engine::Component* host, const SongRef& song, int difficulty,
                              bool swap, const std::string& event);
    static bool IsStartingSong() { return starting_; }
    static void ResetStartingSong() { starting_ = false; }  // a new screen: nothing under way
    // Called as a session is about to be loaded from the screen (the list keeps its place).
    static inline std::function<void()> beforeSongStarts;

    // Where an online song stands on this device (from the song list the service last sent).
    SongDownloadState DownloadState() const;

private:
    void ShowStars(int star);
    void ShowDownload();  // the online song's download button, caption and bar
    static bool StartDownload(engine::Component* host, const SongRef& song, int difficulty,
                              bool swap, const std::string& event);
    engine::Component* Host();
    static engine::Routine ReadyThenEnter(engine::Ref<engine::Component> host, SongRef song,
                                          int difficulty, bool swap, std::string event);
    static void Rewarded(engine::Ref<SongUI> cell, engine::Ref<engine::Component> host,
                         const SongRef& song, int totalAds);
    static void EnterSession(engine::Component* host, const SongRef& song, int difficulty,
                             bool swap, const std::string& event);
    static inline bool starting_ = false;
    // The online song's entry and what the row last showed of it.
    std::optional<OnlineSongInfo> online_;
    bool onDevice_ = true;
    bool wasDownloading_ = false;
    bool lastUnlock_ = false;
    int lastAds_ = 0;
};

}  // namespace brindle
