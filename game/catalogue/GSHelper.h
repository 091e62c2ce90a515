#pragma once
// GSHelper: the three operations the game asks of its backend, as request bodies and what
// their replies become — a chart written to the persistent data folder, the full song list
// stored as per-song info, a banner for the cross-promotion widget. It keeps no state; the
// transport is GSRestAPI. Every callback runs once, on the main thread.
//
//   {"get_song_data": true, "song_id": id}            → RQGetSongData / RQGetSongChart
//   {"get_all_song_data": true, "version": v, "id": n} → RQGetAllSongData / RQGetSongList
//   {"get_banner_ads": true, "gameId": g, "adsId": a}  → RQGetAdsData
//
// A reply is a result only when it came with a 2xx status, is not empty and holds no
// "No have function". Beyond that: a chart is written only when it reads as a chart (an
// object with its track list, long or short key), through a temporary file, so an error
// text never replaces a good chart; the song list counts only when it is a JSON object, and
// its entries are stored before the callback hears true (a caller reading song info in the
// callback sees the new values); an entry that is not an object or whose "song_id" is not a
// safe file name is logged and skipped.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/catalogue/BackendReplies.h"
#include "game/util/Singleton.h"

namespace brindle {

class GSRestAPI;

class GSHelper : public Singleton<GSHelper> {
public:
    // Where the full list's entries go: the player data store's "song_info_" + id (set by the
    // progress layer). Unset: the list is read but nothing is stored.
    static inline std::function<void(const std::string& songId, const nlohmann::json& info)>
        storeSongInfo;

    // A new empty JSON object, the start of every body.
    static nlohmann::ordered_json GetRequestBaseData();

    // The chart `songID` ("<file id>", "-easy", "-hard"), written to "/" + songID + ".json".
    void RQGetSongData(const std::string& songID, std::function<void(bool)> callback);
    // The same request without writing: the chart text when it reads as a chart.
    void RQGetSongChart(const std::string& songID,
                        std::function<void(OnlineFailure, const std::string& chart)> callback);
    // The full song list: true once a JSON object arrived and its entries are stored.
    void RQGetAllSongData(int version, int id, std::function<void(bool)> callback);
    // The same with the reason and the list (null unless failure is None).
    void RQGetSongList(int version, int id,
                       std::function<void(OnlineFailure, const SongListReply*)> callback);
    // The banner of slot adsId, or none on any failure and for "{}".
    void RQGetAdsData(const std::string& gameId, const std::string& adsId,
                      std::function<void(std::optional<BannerData>)> callback);

private:
    // The live transport; without one a new one is made and nullptr returned (the operation
    // then fails at once, and the next call uses the new one).
    static GSRestAPI* Transport();
};

}  // namespace brindle
