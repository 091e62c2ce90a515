#pragma once
// Every text the player reads on the swap picker, the ball store and the nickname panel, in
// one place. Vietnamese texts are the game's own and are used exactly as they stand.
namespace brindle::StoreTexts {

// ---- the swap picker's toasts ----
inline constexpr const char* NO_ADS = "No ads! Please try again later!";
inline constexpr const char* SKIPPED_ADS = "You skip ads! Finish ads to unlock character!";

// ---- the ball store ----
inline constexpr const char* STORE_TITLE = "CỬA HÀNG BÓNG";
inline constexpr const char* STORE_HINT = "Mỗi sao mới đạt được tặng 1 kim cương";
inline constexpr const char* BALL_SELECTED = "Selected";
inline constexpr const char* BALL_LOCKED = "Locked";

// ---- the nickname panel ----
inline constexpr const char* NICKNAME_TITLE = "NICK NAME";
inline constexpr const char* NICKNAME_PLACEHOLDER = "Nhập nick name...";
inline constexpr const char* NICKNAME_HINT = "Từ 5 đến 20 ký tự";
inline constexpr const char* NICKNAME_CONFIRM = "XÁC NHẬN";
inline constexpr const char* NICKNAME_LENGTH =
    "Nick name phải từ 5 đến 20 ký tự, vui lòng chọn nick name khác!";
inline constexpr const char* NICKNAME_SAVED = "Đã lưu nick name!";
inline constexpr const char* PLAYER_PREFIX = "Player";  // + the start of a player id

}  // namespace brindle::StoreTexts
