#pragma once
// Whether the player may sing the opponent's part of a song: the per-song unlock
// "IsUnlockChar2" + song id is above 0 in the key-value store.
#include "engine/io/Prefs.h"
#include "game/catalogue/Song.h"
#include "game/progress/PrefKeys.h"

namespace brindle {

inline bool IsSwapUnlocked(const Song& song) {
    return engine::Prefs::GetInt(std::string(PrefKeys::UNLOCK_CHAR2) + song.id, 0) > 0;
}

}  // namespace brindle
