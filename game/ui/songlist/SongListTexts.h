#pragma once
// The keys of every text the player reads on the song list screen itself, in one place (the
// rows' are in game/catalogue/list/CatalogueTexts.h); the texts are in content/texts/<lang>.json
// (Texts), the Vietnamese ones the game's own, exactly as they stand.
namespace brindle::SongListTexts {

inline constexpr const char* TITLE = "songlist.title";
// The tab headers: all songs, favourites, online songs, new songs.
inline constexpr const char* TAB_ALL = "songlist.tab.all";
inline constexpr const char* TAB_FAVOURITE = "songlist.tab.favourite";
inline constexpr const char* TAB_ONLINE = "songlist.tab.online";
inline constexpr const char* TAB_NEW = "songlist.tab.new";
// The search field and its two toggles.
inline constexpr const char* SEARCH_PLACEHOLDER = "songlist.search";
inline constexpr const char* SEARCH_BY_SONG = "songlist.search.song";
inline constexpr const char* SEARCH_BY_SINGER = "songlist.search.singer";
// The order buttons (kept for song requests, which need the backend).
inline constexpr const char* ORDER_SONG = "songlist.order";
// The unlock panel.
inline constexpr const char* UNLOCK_TITLE = "songlist.unlock.title";
inline constexpr const char* UNLOCK_INFO = "songlist.unlock.info";
inline constexpr const char* UNLOCK_PLAY = "songlist.unlock.play";
// The settings panel.
inline constexpr const char* SETTINGS_TITLE = "songlist.settings.title";
inline constexpr const char* GAME_SETTINGS = "songlist.settings.game";
inline constexpr const char* MUSIC_ON = "songlist.music.on";
inline constexpr const char* MUSIC_OFF = "songlist.music.off";
inline constexpr const char* SOUND_ON = "songlist.sound.on";
inline constexpr const char* SOUND_OFF = "songlist.sound.off";
inline constexpr const char* LEADERBOARD = "songlist.leaderboard";
inline constexpr const char* TUTORIAL = "songlist.tutorial";
inline constexpr const char* SPEED = "songlist.speed";
inline constexpr const char* SUPPORT = "songlist.support";
inline constexpr const char* STORE = "songlist.rate";
inline constexpr const char* MORE_GAMES = "songlist.more_games";
inline constexpr const char* QUIT = "songlist.quit";
// The session in this screen, and a failed request.
inline constexpr const char* SONG_PREFIX = "songlist.bottom.song";
inline constexpr const char* HIGH_SCORE_PREFIX = "songlist.bottom.best";
inline constexpr const char* NETWORK_ERROR = "notice.network_error";

}  // namespace brindle::SongListTexts
