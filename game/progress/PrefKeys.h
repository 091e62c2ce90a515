#pragma once
// Every key of the player's key-value store, in one place. Per-item keys are a prefix followed
// directly by the item's id (a song id, a ball number or an ad id in decimal). The default that
// an absent key reads as sits beside each key; flags are ints, 1 for yes.
namespace brindle::PrefKeys {

// ---- per song ----
inline constexpr const char* UNLOCK_SONG = "unlock_song_";  // int flag, 0
inline constexpr const char* HIGH_SCORE =
    "high_score_";  // int, 0 (song id, "mode-story", "week-" + n)
inline constexpr const char* HIGH_SCORE_STAR = "high_score_star_";  // int 0-3, 0
inline constexpr const char* ADS_SONG = "ads_song_";                // int, 0
inline constexpr const char* FAVORITE_SONG = "favorite_song_";      // int flag, 0
inline constexpr const char* UNLOCK_CHAR2 = "IsUnlockChar2";        // int flag, 0
inline constexpr const char* SONG_INFO = "song_info_";              // JSON object, none
inline constexpr const char* RANK = "rank_";                        // int, 0
inline constexpr const char* SONG_NAME = "song_name_";              // string, ""
inline constexpr const char* SINGER_NAME = "singer_name_";          // string, ""

// Best-score ids that are not songs.
inline constexpr const char* MODE_STORY = "mode-story";
inline constexpr const char* WEEK = "week-";  // + week number

// ---- unlock bookkeeping ----
inline constexpr const char* TOTAL_NUMBER_SONG_UNLOCK = "total_number_song_unlock";  // int, 0
inline constexpr const char* LAST_SONGS_UNLOCK = "last_songs_unlock";                // id list, ""
inline constexpr const char* SETUP_SONG_DATA_VERSION = "setup_song_data_version";    // int, 0
inline constexpr const char* CURRENT_WEEK_UNLOCK = "current-week-unlock";            // int, 0
inline constexpr const char* LAST_SONG_ID = "last_song_id";                  // string, MAIN_GAME_ID
inline constexpr const char* RECENT_ADD_NEW_SONGS = "recent_add_new_songs";  // int == 1, 0

// ---- counters ----
inline constexpr const char* NUMBER_TIME_PLAY_GAME = "number_time_play_game";  // int, 0
inline constexpr const char* NUMBER_TIME_PLAY_SONG = "number_time_play_song";  // int, 0

// ---- settings ----
inline constexpr const char* MUSIC = "music";                         // int == 1, 1
inline constexpr const char* SOUND = "sound";                         // int == 1, 1
inline constexpr const char* IS_DISPLAY_OP_NOTE = "isDisplayOpNote";  // int flag, 1
inline constexpr const char* TUTORIAL = "tutorial";                   // int == 1, 0
// The player's settings screen (ours; not the audio manager's or the song list's).
inline constexpr const char* AUDIO_OFFSET_MS = "audio_offset_ms";  // int, -300…300, 0
inline constexpr const char* BINDING_KEYS = "binding_keys";        // string (KeyBindings), defaults
inline constexpr const char* BINDING_PADS = "binding_pads";        // string (KeyBindings), defaults
inline constexpr const char* VIBRATION = "vibration";              // int flag, 1
inline constexpr const char* FULLSCREEN = "fullscreen";            // int flag, 0
inline constexpr const char* SHOW_FPS = "show_fps";                // int flag, 0
inline constexpr const char* LANGUAGE = "language";  // string, "" (the desktop's at first)

// ---- ball store ----
inline constexpr const char* NUM_DIAMOND = "num_diamond";   // int, 0
inline constexpr const char* BALL_ID = "ball_id";           // int, 0
inline constexpr const char* UNLOCK_BALL = "unlock_ball_";  // + ball number; int == 1, 0

// ---- cross-promotion, rating ----
inline constexpr const char* AD_MODULE_INDEX_LOCAL_ADS = "AdModule_indexLocalAds";  // int, 0
inline constexpr const char* LIST_ADS = "list_ads";                                 // JSON array
inline constexpr const char* RATED = "Rated";                                       // int == 1, 0
inline constexpr const char* CLICK_ADS = "click_ads_";  // + ad id; int, 0

// ---- audio manager (floats) ----
inline constexpr const char* MUSIC_VOLUME_KEY = "MUSIC_VOLUME_KEY";    // 0.3
inline constexpr const char* SFX_VOLUME_KEY = "SFX_VOLUME_KEY";        // 0.5
inline constexpr const char* VOICES_VOLUME_KEY = "VOICES_VOLUME_KEY";  // 0.5
inline constexpr const char* BGM_ISLOOP_KEY = "BGM_ISLOOP_KEY";        // looping when absent or 1.0
inline constexpr const char* ALL_SOUND_KEY = "ALL_SOUND_KEY";          // 1
inline constexpr float MUSIC_VOLUME_DEFAULT = 0.3f;
inline constexpr float SFX_VOLUME_DEFAULT = 0.5f;
inline constexpr float VOICES_VOLUME_DEFAULT = 0.5f;
inline constexpr float ALL_SOUND_DEFAULT = 1.0f;

// ---- keys that only have accessors ----
inline constexpr const char* GAME_CONFIG = "game_config";                // string, ""
inline constexpr const char* GAME_DATA = "game_data";                    // string, ""
inline constexpr const char* HIGH_NUMBER = "high_number";                // int, 0
inline constexpr const char* NUMBER_SONG_CLIENT = "number_song_client";  // NUMBER_SONG_OFFLINE
inline constexpr const char* LIST_SONG_VERSION = "list_song_version";    // SONG_DATA_VERSION
inline constexpr const char* SONG_DATA_VERSION = "song_data_version";    // SONG_DATA_VERSION
inline constexpr const char* YOUTUBE_SONG_VERSION =
    "youtube_song_version";                                          // YOUTUBE_SONG_DATA_VERSION
inline constexpr const char* LIST_NEW_SONG_ID = "list_new_song_id";  // id list, ""
inline constexpr const char* LIST_SONG_EXTRA_ID = "list_song_extra_id";            // id list, ""
inline constexpr const char* LOG_BUY_COIN_DATA = "log_buy_coin_data";              // JSON array
inline constexpr const char* IS_BANNED = "is_banned";                              // int == 1, 0
inline constexpr const char* ONE_SIGNAL_PLAYER_ID = "one_signal_player_id";        // string, ""
inline constexpr const char* USER_NAME = "user_name";                              // string, ""
inline constexpr const char* INIT_PLAYER_COIN_STATUS = "init_player_coin_status";  // int flag, 0
inline constexpr const char* PLAYER_COIN = "player_coin";                          // int, 0

}  // namespace brindle::PrefKeys
