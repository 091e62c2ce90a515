#pragma once
// GameStatic: the player data holder. A scene object placed in the scenes that need it; the
// most recently created one is GameStatic::ins(). It keeps the game-wide references of its scene
// (class-level, weak handles that read empty until those screens exist), the per-scene counters,
// and offers the typed accessors through which the game reads and writes the player's progress.
//
// Every write made through GameStatic is flushed to disk at once (Prefs::Save), so a best score
// or an unlock survives a crash right after it. The first-run unlock pass runs when an instance
// is created; the first frame counts an app start.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/catalogue/Song.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

namespace brindle {

class MainUI;
class GameController;
class StoreController;
class Tutorial;
class AdsModule;
class RatePopup;
class SongData;

class GameStatic : public engine::Component {
public:
    enum class GAME_SCREEN { MAIN_MENU_SCREEN = 0, GAME_SCREEN = 1 };

    // The current instance (the most recently created one), or null.
    static GameStatic* ins() { return ins_.get(); }
    // Signed in to the leaderboard service.
    static inline bool IsConnectedGooglePlayService = false;

    // ---- class-level references (they outlive the scene that set them; weak handles) ----
    static inline engine::Ref<MainUI> mainUI;                   // free-play song list screen
    static inline engine::Ref<engine::Transform> boxScoreArea;  // where floating scores go
    static inline engine::Ref<GameController> gameController;
    static inline engine::Ref<StoreController> storeController;
    static inline engine::Ref<Tutorial> tutorial;
    static inline engine::Ref<AdsModule> adsPopup;
    static inline engine::Ref<RatePopup> ratePopup;
    static inline engine::Ref<engine::GameObject> toastPool;
    // The built-in song list asset; the song queries walk its list in order.
    static inline std::shared_ptr<SongData> songData;

    // ---- per instance ----
    GAME_SCREEN currentScreen = GAME_SCREEN::MAIN_MENU_SCREEN;
    bool isFirstTime = false;  // set on the first frame; consumed by the song list screen
    int numberRevival = 0;     // revivals used in the current song

    // ---- what the song list screen lends the holder ----
    // Set by that screen with itself as `owner`; every hook is ignored once the owner is gone,
    // so a screen that closes leaves nothing dangling behind.
    struct SongListScreen {
        engine::Ref<engine::Component> owner;
        std::function<void()> quitGame;      // the back key on the main-menu screen
        std::function<void()> showMainMenu;  // the menu group
        std::function<int()> sessionState;   // GAME_STATE of the session in the screen
        std::function<bool()> isShowRevivalDialog;
        std::function<void()> hideRevivalDialog;
        std::function<bool()> isShowGameResult;
        std::function<void()> showGameResult;
        std::function<void()> hideGameResult;
        // UnlockSong: remember the song to announce (show: announce it now), then reload.
        std::function<void(const std::string& songId, bool show)> onSongUnlocked;
    };
    static inline SongListScreen songListScreen;
    static bool HasSongListScreen() { return static_cast<bool>(songListScreen.owner); }

    // ---- lifecycle ----
    void Awake() override;   // registers the instance, runs the first-run pass
    void Start() override;   // isFirstTime, +1 app start
    void Update() override;  // back key, development wipe
    void OnDestroy() override;

    // What the back key does, from the screen showing and the session in it.
    enum class BackKeyAction { None, QuitGame, ShowMainMenu, RevivalToResult, ResultToMainMenu };
    static BackKeyAction DecideBackKey(GAME_SCREEN screen, int sessionState, bool revivalShowing,
                                       bool resultShowing);
    void OnBackKey();  // acts on DecideBackKey through songListScreen
    // Set by a screen that lies over every other (the settings): while it says true, the back
    // key is that screen's, and this one leaves it alone.
    static inline std::function<bool()> backKeyHeld;
    void OnWipeKey();  // deletes every key when DEBUG or AUTO_PLAY is set

    // First-run unlock pass; runs once per OLD_SONG_DATA_VERSION. The version is stored only
    // after the pass has run, so a start without a song list retries at the next start.
    void checkAndUpdateListSong();

    // ---- song status ----
    static void setSongStatus(std::string_view songID, int status);
    static bool isSongUnlock(std::string_view songID);
    static void setupStatusListSong(int version);
    static bool isSetupStatusListSong(int version);  // stored version >= version

    // ---- scores ----
    // Stores `score` only when above the stored best; true when stored.
    static bool saveHighScore(std::string_view id, int score);
    // Keys whose stored value only grows: bests and stars, unlocks, the week unlock, the unlock
    // and play counters. Given to the store (engine::Prefs::onlyGrows) by InstallStoreRules, so
    // a store that comes back after a failure never takes a smaller value over a larger one.
    static bool OnlyGrows(std::string_view key);
    static void InstallStoreRules();
    static int getHighScore(std::string_view id);
    // Stars are at most 3; stored only when above the stored best.
    static bool saveHighScoreStar(std::string_view songId, int star);
    static int getHighScoreStar(std::string_view songId);
    // A finished song's stars: the best stars as saveHighScoreStar keeps them, and one diamond
    // for each star above the old best, saved together. Returns the diamonds earned.
    static int saveResultStars(std::string_view songId, int star);

    // ---- unlock by ads ----
    static void setNumberAdsOfSong(std::string_view songID, int num);
    static int getNumberAdsOfSong(std::string_view songID);
    // Price of the next unlock, with `numberSongUnlock` songs unlocked so far.
    static int getNumberAdsNeedToUnLock(int numberSongUnlock);
    static int getNumberStarNeedToUnLock(int numberSongUnlock);

