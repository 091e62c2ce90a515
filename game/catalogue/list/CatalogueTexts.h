#pragma once
// The keys of every text the player reads on the song list and its cells, in one place (the
// song list screen's own are in game/ui/songlist/SongListTexts.h); the texts are in
// content/texts/<lang>.json (Texts), the Vietnamese ones the game's own, exactly as they stand.
namespace brindle::CatalogueTexts {

// ---- toasts ----
inline constexpr const char* NEED_NETWORK = "list.need_network";
inline constexpr const char* NEW_SONGS_UPDATE = "list.new_songs";
inline constexpr const char* FAVOURITE_REMOVED = "list.favourite.removed";
inline constexpr const char* FAVOURITE_ADDED = "list.favourite.added";
inline constexpr const char* UNLOCK_SUCCESS = "list.unlock.success";
inline constexpr const char* NO_ADS = "list.no_ads";
inline constexpr const char* SONG_NOT_READY = "list.song_not_ready";

// ---- the cell ----
inline constexpr const char* STATUS_UNLOCKED =
    "list.status.unlocked";  // over the difficulty picker
inline constexpr const char* STATUS_LOCKED = "list.status.locked";
inline constexpr const char* STATUS_ONLINE = "list.status.online";
inline constexpr const char* ADS_REMAINING_PREFIX =
    "list.ads_remaining";                                 // "x2": ads still to watch
inline constexpr const char* VOTE_SUFFIX = "list.votes";  // "12 Yêu cầu"
inline constexpr const char* UNLOCK_CAPTION = "list.unlock";
inline constexpr const char* ONLINE_BADGE = "list.online";
inline constexpr const char* DIFFICULTY_NAMES[3] = {
    "mode.difficulty.easy", "mode.difficulty.normal", "mode.difficulty.hard"};

// ---- the list ----
inline constexpr const char* NOTICE = "list.notice";
inline constexpr const char* NO_RESULT = "list.no_result";

}  // namespace brindle::CatalogueTexts
