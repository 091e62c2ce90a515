#pragma once
// GameConfig: the one table of tuning values and settings the whole game reads. The values are
// plain class-level fields, set to their built-in defaults when the program starts; the remote
// configuration (RemoteConfig) overwrites some of them once cached or fresh values are known,
// and LoadDeploymentSettings() fills the per-deployment ones (store links, package id, backend
// credentials) from engine::Settings.
//
// Times are seconds, sizes and speeds world units (a one-beat tile is DEFAULT_BOX_SIZE high).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace brindle {

class GameConfig {
public:
    // ---- per-deployment settings ----
    // Names of the engine::Settings keys and their defaults.
    static constexpr const char* SETTING_DEV_URL = "store.dev_url";
    static constexpr const char* SETTING_CS_URL = "store.social_url";
    static constexpr const char* SETTING_APP_ID = "store.app_id";
    static constexpr const char* SETTING_STORE_APP_PAGE = "store.app_page";
    static constexpr const char* SETTING_LIST_KEYS = "backend.list_keys.api_key";  // comma list
    static constexpr const char* SETTING_LIST_SECRETS =
        "backend.list_secrets.secret";  // comma list
    static constexpr const char* DEFAULT_DEV_URL =
        "https://play.google.com/store/apps/dev?id=8412734590217736215";
    static constexpr const char* DEFAULT_CS_URL = "https://www.facebook.com/brindlegame";
    static constexpr const char* DEFAULT_APP_ID = "com.brindle.rhythm";
    static constexpr const char* DEFAULT_STORE_APP_PAGE =
        "https://play.google.com/store/apps/details?id=";

    // ---- build switches ----
    static inline bool DEBUG = false;      // development build: enables the data wipe key
    static inline bool AUTO_PLAY = false;  // tiles play themselves, ad and unlock shortcuts
    static inline bool RELEASE_PHASE = true;
    static inline bool RQ_MASTER_SERVER = true;

    // ---- names, links, versions ----
    static inline std::string GAME_NAME = "Brindle";
    // Default of "last_song_id": the first built-in song id (see MainGameId()).
    static inline std::string MAIN_GAME_ID;
    static inline std::string MAIN_GAME_NAME = "Perfect";
    // The four links below hold their setting defaults until LoadDeploymentSettings() runs.
    static inline std::string APP_ID = DEFAULT_APP_ID;  // store package id
    static inline std::string GAME_URL = std::string(DEFAULT_STORE_APP_PAGE) + APP_ID;
    static inline std::string DEV_URL = DEFAULT_DEV_URL;  // the maker's other apps
    static inline std::string CS_URL = DEFAULT_CS_URL;    // the maker's social page
    static inline std::string SHARE_TEXT = "Come play this piano game : " + MAIN_GAME_NAME;
    static inline int OLD_SONG_DATA_VERSION = 16;
    static inline int SONG_DATA_VERSION = 5;
    static inline int YOUTUBE_SONG_DATA_VERSION = 1;
    static inline std::string GAME_VERSION = "2.4";
    static inline int GAME_VERSION_NUM = 24;
    static inline int NUMBER_SONG_OFFLINE = 40;
    static inline int NUMBER_REVIVAL_TIME = 5;
    static inline int NUMBER_TIME_PLAY_GAME_TO_LOGIN_GS = 1;
    static inline int SCORE_STAR_1 = 10;
    static inline int SCORE_STAR_2 = 20;
    static inline int SCORE_STAR_3 = 1000;
    static inline int request_time_out = 15000;  // milliseconds

    // ---- unlock prices ----
    // Rows of (threshold, price): the first row whose threshold is above the number of songs
    // unlocked so far gives the price; past the rows the scalar applies.
    using PriceTable = std::vector<std::array<int, 2>>;
    static inline int NUMBER_ADS_TO_UNLOCK_SONG = 3;
    static inline PriceTable NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT = {{1, 1}, {1, 2}, {99999, 3}};
    static inline PriceTable NUMBER_STAR_TO_UNLOCK_SONG_BY_SEGMENT = {{1, 1}, {99999, 3}};
    static inline int NUMBER_STAR_TO_UNLOCK_SONG = 3;
    static inline int NUMBER_SONG_LAST_UNLOCK = 2;  // length of the recently-unlocked list
    static inline float NUMBER_NOTE_STAR_1_RATIO = 0.25f;
    static inline float NUMBER_NOTE_STAR_2_RATIO = 0.5f;
    static inline float NUMBER_NOTE_STAR_3_RATIO = 1.0f;

