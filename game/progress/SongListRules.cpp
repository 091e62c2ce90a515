#include "game/progress/SongListRules.h"

#include <algorithm>

#include "engine/io/Prefs.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"

namespace brindle {
namespace {

using engine::Prefs;

// Reads a per-song int without building a new string per call: the prefix stays in the buffer.
class SongKey {
public:
    explicit SongKey(const char* prefix) : key_(prefix), prefixSize_(key_.size()) {}
    const std::string& For(const std::string& songId) {
        key_.resize(prefixSize_);
        key_ += songId;
        return key_;
    }

private:
    std::string key_;
    size_t prefixSize_;
};

}  // namespace

int SongListRules::IndexOf(const SongList& songs, std::string_view songId) {
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i] && songs[i]->id == songId) return static_cast<int>(i);
    return -1;
}

SongRef SongListRules::Find(const SongList& songs, std::string_view songId) {
    int i = IndexOf(songs, songId);
    return i < 0 ? nullptr : songs[i];
}

SongRef SongListRules::Previous(const SongList& songs, std::string_view songId) {
    int i = IndexOf(songs, songId);
    return i > 0 ? songs[i - 1] : nullptr;
}

SongRef SongListRules::Next(const SongList& songs, std::string_view songId) {
    int i = IndexOf(songs, songId);
    return (i >= 0 && i + 1 < static_cast<int>(songs.size())) ? songs[i + 1] : nullptr;
}

int SongListRules::FirstSongLock(const SongList& songs) {
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i] && !GameStatic::isSongUnlock(songs[i]->id)) return i == 0 ? 0 : int(i) - 1;
    return 0;
}

SongListRules::SongList SongListRules::Locked(const SongList& songs) {
    SongList out;
    for (const auto& s : songs)
        if (s && !GameStatic::isSongUnlock(s->id)) out.push_back(s);
    return out;
}

SongListRules::SongList SongListRules::Unlocked(const SongList& songs) {
    SongList out;
    for (const auto& s : songs)
        if (s && GameStatic::isSongUnlock(s->id)) out.push_back(s);
    return out;
}

std::vector<std::string> SongListRules::SongIdsToUnlock(const SongList& songs,
                                                        std::string_view currentSongId,
                                                        int numSong) {
    std::vector<std::string> ids;
    if (numSong <= 0) return ids;
    for (const auto& s : songs) {
        if (!s || s->id == currentSongId || GameStatic::isSongUnlock(s->id)) continue;
        ids.push_back(s->id);
        if (static_cast<int>(ids.size()) >= numSong) break;
    }
    return ids;
}

int SongListRules::UnlockPass(const SongList& songs,
                              const std::vector<std::string>& defaultUnlockIds) {
    SongKey unlockKey(PrefKeys::UNLOCK_SONG), starKey(PrefKeys::HIGH_SCORE_STAR),
        adsKey(PrefKeys::ADS_SONG);
    auto unlocked = [&](const Song& s) { return Prefs::GetInt(unlockKey.For(s.id), 0) > 0; };
    auto unlock = [&](const Song& s) { Prefs::SetInt(unlockKey.For(s.id), 1); };
    auto stars = [&](const Song& s) { return Prefs::GetInt(starKey.For(s.id), 0); };
    auto ads = [&](const Song& s) { return Prefs::GetInt(adsKey.For(s.id), 0); };
    auto isDefault = [&](const Song& s) {
        return std::find(defaultUnlockIds.begin(), defaultUnlockIds.end(), s.id) !=
               defaultUnlockIds.end();
    };
    const int fullStars = GameConfig::NUMBER_STAR_TO_UNLOCK_SONG;

    int n = 0;
    const Song* previous = nullptr;
    for (const auto& ref : songs) {
        if (!ref) continue;
        const Song& s = *ref;
        if (isDefault(s) || stars(s) >= fullStars) {
            unlock(s);
            ++n;
        } else if (unlocked(s)) {
            ++n;
        } else if (previous && stars(*previous) >= fullStars) {
            unlock(s);
            ++n;
        }
        previous = &s;
    }
    for (const auto& ref : songs) {
        if (!ref) continue;
        const Song& s = *ref;
        if (!unlocked(s) && ads(s) >= GameStatic::getNumberAdsNeedToUnLock(n)) {
            unlock(s);
            ++n;
            continue;
        }
        // Also for songs already unlocked: each one that pays counts toward the next price.
        if (stars(s) >= GameStatic::getNumberStarNeedToUnLock(n)) {
            unlock(s);
            ++n;
        }
    }
    return n;
}

}  // namespace brindle
