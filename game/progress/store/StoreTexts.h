#pragma once
// The keys of every text the player reads on the swap picker, the ball store and the nickname
// panel, in one place; the texts are in content/texts/<lang>.json (Texts), the Vietnamese ones
// the game's own, exactly as they stand.
namespace brindle::StoreTexts {

// ---- the swap picker's toasts ----
inline constexpr const char* NO_ADS = "swap.no_ads";
inline constexpr const char* SKIPPED_ADS = "swap.skipped_ads";

// ---- the ball store ----
inline constexpr const char* STORE_TITLE = "store.title";
inline constexpr const char* STORE_HINT = "store.hint";  // how diamonds are earned
inline constexpr const char* BALL_SELECTED = "store.selected";
inline constexpr const char* BALL_LOCKED = "store.locked";

// ---- the nickname panel ----
inline constexpr const char* NICKNAME_TITLE = "nickname.title";
inline constexpr const char* NICKNAME_PLACEHOLDER = "nickname.placeholder";
inline constexpr const char* NICKNAME_HINT = "nickname.hint";
inline constexpr const char* NICKNAME_CONFIRM = "nickname.confirm";
inline constexpr const char* NICKNAME_LENGTH = "nickname.length";  // the check's toast
inline constexpr const char* NICKNAME_SAVED = "nickname.saved";
// The name the field suggests: "Player" + the start of the player id ({0}).
inline constexpr const char* NICKNAME_SUGGESTED = "nickname.suggested";

}  // namespace brindle::StoreTexts
