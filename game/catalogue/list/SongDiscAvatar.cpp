/*
 * Looks up a disc picture by searching for id fragments inside a song's id, and clears the
 * scene-wide instance when its owner goes.
 */
#include "game/catalogue/list/SongDiscAvatar.h"

#include <algorithm>

namespace brindle {

void SongDiscAvatar::OnDestroy() {
    if (ins_.get() == this) ins_.Reset();
}

std::string SongDiscAvatar::getAvatar(std::string_view songId) const {
    return Pick(listId, listAvatar, songId);
}

std::string SongDiscAvatar::Pick(const std::vector<std::string>& ids,
                                 const std::vector<std::string>& avatars, std::string_view songId) {
    if (avatars.empty()) return "";
    // Fragments without a picture beside them are ignored: 3 ids and 2 avatars try two.
    const size_t n = std::min(ids.size(), avatars.size());
    for (size_t i = 0; i < n; ++i)
        if (songId.find(ids[i]) != std::string_view::npos) return avatars[i];
    return avatars.front();
}

}  // namespace brindle
