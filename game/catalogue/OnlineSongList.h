#pragma once
// OnlineSongList: the server's songs as the game knows them. Fetch() asks the backend for the
// full song list (one fetch at a time; the song list screen asks once each time it starts),
// and the list's entries are kept by the player data store: each entry as that song's info
// ("song_info_" + id, through GSHelper::storeSongInfo), the songs in order as the saved
// online-song list ("list_songs_youtube", which the online tab shows) and their ids — so the
// tab shows the server's songs, and a downloaded one plays again, offline too.
//
//   OnlineSongList::Fetch([](OnlineFailure f) { if (f != OnlineFailure::None) toast(f); });
//   auto info = OnlineSongList::Find(id);     // the stored entry, parsed; none when unknown
//
// The store is reached through hooks the progress layer sets (it sits above the catalogue).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalogue/BackendReplies.h"
#include "game/catalogue/Song.h"

namespace brindle {

class OnlineSongList {
public:
    // ---- set by the progress layer ----
    // The server's songs, in list order, after a fetch.
    static inline std::function<void(const std::vector<SongRef>& songs)> storeSongs;
    // A song's stored info, or none.
    static inline std::function<std::optional<nlohmann::json>(const std::string& songId)>
        loadSongInfo;

    // Fetches the full list; `done` runs once (None: stored). False, with `done` not called,
    // while a fetch is running already.
    static bool Fetch(std::function<void(OnlineFailure)> done);
    static bool IsFetching() { return fetching_; }
    // The songs of the last list fetched in this run (empty until one arrived).
    static const std::vector<OnlineSongInfo>& LastList() { return last_; }

    // A song of the server's list: from the last fetch, else from its stored info.
    static std::optional<OnlineSongInfo> Find(const std::string& songId);

private:
    static inline bool fetching_ = false;
    static inline std::vector<OnlineSongInfo> last_;
};

}  // namespace brindle
