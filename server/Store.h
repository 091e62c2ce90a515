#pragma once
// What the service reads per request, behind one small interface: a chart by name, the song
// list, a banner for a slot. The service keeps nothing of its own between requests, so another
// store (a server database shared by many service processes) only has to answer these three.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

struct SongList {
    int64_t revision = 0;              // grows with every change of the songs or banners
    std::vector<std::string> ids;      // list order
    std::vector<std::string> entries;  // each song's list entry, compact JSON text
};

struct Banner {
    std::string id;      // the banner slot (the game's "adsId")
    std::string gameId;  // empty: shown to every game
    std::string url;     // where a tap leads
    std::string image;   // "banners/<file>" under the media folder, or an http(s) address
    std::string text;    // caption
};

// True when a banner's image names a file under media/ (not an http(s) address).
inline bool IsMediaPath(std::string_view image) {
    return !image.empty() && image.find("://") == std::string_view::npos;
}

// A failure of the storage itself (not "no such row"); the service answers 500.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;
    // The chart text named "<file id>", "<file id>-easy" or "<file id>-hard"; none when unknown.
    virtual std::optional<std::string> Chart(std::string_view name) = 0;
    // Every song, in list order, with the revision they belong to (one consistent snapshot).
    virtual SongList Songs() = 0;
    // The banner of `slot` for `gameId`: one made for that game first, then one for all games.
    virtual std::optional<Banner> FindBanner(std::string_view gameId, std::string_view slot) = 0;
};

}  // namespace backend