    // ---- unlock bookkeeping ----
    static void setLastSongsUnlock(std::string_view songID);
    static std::vector<std::string> getListLastSongsUnlock();
    static void setTotalNumberSongUnlock(int n);
    static int getTotalNumberSongUnlock();
    static int countTotalNumberSongUnlock();  // +1; returns the new total
    // Flag, recent list, total; then tells the song list screen. While no song list screen
    // is open (a result in the session), the song waits to be announced when one opens.
    static void UnlockSong(const std::string& songID, bool showUnlockSong);
    // The songs unlocked while no song list screen was open, oldest first; taking them
    // empties the list.
    static std::vector<std::string> TakeUnlockedSongsToAnnounce();
    // A free-play result of `star` stars on `songID`: when the stars pay the current unlock
    // price (getNumberStarNeedToUnLock of the songs unlocked so far), the first locked
    // built-in song other than this one is unlocked (UnlockSong, announced). Returns the ids
    // unlocked (none or one).
    static std::vector<std::string> UnlockSongsByStars(std::string_view songID, int star);

    // ---- song queries (on the built-in list, in order) ----
    static const std::vector<SongRef>& SongList();  // empty without a song list asset
    static SongRef getSongByID(std::string_view songID);
    static SongRef getPreviousSong(std::string_view songID);
    static SongRef getNextSong(std::string_view songID);
    static int getFirstSongLock();
    static std::vector<SongRef> getListSongLocked();
    static std::vector<SongRef> getListSongUnLocked();
    static std::vector<std::string> getListSongIDToUnlock(std::string_view currentSongID,
                                                          int numSong);
    // A chart is at hand: a built-in chart id, or a downloaded id + ".json".
    static bool hasSongData(std::string_view songID);
    // The audio is at hand: persistent data + "/MusicData/" + file id + ".mp3".
    static bool HasSongAudioFile(const Song& song);
    // Routine: waits until the song's chart and audio are at hand, then runs `callback`.
    // Checks again every 0.5 s (scaled seconds).
    static engine::Routine PlaySong(SongRef song, std::function<void()> callback);

    // ---- favourites ----
    static void setFavoriteSong(std::string_view songID, bool isFavorite);
    static bool isFavoriteSong(std::string_view songID);

    // ---- settings ----
    static void saveMusicSetting(bool on);
    static bool isMusicEnale();
    static void saveSoundSetting(bool on);
    static bool isSoundEnale();
    static void setTutorial(int value);
    static bool isTutorial();

    // ---- ball store ----
    static int addDiamond(int num);  // returns the new balance
    static int getNumDiamond();
    static void saveBallSelected(int id);
    static int getBallSelected();
    static void unLockBall(int id);
    static bool isUnlockBall(int id);

    // ---- catalogue cache ----
    static void setSongInfo(std::string_view songID, const nlohmann::json& info);
    static std::optional<nlohmann::json> getSongInfo(std::string_view songID);
    static void setLastSongID(std::string_view id);
    static std::string getLastSongID();                           // MAIN_GAME_ID when none
    static std::vector<std::string> GetListAllSongsFromServer();  // empty when none saved
    static bool SetListAllSongsFromServer(const std::vector<std::string>& list);
    static std::vector<std::string> GetListNewSongsFromServer();
    static bool SetListNewSongsFromServer(const std::vector<std::string>& list);
    static void SetRecentAddNewSongsFlag();  // "recent_add_new_songs" = 1

    // ---- leaderboard ----
    static void ConnectToGooglePlayService();

    // ---- accessors kept for their keys ----
    static void SaveSongName(std::string_view songID, std::string_view name);
    static std::string GetSongName(std::string_view songID);
    static void SaveSingerName(std::string_view songID, std::string_view name);
    static std::string GetSingerName(std::string_view songID);
    static std::string getGameConfig();
    static void setGameConfig(std::string_view text);
    static std::string getGameData();
    static void setGameData(std::string_view text);
    static bool canContinue();               // a saved game state exists
    static bool saveHighNumber(int number);  // only a larger one; true when stored
    static int getHighNumber();
    static int getNumberSongClient();
    static void setNumberSongClient(int n);
    static int getListSongVersion();
    static void setListSongVersion(int v);
    static int getSongDataVersion();
    static void setSongDataVersion(int v);
    static std::vector<std::string> getListNewSongID();
    static void setListNewSongID(const std::vector<std::string>& ids);
    static std::vector<std::string> getListSongExtra();
    static void addSongExtra(std::string_view songID);  // also raises "recent_add_new_songs"
    static void setClickAds(int adId);
    static bool isClickAds(int adId);
    // Purchase log: one {"pack_id", "coin_add", "player_coin", "transaction_id"} per purchase.
    static void addLogBuyCoin(std::string_view packId, int coinAdd, int playerCoin,
                              std::string_view transactionId);
    static nlohmann::json getLogBuyCoin();  // an array; empty when none or unreadable
    static void deleteLogBuyCoin();
    static void setBanned(bool banned);
    static bool isBanned();
    static void setOneSignalPlayerId(std::string_view id);
    static std::string getOneSignalPlayerId();
    static void setUserName(std::string_view name);
    static std::string getUserName();
    static void setInitPlayerCoinStatus(bool done);
    static bool isInitPlayerCoinStatus();
    static int getPlayerCoin();
    static void setPlayerCoin(int coin);
    static int addPlayerCoin(int coin);  // returns the new balance

private:
    static const std::vector<std::string>& DefaultUnlockIds();   // always-open song ids
    static inline std::vector<std::string> unlockedToAnnounce_;  // see UnlockSong
    static inline engine::Ref<GameStatic> ins_;
};

}  // namespace brindle