    // ---- colours (0-1 channels) ----
    static inline engine::Color mainColor{0.627451f, 0.8666667f, 1.0f, 1.0f};
    static inline engine::Color disableColor{0.41960785f, 0.41960785f, 0.41960785f, 1.0f};
    static inline std::array<float, 3> brighterOffset{0.54901963f, 0.27450982f, 0.43137255f};
    static inline engine::Color buttonColor{0.0f, 0.0f, 0.0f, 1.0f};
    static inline engine::Color uiButtonColor{0.03137255f, 0.627451f, 0.8666667f, 1.0f};
    // Channels may pass 1; they display as full intensity.
    static inline engine::Color brighterColor{mainColor.r + brighterOffset[0],
                                              mainColor.g + brighterOffset[1],
                                              mainColor.b + brighterOffset[2], 1.0f};
    static inline engine::Color darkerColor{mainColor.r - brighterOffset[0],
                                            mainColor.g - brighterOffset[1],
                                            mainColor.b - brighterOffset[2], 1.0f};

    // ---- backend credentials (settings, secret: never logged; empty until loaded) ----
    static inline std::vector<std::string> LIST_KEYS;
    static inline std::vector<std::string> LIST_SECRETS;

    // ---- session tuning ----
    static inline float DELAY_TIME_PLAY_MUSIC = 0.05f;         // s
    static inline float DELAY_TIME_CUSTOM_DEFAULT = 0.175f;    // s
    static inline int NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS = 0;  // sessions before full-screen ads
    static inline int TIME_BETWEEN_TWO_ADS_VIDEO = 5;          // s
    static inline int TIME_BETWEEN_TWO_ADS_VIDEO_2 = 60;       // s
    static inline int MAX_NUM_BOX_GEN = 16;
    static inline int TIME_PLAY_GAME_SHOW_RATE = 2;
    static inline int TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS = 2;
    static inline int MAX_HEALTH = 30;
    static inline float MIN_TIME_CHANGE_FOCUS = 1.0f;  // s
    static inline float MIN_DIS_CHANGE_FOCUS = 1.0f;   // world units
    static inline float DEFAULT_BOX_SPEED = 8.0f;      // world units per second
    static inline float DEFAULT_BOX_SIZE = 1.6f;       // world units
    static inline float OFFSET_BOX_TOUCHED = 1.0f;     // world units around the tap line
    static inline float LINE_POS_Y = -2.9f;            // world units
    static inline float MAX_DEVICE_ASPECT = 0.6f;      // width / height
    static inline int MAX_HEALTH_LONG_NOTE_CHANGE = 3;
    static inline int HEALTH_INCREASE_AMOUNT = 1;
    static inline int HEALTH_DESCREASE_AMOUNT = 2;
    static inline float MIN_TIME_SHOW_OP_AFTER_MY_NOTE = 0.5f;  // s
    static inline int IS_SHOW_OP_NOTE_IN_TUTORIAL = 0;
    static inline int IS_SHOW_MY_ADS_POPUP = 1;

    // Declares the settings above (the credentials as secrets, so their values are masked in
    // every log line) and copies their current values into the fields; declares the backend
    // client's settings (GSRestAPI) and hands the catalogue the store it keeps the server's
    // songs in. The app calls it once the command line and settings.json are known; calling
    // it again re-reads them.
    static void LoadDeploymentSettings();

    // MAIN_GAME_ID, taken from the built-in song list's first id while it is still empty.
    static const std::string& MainGameId();

    // Puts every field back to its built-in default (tests; a fresh app run).
    static void ResetToDefaults();
};

}  // namespace brindle
