#pragma once
// Every text the player reads on the song list screen itself, in one place (the rows' texts
// are in game/catalogue/list/CatalogueTexts.h). Vietnamese texts are the game's own and are
// used exactly as they stand.
namespace brindle::SongListTexts {

inline constexpr const char* TITLE = "CHỌN BÀI HÁT";
// The tab headers: all songs, favourites, online songs, new songs.
inline constexpr const char* TAB_ALL = "TẤT CẢ";
inline constexpr const char* TAB_FAVOURITE = "YÊU THÍCH";
inline constexpr const char* TAB_ONLINE = "ONLINE";
inline constexpr const char* TAB_NEW = "MỚI";
// The search field and its two toggles.
inline constexpr const char* SEARCH_PLACEHOLDER = "Tìm bài hát hoặc ca sĩ...";
inline constexpr const char* SEARCH_BY_SONG = "Tên bài hát";
inline constexpr const char* SEARCH_BY_SINGER = "Ca sĩ";
// The order buttons (kept for song requests, which need the backend).
inline constexpr const char* ORDER_SONG = "YÊU CẦU BÀI HÁT";
// The unlock panel.
inline constexpr const char* UNLOCK_TITLE = "BÀI HÁT MỚI!";
inline constexpr const char* UNLOCK_INFO = "Bạn vừa mở khoá một bài hát";
inline constexpr const char* UNLOCK_PLAY = "CHƠI NGAY";
// The settings panel.
inline constexpr const char* SETTINGS_TITLE = "CÀI ĐẶT";
inline constexpr const char* GAME_SETTINGS = "Cài đặt trò chơi";
inline constexpr const char* MUSIC_ON = "Music: On";
inline constexpr const char* MUSIC_OFF = "Music: Off";
inline constexpr const char* SOUND_ON = "Sound: On";
inline constexpr const char* SOUND_OFF = "Sound: Off";
inline constexpr const char* LEADERBOARD = "Bảng xếp hạng";
inline constexpr const char* TUTORIAL = "Hướng dẫn";
inline constexpr const char* SPEED = "Tốc độ x2";
inline constexpr const char* SUPPORT = "Hỗ trợ";
inline constexpr const char* STORE = "Đánh giá";
inline constexpr const char* MORE_GAMES = "Trò chơi khác";
inline constexpr const char* QUIT = "Thoát";
// The session in this screen, and a failed request.
inline constexpr const char* SONG_PREFIX = "Bài hát: ";
inline constexpr const char* HIGH_SCORE_PREFIX = "Điểm cao: ";
inline constexpr const char* NETWORK_ERROR = "Mạng làm sao thế nhể, vui lòng thử lại sau!";

}  // namespace brindle::SongListTexts
