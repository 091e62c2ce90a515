#include "game/progress/GameConfig.h"

#include <string_view>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "game/catalogue/GSHelper.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/SongData.h"
#include "game/progress/DataIOManager.h"
#include "game/progress/GameStatic.h"
#include "game/util/AppUtil.h"

namespace brindle {
namespace {

// The backend credentials this build was made with. They are only the defaults of settings that
// a deployment overrides; declared secret, their values are masked wherever a log line shows them.
constexpr const char* DEFAULT_LIST_KEYS = "K7Q2M9X4B1ZP";
constexpr const char* DEFAULT_LIST_SECRETS = "f3Rt9LwQ2xVb7NcY1mKp8DsZ4hJe6GuA";

// Every field, for the snapshot of built-in values that ResetToDefaults() puts back.
// clang-format off
#define BRINDLE_GAME_CONFIG_FIELDS(X)                                                            \
    X(DEBUG) X(AUTO_PLAY) X(RELEASE_PHASE) X(RQ_MASTER_SERVER)                                   \
    X(GAME_NAME) X(MAIN_GAME_ID) X(MAIN_GAME_NAME) X(GAME_URL) X(DEV_URL) X(CS_URL)              \
    X(SHARE_TEXT) X(APP_ID) X(OLD_SONG_DATA_VERSION) X(SONG_DATA_VERSION)                        \
    X(YOUTUBE_SONG_DATA_VERSION) X(GAME_VERSION) X(GAME_VERSION_NUM) X(NUMBER_SONG_OFFLINE)      \
    X(NUMBER_REVIVAL_TIME) X(NUMBER_TIME_PLAY_GAME_TO_LOGIN_GS)                                  \
    X(SCORE_STAR_1) X(SCORE_STAR_2) X(SCORE_STAR_3) X(request_time_out)                          \
    X(NUMBER_ADS_TO_UNLOCK_SONG) X(NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT)                         \
    X(NUMBER_STAR_TO_UNLOCK_SONG_BY_SEGMENT) X(NUMBER_STAR_TO_UNLOCK_SONG)                       \
    X(NUMBER_SONG_LAST_UNLOCK)                                                                   \
    X(NUMBER_NOTE_STAR_1_RATIO) X(NUMBER_NOTE_STAR_2_RATIO) X(NUMBER_NOTE_STAR_3_RATIO)          \
    X(mainColor) X(disableColor) X(brighterOffset) X(buttonColor) X(uiButtonColor)               \
    X(brighterColor) X(darkerColor) X(LIST_KEYS) X(LIST_SECRETS)                                 \
    X(DELAY_TIME_PLAY_MUSIC) X(DELAY_TIME_CUSTOM_DEFAULT) X(NUMBER_TIME_PLAY_GAME_CAN_SHOW_ADS)  \
    X(TIME_BETWEEN_TWO_ADS_VIDEO) X(TIME_BETWEEN_TWO_ADS_VIDEO_2) X(MAX_NUM_BOX_GEN)             \
    X(TIME_PLAY_GAME_SHOW_RATE) X(TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS) X(MAX_HEALTH)           \
    X(MIN_TIME_CHANGE_FOCUS) X(MIN_DIS_CHANGE_FOCUS) X(DEFAULT_BOX_SPEED) X(DEFAULT_BOX_SIZE)    \
    X(OFFSET_BOX_TOUCHED) X(LINE_POS_Y) X(MAX_DEVICE_ASPECT) X(MAX_HEALTH_LONG_NOTE_CHANGE)      \
    X(HEALTH_INCREASE_AMOUNT) X(HEALTH_DESCREASE_AMOUNT) X(MIN_TIME_SHOW_OP_AFTER_MY_NOTE)       \
    X(IS_SHOW_OP_NOTE_IN_TUTORIAL) X(IS_SHOW_MY_ADS_POPUP)
// clang-format on

// The built-in values, copied once when the program starts (the fields above are defined, and
// so initialised, before this object in this file).
struct Snapshot {
#define BRINDLE_SNAPSHOT_FIELD(name) decltype(GameConfig::name) name = GameConfig::name;
    BRINDLE_GAME_CONFIG_FIELDS(BRINDLE_SNAPSHOT_FIELD)
#undef BRINDLE_SNAPSHOT_FIELD
};

const Snapshot& BuiltIn() {
    static const Snapshot s;
    return s;
}
// Taken at start-up, before anything can change a field.
[[maybe_unused]] const Snapshot& kTakenAtStart = BuiltIn();

// "a,b,c" -> {"a", "b", "c"}; empty parts are dropped (a key is never empty).
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        if (comma > start) out.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

void GameConfig::LoadDeploymentSettings() {
    using engine::Settings;
    Settings::SetDefault(SETTING_DEV_URL, DEFAULT_DEV_URL);
    Settings::SetDefault(SETTING_CS_URL, DEFAULT_CS_URL);
    Settings::SetDefault(SETTING_APP_ID, DEFAULT_APP_ID);
    Settings::SetDefault(SETTING_STORE_APP_PAGE, DEFAULT_STORE_APP_PAGE);
    Settings::SetDefault(SETTING_LIST_KEYS, DEFAULT_LIST_KEYS, true);
    Settings::SetDefault(SETTING_LIST_SECRETS, DEFAULT_LIST_SECRETS, true);

    DEV_URL = Settings::GetString(SETTING_DEV_URL, DEFAULT_DEV_URL);
    CS_URL = Settings::GetString(SETTING_CS_URL, DEFAULT_CS_URL);
    APP_ID = Settings::GetString(SETTING_APP_ID, DEFAULT_APP_ID);
    GAME_URL = Settings::GetString(SETTING_STORE_APP_PAGE, DEFAULT_STORE_APP_PAGE) + APP_ID;
    LIST_KEYS = SplitList(Settings::GetString(SETTING_LIST_KEYS, DEFAULT_LIST_KEYS));
    LIST_SECRETS = SplitList(Settings::GetString(SETTING_LIST_SECRETS, DEFAULT_LIST_SECRETS));
    // The whole setting text is masked already; a single element of a longer list must be too.
    for (const auto& k : LIST_KEYS) engine::Log::AddSecret(k);
    for (const auto& s : LIST_SECRETS) engine::Log::AddSecret(s);
    AppUtil::applicationId = [] { return APP_ID; };
    AppUtil::isDevelopmentBuild = [] { return DEBUG; };

    // The backend client's own address and keys (backend.base_url, backend.api_key, ...), and
    // where what it brings is kept: the player data store.
    GSRestAPI::DeclareSettings();
    GSHelper::storeSongInfo = [](const std::string& id, const nlohmann::json& info) {
        GameStatic::setSongInfo(id, info);
    };
    OnlineSongList::loadSongInfo = [](const std::string& id) {
        return GameStatic::getSongInfo(id);
    };
    OnlineSongList::storeSongs = [](const std::vector<SongRef>& songs) {
        std::vector<std::string> ids;
        for (const SongRef& s : songs) ids.push_back(s->id);
        GameStatic::SetListAllSongsFromServer(ids);
        DataIOManager::ins().SaveSongs(songs, DataIOManager::LIST_SONGS_YOUTUBE);
    };
}

const std::string& GameConfig::MainGameId() {
    if (MAIN_GAME_ID.empty()) {
        const auto& ids = SongData::BuiltIn().listSongIds;
        if (!ids.empty()) MAIN_GAME_ID = ids.front();
    }
    return MAIN_GAME_ID;
}

void GameConfig::ResetToDefaults() {
    const Snapshot& s = BuiltIn();
#define BRINDLE_RESTORE_FIELD(name) GameConfig::name = s.name;
    BRINDLE_GAME_CONFIG_FIELDS(BRINDLE_RESTORE_FIELD)
#undef BRINDLE_RESTORE_FIELD
}

}  // namespace brindle
