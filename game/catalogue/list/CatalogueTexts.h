#pragma once
// Every text the player reads on the song list and its cells, in one place (the song list
// screen's own texts are in game/ui/songlist/SongListTexts.h). Vietnamese texts are the game's
// own and are used exactly as they stand.
namespace brindle::CatalogueTexts {

// ---- toasts ----
inline constexpr const char* NEED_NETWORK = "Cần mạng để chơi bài hát trong khu vực này !!!";
inline constexpr const char* NEW_SONGS_UPDATE = "New songs update!!!";
inline constexpr const char* FAVOURITE_REMOVED = "Xoá khỏi yêu thích!";
inline constexpr const char* FAVOURITE_ADDED = "Thêm bài hát vào yêu thích thành công !";
inline constexpr const char* UNLOCK_SUCCESS = "Unlock song success!";
inline constexpr const char* NO_ADS = "No ads! Please try again later!";
inline constexpr const char* SONG_NOT_READY = "Bài hát chưa sẵn sàng, vui lòng thử lại sau!";

// ---- the cell ----
inline constexpr const char* STATUS_UNLOCKED = "Difficult";  // over the difficulty picker
inline constexpr const char* STATUS_LOCKED = "Watch ads to unlock song";
inline constexpr const char* STATUS_ONLINE = "Cần kết nối mạng để chơi";
inline constexpr const char* ADS_REMAINING_PREFIX = "x";  // "x2": ads still to watch
inline constexpr const char* VOTE_SUFFIX = " Yêu cầu";    // "12 Yêu cầu"
inline constexpr const char* UNLOCK_CAPTION = "MỞ KHOÁ";
inline constexpr const char* ONLINE_BADGE = "ONLINE";
inline constexpr const char* DIFFICULTY_NAMES[3] = {"DỄ", "THƯỜNG", "KHÓ"};

// ---- the list ----
inline constexpr const char* NOTICE =
    "Đạt 3 sao ở bài trước hoặc xem quảng cáo để mở khoá các bài hát bên dưới";
inline constexpr const char* NO_RESULT = "Không tìm thấy bài hát nào";

}  // namespace brindle::CatalogueTexts
