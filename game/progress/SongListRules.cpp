/*
 * Walks an ordered song list to find neighbours and locked songs, and to unlock what stars or
 * watched ads have earned. Lookups by id go through IndexOf, and the simple filters ask GameStatic
 * about each song. NoticeIndex and UnlockPass read the store directly, building their keys with
 * SongKey. Order matters to both, because full stars on one song affect the song after it.
 * UnlockPass is the one function here that writes, and it leaves the flush to its caller.
 */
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
    // The returned reference is the shared buffer, which the next call on the same object
    // overwrites, so use it at once. With the prefix "unlock_song_", For("12") gives
    // "unlock_song_12" and a following For("7") gives "unlock_song_7". Each prefix needs a SongKey
    // of its own.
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
    // Null entries never match but still count as positions, and the first of two equal ids wins.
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
    // The test for i >= 0 is essential: an absent id gives -1, and i + 1 would then return the
    // first song.
    return (i >= 0 && i + 1 < static_cast<int>(songs.size())) ? songs[i + 1] : nullptr;
}

int SongListRules::FirstSongLock(const SongList& songs) {
    for (size_t i = 0; i < songs.size(); ++i)
        if (songs[i] && !GameStatic::isSongUnlock(songs[i]->id)) return i == 0 ? 0 : int(i) - 1;
    return 0;
}

int SongListRules::NoticeIndex(const SongList& songs) {
    SongKey unlockKey(PrefKeys::UNLOCK_SONG), starKey(PrefKeys::HIGH_SCORE_STAR),
        adsKey(PrefKeys::ADS_SONG);
    const int fullStars = GameConfig::NUMBER_STAR_TO_UNLOCK_SONG;
    int previousStars = 0;
    for (size_t i = 0; i < songs.size(); ++i) {
        if (!songs[i]) continue;
        const std::string& id = songs[i]->id;
        const int stars = Prefs::GetInt(starKey.For(id), 0);
        // The song at position 0 never gets the notice, even when locked. As an example of the ads
        // test, a price of 3 with 1 watched leaves 2, so the song still qualifies.
        if (i > 0 && Prefs::GetInt(unlockKey.For(id), 0) <= 0 &&
            GameConfig::NUMBER_ADS_TO_UNLOCK_SONG - Prefs::GetInt(adsKey.For(id), 0) > 0 &&
            stars < fullStars && previousStars < fullStars)
            return static_cast<int>(i);
        // Updated for unlocked songs too, since their stars decide about the next one. Null
        // entries skip this, so the comparison is with the nearest real song before.
        previousStars = stars;
    }
    return -1;
}

SongListRules::SongList SongListRules::Locked(const SongList& songs) {
    SongList out;
    for (const auto& s : songs)
        if (s && !GameStatic::isSongUnlock(s->id)) out.push_back(s);
    return out;
}

// Null entries appear neither here nor in Locked, so the two sizes can add up to less than the
// input's.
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
    // Needed because the limit below is tested after adding an id; a request for 0 would otherwise
    // return one.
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
    // Each song's stored state is read once; both loops then run in memory, and only the flags
    // that change are written (a long list makes every store access count).
    struct State {
        // Borrowed from the list passed in, which keeps the song alive during the pass.
        const Song* song;
        int stars, ads;
        bool unlocked, changed;
    };
    SongKey unlockKey(PrefKeys::UNLOCK_SONG), starKey(PrefKeys::HIGH_SCORE_STAR),
        adsKey(PrefKeys::ADS_SONG);
    std::vector<State> list;
    list.reserve(songs.size());
    for (const auto& ref : songs) {
        if (!ref) continue;
        list.push_back({ref.get(), Prefs::GetInt(starKey.For(ref->id), 0),
                        Prefs::GetInt(adsKey.For(ref->id), 0),
                        Prefs::GetInt(unlockKey.For(ref->id), 0) > 0, false});
    }
    // Only a real change from locked to unlocked sets changed, so calling this on an open song
    // causes no write.
    auto unlock = [](State& s) {
        if (!s.unlocked) s.changed = true;
        s.unlocked = true;
    };
    auto isDefault = [&](const Song& s) {
        return std::find(defaultUnlockIds.begin(), defaultUnlockIds.end(), s.id) !=
               defaultUnlockIds.end();
    };
    const int fullStars = GameConfig::NUMBER_STAR_TO_UNLOCK_SONG;

    int n = 0;
    // Counts the songs open before any price is asked. The last case looks at the previous song's
    // stars, not at whether it is unlocked, so one unlock does not set off a chain: with full
    // stars at 3, the stars 3, 0, 0 open the first two songs and n is 2.
    for (size_t i = 0; i < list.size(); ++i) {
        State& s = list[i];
        if (isDefault(*s.song) || s.stars >= fullStars) {
            unlock(s);
            ++n;
        } else if (s.unlocked) {
            ++n;
        } else if (i > 0 && list[i - 1].stars >= fullStars) {
            unlock(s);
            ++n;
        }
    }
    // Prices depend on n, which grows during the loop, so a song's price depends on those before
    // it. A song counted above can count again here through its stars, so n may exceed the number
    // of unlocked songs. The continue keeps a song that ads just opened from also counting for
    // stars.
    for (State& s : list) {
        if (!s.unlocked && s.ads >= GameStatic::getNumberAdsNeedToUnLock(n)) {
            unlock(s);
            ++n;
            continue;
        }
        // Also for songs already unlocked: each one that pays counts toward the next price.
        if (s.stars >= GameStatic::getNumberStarNeedToUnLock(n)) {
            unlock(s);
            ++n;
        }
    }
    for (const State& s : list)
        if (s.changed) Prefs::SetInt(unlockKey.For(s.song->id), 1);
    return n;
}

}  // namespace brindle
