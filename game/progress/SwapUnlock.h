#pragma once
// Whether the player may sing the opponent's part of a song (the song's IsUnlockSwap): the
// per-song key "IsUnlockChar2" + song id is above 0 — a rewarded ad watched on the swap
// picker — or the song is one of defaultUnlockSongIds, open from the start: the tutorial and
// the first song of week one, so a new player can try the other side before watching an ad.
//
//   if (!SwapUnlock::IsUnlockSwap(song.id)) ...   // the picker's lock, the session's swap
//   SwapUnlock::UnlockSwapChar(song.id);          // the ad was watched to the end
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

class SwapUnlock {
public:
    static constexpr const char* TUTORIAL_SONG_ID = "tutorial";
    static constexpr const char* FIRST_SONG_ID = "may-trang_nang-som-ben-hien";

    // The songs whose opponent part is open on a fresh install.
    static const std::vector<std::string>& defaultUnlockSongIds();
    static bool IsUnlockSwap(std::string_view songId);
    // Stores 1 under "IsUnlockChar2" + id and saves at once: the player watched an ad for it.
    static void UnlockSwapChar(std::string_view songId);
};

}  // namespace brindle
