// GameStatic's accessors of the key-value store. Every write flushes at once.
#include <algorithm>

#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "game/progress/DataIOManager.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoreRules.h"
#include "game/progress/StoreValues.h"

namespace brindle {
namespace {

using engine::Prefs;

// Joins prefix and id with nothing between them. Reader and writer must build a key with the same
// prefix and the same id text, or the reader falls back to its default as if nothing had been
// saved.
std::string Key(const char* prefix, std::string_view id) {
    std::string k(prefix);
    k += id;
    return k;
}
std::string Key(const char* prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

// One key, one flush. A change spanning several keys that must land together goes through
// Prefs::SetInt or SetString with a single Save at the end, as saveResultStars does.
void SaveInt(std::string_view key, int value) {
    Prefs::SetInt(key, value);
    Prefs::Save();
}
void SaveString(std::string_view key, std::string_view value) {
    Prefs::SetString(key, value);
    Prefs::Save();
}
// True for exactly 1, so a stored 2 or -1 reads as false. Other flags here, such as isSongUnlock,
// test for above 0 instead. `def` decides what a key that was never written means.
bool IsOne(std::string_view key, int def = 0) {
    return Prefs::GetInt(key, def) == 1;
}

// First row whose threshold is above `n`, else the scalar.
int PriceFor(const GameConfig::PriceTable& table, int n, int scalar) {
    // The threshold is exclusive and the first match wins, so rows must be in ascending order.
    // With example rows {5, 1} and {10, 2} and scalar 3, n = 4 costs 1, n = 5 costs 2 because 5 >
    // 5 fails, and n = 10 costs 3. An empty table gives the scalar.
    for (const auto& row : table)
        if (row[0] > n) return row[1];
    return scalar;
}

}  // namespace

// ---- song status ----
void GameStatic::setSongStatus(std::string_view songID, int status) {
    SaveInt(Key(PrefKeys::UNLOCK_SONG, songID), status);
}
bool GameStatic::isSongUnlock(std::string_view songID) {
    return Prefs::GetInt(Key(PrefKeys::UNLOCK_SONG, songID), 0) > 0;
}
// Only records the version and unlocks nothing. Calling it ahead of checkAndUpdateListSong makes
// that pass see its work as done and skip it.
void GameStatic::setupStatusListSong(int version) {
    SaveInt(PrefKeys::SETUP_SONG_DATA_VERSION, version);
}
// With 3 stored, asking for 3 or 2 is true and asking for 4 is false, so raising the version
// constant makes the unlock pass run once more. A missing key reads as 0.
bool GameStatic::isSetupStatusListSong(int version) {
    return Prefs::GetInt(PrefKeys::SETUP_SONG_DATA_VERSION, 0) >= version;
}

// ---- the store's rules ----
bool GameStatic::OnlyGrows(std::string_view key) {
    // These keys carry a song or ball id after the prefix, so they can only be recognised by how
    // they begin.
    for (const char* prefix : {PrefKeys::HIGH_SCORE, PrefKeys::UNLOCK_SONG, PrefKeys::UNLOCK_CHAR2,
                               PrefKeys::UNLOCK_BALL})
        if (key.starts_with(prefix)) return true;
    // These are single keys without an id and are compared in full, so a longer key that merely
    // begins with the same text is not caught.
    for (const char* whole : {PrefKeys::CURRENT_WEEK_UNLOCK, PrefKeys::TOTAL_NUMBER_SONG_UNLOCK,
                              PrefKeys::SETUP_SONG_DATA_VERSION, PrefKeys::NUMBER_TIME_PLAY_GAME,
                              PrefKeys::NUMBER_TIME_PLAY_SONG, PrefKeys::HIGH_NUMBER})
        if (key == whole) return true;
    // Other keys may legitimately go down. The diamond balance, for one, drops when addDiamond
    // gets a negative amount, so the larger value is not necessarily the right one to keep.
    return false;
}
void GameStatic::InstallStoreRules() {
    Prefs::onlyGrows = &GameStatic::OnlyGrows;
}

// ---- scores ----
bool GameStatic::saveHighScore(std::string_view id, int score) {
    std::string key = Key(PrefKeys::HIGH_SCORE, id);
    // An equal score is not a new best: with 120 stored, 120 returns false and 121 is written. A
    // missing key reads as 0, so a first score of 0 or less is not stored either.
    if (Prefs::GetInt(key, 0) >= score) return false;
    SaveInt(key, score);
    return true;
}
int GameStatic::getHighScore(std::string_view id) {
    return Prefs::GetInt(Key(PrefKeys::HIGH_SCORE, id), 0);
}
// Raises the best without paying diamonds. saveResultStars measures its reward against this same
// key, so calling this first for the same result would leave it nothing to pay.
bool GameStatic::saveHighScoreStar(std::string_view songId, int star) {
    star = std::min(star, 3);
    std::string key = Key(PrefKeys::HIGH_SCORE_STAR, songId);
    if (Prefs::GetInt(key, 0) >= star) return false;
    SaveInt(key, star);
    return true;
}
int GameStatic::saveResultStars(std::string_view songId, int star) {
    star = std::clamp(star, 0, StoreRules::MAX_STARS);
    const std::string key = Key(PrefKeys::HIGH_SCORE_STAR, songId);
    // The old best has to be read before it is overwritten below, since the reward is the
    // difference. With 1 star stored and a result of 3, two diamonds are earned; playing again for
    // 3 earns none.
    const int earned = StoreRules::DiamondsForStars(Prefs::GetInt(key, 0), star);
    // A result that does not beat the old best leaves both keys untouched and skips the flush.
    if (earned <= 0) return 0;
    // The best stars and the diamonds they pay in one commit.
    Prefs::SetInt(key, star);
    Prefs::SetInt(PrefKeys::NUM_DIAMOND, getNumDiamond() + earned);
    Prefs::Save();
    return earned;
}
int GameStatic::getHighScoreStar(std::string_view songId) {
    return Prefs::GetInt(Key(PrefKeys::HIGH_SCORE_STAR, songId), 0);
}

// ---- unlock by ads ----
void GameStatic::setNumberAdsOfSong(std::string_view songID, int num) {
    SaveInt(Key(PrefKeys::ADS_SONG, songID), num);
}
int GameStatic::getNumberAdsOfSong(std::string_view songID) {
    return Prefs::GetInt(Key(PrefKeys::ADS_SONG, songID), 0);
}
int GameStatic::getNumberAdsNeedToUnLock(int numberSongUnlock) {
    return PriceFor(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG_BY_SEGMENT, numberSongUnlock,
                    GameConfig::NUMBER_ADS_TO_UNLOCK_SONG);
}
int GameStatic::getNumberStarNeedToUnLock(int numberSongUnlock) {
    return PriceFor(GameConfig::NUMBER_STAR_TO_UNLOCK_SONG_BY_SEGMENT, numberSongUnlock,
                    GameConfig::NUMBER_STAR_TO_UNLOCK_SONG);
}

// ---- unlock bookkeeping ----
void GameStatic::setLastSongsUnlock(std::string_view songID) {
    auto ids = StoreValues::GetIdList(PrefKeys::LAST_SONGS_UNLOCK);
    // Drops the oldest id to make room: with a limit of 3, adding d to a, b, c leaves b, c, d. The
    // empty test keeps erase off an empty list when the limit is 0 or less. One id goes per call,
    // so a list already over the limit keeps its length rather than shrinking to it.
    if (!ids.empty() && static_cast<int>(ids.size()) >= GameConfig::NUMBER_SONG_LAST_UNLOCK)
        ids.erase(ids.begin());
    ids.emplace_back(songID);
    SaveString(PrefKeys::LAST_SONGS_UNLOCK, StoreValues::JoinIds(ids));
}
std::vector<std::string> GameStatic::getListLastSongsUnlock() {
    return StoreValues::GetIdList(PrefKeys::LAST_SONGS_UNLOCK);
}
void GameStatic::setTotalNumberSongUnlock(int n) {
    SaveInt(PrefKeys::TOTAL_NUMBER_SONG_UNLOCK, n);
}
int GameStatic::getTotalNumberSongUnlock() {
    return Prefs::GetInt(PrefKeys::TOTAL_NUMBER_SONG_UNLOCK, 0);
}
// The total feeds the price lookups, so each count can move the next unlock into a dearer or
// cheaper row.
int GameStatic::countTotalNumberSongUnlock() {
    int n = getTotalNumberSongUnlock() + 1;
    setTotalNumberSongUnlock(n);
    return n;
}
// Meant for a song that is still locked: it does not look at the current flag, so a repeat call
// would enter the song in the recent list and the total again. The three writes flush separately,
// with the flag first, so an interruption between them leaves the song open and only the
// bookkeeping behind. Without a screen to tell, showUnlockSong has no effect and the id waits in
// memory, not in the store.
void GameStatic::UnlockSong(const std::string& songID, bool showUnlockSong) {
    setSongStatus(songID, 1);
    setLastSongsUnlock(songID);
    countTotalNumberSongUnlock();
    // The screen remembers the song to announce, announces it when asked, and reloads its list.
    if (HasSongListScreen() && songListScreen.onSongUnlocked)
        songListScreen.onSongUnlocked(songID, showUnlockSong);
    else
        unlockedToAnnounce_.push_back(songID);
}
std::vector<std::string> GameStatic::TakeUnlockedSongsToAnnounce() {
    std::vector<std::string> ids;
    // The swap hands over the ids and leaves the shared list empty in one step, so a second call
    // returns nothing and no song is announced twice.
    ids.swap(unlockedToAnnounce_);
    return ids;
}
std::vector<std::string> GameStatic::UnlockSongsByStars(std::string_view songID, int star) {
    // The price is taken before UnlockSong raises the total. Stars equal to the price are enough:
    // at a price of 2, a result of 2 unlocks and a result of 1 does not. The stars are compared,
    // not spent.
    if (star < getNumberStarNeedToUnLock(getTotalNumberSongUnlock())) return {};
    std::vector<std::string> ids = getListSongIDToUnlock(songID, 1);
    for (const std::string& id : ids) UnlockSong(id, true);
    return ids;
}

// ---- favourites ----
void GameStatic::setFavoriteSong(std::string_view songID, bool isFavorite) {
    SaveInt(Key(PrefKeys::FAVORITE_SONG, songID), isFavorite ? 1 : 0);
}
bool GameStatic::isFavoriteSong(std::string_view songID) {
    return Prefs::GetInt(Key(PrefKeys::FAVORITE_SONG, songID), 0) > 0;
}

// ---- settings ----
void GameStatic::saveMusicSetting(bool on) {
    SaveInt(PrefKeys::MUSIC, on ? 1 : 0);
}
bool GameStatic::isMusicEnale() {
    // The default of 1 means music is on until the player turns it off; isSoundEnale works the
    // same way.
    return IsOne(PrefKeys::MUSIC, 1);
}
void GameStatic::saveSoundSetting(bool on) {
    SaveInt(PrefKeys::SOUND, on ? 1 : 0);
}
bool GameStatic::isSoundEnale() {
    return IsOne(PrefKeys::SOUND, 1);
}
void GameStatic::setTutorial(int value) {
    SaveInt(PrefKeys::TUTORIAL, value);
}
bool GameStatic::isTutorial() {
    return IsOne(PrefKeys::TUTORIAL);
}

// ---- ball store ----
int GameStatic::addDiamond(int num) {
    int balance = getNumDiamond() + num;
    SaveInt(PrefKeys::NUM_DIAMOND, balance);
    return balance;
}
int GameStatic::getNumDiamond() {
    return Prefs::GetInt(PrefKeys::NUM_DIAMOND, 0);
}
void GameStatic::saveBallSelected(int id) {
    SaveInt(PrefKeys::BALL_ID, id);
}
// Falls back to ball 0 when none was chosen, without consulting isUnlockBall, which needs a stored
// 1 even for that ball.
int GameStatic::getBallSelected() {
    return Prefs::GetInt(PrefKeys::BALL_ID, 0);
}
void GameStatic::unLockBall(int id) {
    SaveInt(Key(PrefKeys::UNLOCK_BALL, id), 1);
}
bool GameStatic::isUnlockBall(int id) {
    return IsOne(Key(PrefKeys::UNLOCK_BALL, id));
}

// ---- catalogue cache ----
void GameStatic::setSongInfo(std::string_view songID, const nlohmann::json& info) {
    SaveString(Key(PrefKeys::SONG_INFO, songID), engine::Json::Dump(info));
}
// setSongInfo takes any JSON value, but this reads back through GetJsonObject, so the info should
// be an object. Callers must handle an empty optional.
std::optional<nlohmann::json> GameStatic::getSongInfo(std::string_view songID) {
    return StoreValues::GetJsonObject(Key(PrefKeys::SONG_INFO, songID));
}
void GameStatic::setLastSongID(std::string_view id) {
    SaveString(PrefKeys::LAST_SONG_ID, id);
}
std::string GameStatic::getLastSongID() {
    return Prefs::GetString(PrefKeys::LAST_SONG_ID, GameConfig::MainGameId());
}
std::vector<std::string> GameStatic::GetListAllSongsFromServer() {
    using Ids = std::vector<std::string>;
    // The server lists live in DataIOManager rather than in Prefs. A load that yields nothing
    // becomes an empty list, so callers cannot tell it from a saved list with no songs.
    return DataIOManager::ins()
        .Load<Ids>(DataIOManager::LIST_ALL_SONGS_FROM_SERVER)
        .value_or(Ids{});
}
// Passes on the result of DataIOManager's Save, unlike the Prefs setters here, which return
// nothing about the write.
bool GameStatic::SetListAllSongsFromServer(const std::vector<std::string>& list) {
    return DataIOManager::ins().Save(list, DataIOManager::LIST_ALL_SONGS_FROM_SERVER);
}
std::vector<std::string> GameStatic::GetListNewSongsFromServer() {
    using Ids = std::vector<std::string>;
    return DataIOManager::ins()
        .Load<Ids>(DataIOManager::LIST_NEW_SONGS_FROM_SERVER)
        .value_or(Ids{});
}
bool GameStatic::SetListNewSongsFromServer(const std::vector<std::string>& list) {
    return DataIOManager::ins().Save(list, DataIOManager::LIST_NEW_SONGS_FROM_SERVER);
}
void GameStatic::SetRecentAddNewSongsFlag() {
    SaveInt(PrefKeys::RECENT_ADD_NEW_SONGS, 1);
}

// ---- accessors kept for their keys ----
void GameStatic::SaveSongName(std::string_view songID, std::string_view name) {
    SaveString(Key(PrefKeys::SONG_NAME, songID), name);
}
std::string GameStatic::GetSongName(std::string_view songID) {
    return Prefs::GetString(Key(PrefKeys::SONG_NAME, songID), "");
}
void GameStatic::SaveSingerName(std::string_view songID, std::string_view name) {
    SaveString(Key(PrefKeys::SINGER_NAME, songID), name);
}
std::string GameStatic::GetSingerName(std::string_view songID) {
    return Prefs::GetString(Key(PrefKeys::SINGER_NAME, songID), "");
}
std::string GameStatic::getGameConfig() {
    return Prefs::GetString(PrefKeys::GAME_CONFIG, "");
}
void GameStatic::setGameConfig(std::string_view text) {
    SaveString(PrefKeys::GAME_CONFIG, text);
}
std::string GameStatic::getGameData() {
    return Prefs::GetString(PrefKeys::GAME_DATA, "");
}
void GameStatic::setGameData(std::string_view text) {
    SaveString(PrefKeys::GAME_DATA, text);
}
// Looks only at whether the text is empty, not at whether it can be parsed. Storing an empty
// string with setGameData therefore makes this false again.
bool GameStatic::canContinue() {
    return !getGameData().empty();
}
bool GameStatic::saveHighNumber(int number) {
    if (getHighNumber() >= number) return false;
    SaveInt(PrefKeys::HIGH_NUMBER, number);
    return true;
}
int GameStatic::getHighNumber() {
    return Prefs::GetInt(PrefKeys::HIGH_NUMBER, 0);
}
int GameStatic::getNumberSongClient() {
    return Prefs::GetInt(PrefKeys::NUMBER_SONG_CLIENT, GameConfig::NUMBER_SONG_OFFLINE);
}
void GameStatic::setNumberSongClient(int n) {
    SaveInt(PrefKeys::NUMBER_SONG_CLIENT, n);
}
// This and getSongDataVersion use separate keys but the same fallback, so both report the built-in
// version until a value is stored.
int GameStatic::getListSongVersion() {
    return Prefs::GetInt(PrefKeys::LIST_SONG_VERSION, GameConfig::SONG_DATA_VERSION);
}
void GameStatic::setListSongVersion(int v) {
    SaveInt(PrefKeys::LIST_SONG_VERSION, v);
}
int GameStatic::getSongDataVersion() {
    return Prefs::GetInt(PrefKeys::SONG_DATA_VERSION, GameConfig::SONG_DATA_VERSION);
}
void GameStatic::setSongDataVersion(int v) {
    SaveInt(PrefKeys::SONG_DATA_VERSION, v);
}
std::vector<std::string> GameStatic::getListNewSongID() {
    return StoreValues::GetIdList(PrefKeys::LIST_NEW_SONG_ID);
}
void GameStatic::setListNewSongID(const std::vector<std::string>& ids) {
    SaveString(PrefKeys::LIST_NEW_SONG_ID, StoreValues::JoinIds(ids));
}
std::vector<std::string> GameStatic::getListSongExtra() {
    return StoreValues::GetIdList(PrefKeys::LIST_SONG_EXTRA_ID);
}
void GameStatic::addSongExtra(std::string_view songID) {
    auto ids = getListSongExtra();
    ids.emplace_back(songID);
    // Set without a flush, because the flag's own Save on the next line writes both. Moving this
    // below that call would leave the list unflushed. The id is appended without a duplicate
    // check.
    Prefs::SetString(PrefKeys::LIST_SONG_EXTRA_ID, StoreValues::JoinIds(ids));
    SetRecentAddNewSongsFlag();  // flushes both
}
void GameStatic::setClickAds(int adId) {
    SaveInt(Key(PrefKeys::CLICK_ADS, adId), 1);
}
bool GameStatic::isClickAds(int adId) {
    return Prefs::GetInt(Key(PrefKeys::CLICK_ADS, adId), 0) > 0;
}
void GameStatic::addLogBuyCoin(std::string_view packId, int coinAdd, int playerCoin,
                               std::string_view transactionId) {
    // The whole log is read, extended and written back. When the stored text is unreadable this
    // starts from an empty array, so the write below replaces it.
    nlohmann::json log = getLogBuyCoin();
    // The four key and value pairs form one JSON object, appended as one array element. playerCoin
    // is recorded as passed; the coin balance itself is neither read nor changed here.
    log.push_back({{"pack_id", std::string(packId)},
                   {"coin_add", coinAdd},
                   {"player_coin", playerCoin},
                   {"transaction_id", std::string(transactionId)}});
    SaveString(PrefKeys::LOG_BUY_COIN_DATA, engine::Json::Dump(log));
}
nlohmann::json GameStatic::getLogBuyCoin() {
    return StoreValues::GetJsonArray(PrefKeys::LOG_BUY_COIN_DATA);
}
void GameStatic::deleteLogBuyCoin() {
    Prefs::DeleteKey(PrefKeys::LOG_BUY_COIN_DATA);
    Prefs::Save();
}
void GameStatic::setBanned(bool banned) {
    SaveInt(PrefKeys::IS_BANNED, banned ? 1 : 0);
}
bool GameStatic::isBanned() {
    return IsOne(PrefKeys::IS_BANNED);
}
void GameStatic::setOneSignalPlayerId(std::string_view id) {
    SaveString(PrefKeys::ONE_SIGNAL_PLAYER_ID, id);
}
std::string GameStatic::getOneSignalPlayerId() {
    return Prefs::GetString(PrefKeys::ONE_SIGNAL_PLAYER_ID, "");
}
void GameStatic::setUserName(std::string_view name) {
    SaveString(PrefKeys::USER_NAME, name);
}
std::string GameStatic::getUserName() {
    return Prefs::GetString(PrefKeys::USER_NAME, "");
}
void GameStatic::setInitPlayerCoinStatus(bool done) {
    SaveInt(PrefKeys::INIT_PLAYER_COIN_STATUS, done ? 1 : 0);
}
bool GameStatic::isInitPlayerCoinStatus() {
    return Prefs::GetInt(PrefKeys::INIT_PLAYER_COIN_STATUS, 0) > 0;
}
int GameStatic::getPlayerCoin() {
    return Prefs::GetInt(PrefKeys::PLAYER_COIN, 0);
}
void GameStatic::setPlayerCoin(int coin) {
    SaveInt(PrefKeys::PLAYER_COIN, coin);
}
// Coins are a separate balance from diamonds. As with addDiamond, a negative amount subtracts with
// no lower limit, and setPlayerCoin does the flush.
int GameStatic::addPlayerCoin(int coin) {
    int balance = getPlayerCoin() + coin;
    setPlayerCoin(balance);
    return balance;
}

}  // namespace brindle
