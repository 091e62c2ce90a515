#include "game/progress/SwapUnlock.h"

#include <algorithm>

#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace brindle {

const std::vector<std::string>& SwapUnlock::defaultUnlockSongIds() {
    static const std::vector<std::string> ids = {TUTORIAL_SONG_ID, FIRST_SONG_ID};
    return ids;
}

bool SwapUnlock::IsUnlockSwap(std::string_view songId) {
    if (engine::Prefs::GetInt(std::string(PrefKeys::UNLOCK_CHAR2) + std::string(songId), 0) > 0)
        return true;
    const auto& open = defaultUnlockSongIds();
    return std::find(open.begin(), open.end(), songId) != open.end();
}

void SwapUnlock::UnlockSwapChar(std::string_view songId) {
    engine::Prefs::SetInt(std::string(PrefKeys::UNLOCK_CHAR2) + std::string(songId), 1);
    // Saved at once, like every other unlock the player paid for with an ad: a crash right
    // after the ad must not take it back.
    engine::Prefs::Save();
}

}  // namespace brindle
