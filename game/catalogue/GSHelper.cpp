/*
 * Turns each backend operation into a JSON body, hands it to the GSRestAPI client and reads the
 * reply as a chart, a list or a banner. The lambda given to Send judges the reply and ends in the
 * caller's callback. RQGetSongData and RQGetAllSongData sit on RQGetSongChart and RQGetSongList
 * and reduce the outcome to a bool. When no client is live or a song id is refused, the callback
 * runs before the request method returns, so callers must cope with both orders.
 */
#include "game/catalogue/GSHelper.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/ImageDownloader.h"

namespace brindle {

nlohmann::ordered_json GSHelper::GetRequestBaseData() {
    return nlohmann::ordered_json::object();
}

GSRestAPI* GSHelper::Transport() {
    if (GSRestAPI* api = GSRestAPI::Instance.get()) return api;
    GSRestAPI::Ensure();
    return nullptr;
}

void GSHelper::RQGetSongChart(const std::string& songID,
                              std::function<void(OnlineFailure, const std::string&)> callback) {
    // Borrows callback by reference, so it may be used only before callback is moved into the Send
    // lambda below.
    auto fail = [&callback](OnlineFailure f) {
        if (callback) callback(f, std::string());
    };
    // Checked before anything is sent, because the id goes into the request and the log lines, and
    // RQGetSongData builds a file name from it.
    if (!engine::IsSafeId(songID)) {
        engine::Log::Error("get_song_data refused for the song id " +
                           engine::QuoteIdForLog(songID));
        return fail(OnlineFailure::BadReply);
    }
    auto body = GetRequestBaseData();
    body["get_song_data"] = true;
    body["song_id"] = songID;
    GSRestAPI* api = Transport();
    if (!api) return fail(OnlineFailure::ServerDown);
    api->Send(engine::Json::Dump(body), [songID, callback = std::move(callback)](
                                            const BackendReply& reply) {
        OnlineFailure f = reply.failure;
        // The text is examined only when the transport reported no failure, so an earlier reason
        // such as ServerDown is kept and not overwritten by BadReply.
        if (f == OnlineFailure::None && !IsChartText(reply.text)) {
            engine::Log::Error("SONG DATA DOWNLOAD " + songID + ": the reply is not a chart");
            f = OnlineFailure::BadReply;
        } else if (f != OnlineFailure::None) {
            engine::Log::Warning("SONG DATA DOWNLOAD " + songID + " failed: " + reply.error);
        }
        if (callback) callback(f, f == OnlineFailure::None ? reply.text : std::string());
    });
}

void GSHelper::RQGetSongData(const std::string& songID, std::function<void(bool)> callback) {
    RQGetSongChart(songID, [songID, callback = std::move(callback)](OnlineFailure f,
                                                                    const std::string& chart) {
        // The && stops at a failed request, so the stored file is left alone. For the id "12-easy"
        // the name is "/12-easy.json".
        const bool ok =
            f == OnlineFailure::None && ImageDownloader::writeText("/" + songID + ".json", chart);
        if (callback) callback(ok);
    });
}

void GSHelper::RQGetSongList(int version, int id,
                             std::function<void(OnlineFailure, const SongListReply*)> callback) {
    auto body = GetRequestBaseData();
    body["get_all_song_data"] = true;
    body["version"] = version;
    body["id"] = id;
    const std::string text = engine::Json::Dump(body);
    engine::Log::Info("ALL SONG DATA DOWNLOAD parrams : " + text);
    GSRestAPI* api = Transport();
    if (!api) {
        if (callback) callback(OnlineFailure::ServerDown, nullptr);
        return;
    }
    api->Send(text, [callback = std::move(callback)](const BackendReply& reply) {
        engine::Log::Info("ALL SONG DATA DOWNLOAD respons : " + reply.text);
        auto finish = [&](OnlineFailure f, const SongListReply* list) {
            if (callback) callback(f, list);
        };
        if (!reply.ok()) {
            engine::Log::Warning("ALL SONG DATA DOWNLOAD failed: " + reply.error);
            return finish(reply.failure, nullptr);
        }
        auto list = ParseSongListReply(reply.text);
        if (!list) {
            engine::Log::Error("ALL SONG DATA DOWNLOAD: the reply is not a JSON object");
            return finish(OnlineFailure::NotJson, nullptr);
        }
        engine::Log::Info(
            "ALL SONG DATA DOWNLOAD new song count  : " + std::to_string(list->entries.size()) +
            " new version " + std::to_string(list->newVersion));
        for (const std::string& why : list->rejected)
            engine::Log::Warning("ALL SONG DATA DOWNLOAD: entry skipped: " + why);
        // Relies on ParseSongListReply having set aside entries without a string "song_id":
        // operator[] on a const object needs the key to exist, and get<std::string>() throws on
        // another type.
        if (storeSongInfo)
            for (const auto& entry : list->entries)
                storeSongInfo(entry["song_id"].get<std::string>(), entry);
        // The pointer leads into the local list, which dies when this lambda returns; a callback
        // that needs the entries later must copy them.
        finish(OnlineFailure::None, &*list);
    });
}

void GSHelper::RQGetAllSongData(int version, int id, std::function<void(bool)> callback) {
    RQGetSongList(version, id,
                  [callback = std::move(callback)](OnlineFailure f, const SongListReply*) {
                      if (callback) callback(f == OnlineFailure::None);
                  });
}

void GSHelper::RQGetAdsData(const std::string& gameId, const std::string& adsId,
                            std::function<void(std::optional<BannerData>)> callback) {
    auto body = GetRequestBaseData();
    body["get_banner_ads"] = true;
    body["gameId"] = gameId;
    body["adsId"] = adsId;
    GSRestAPI* api = Transport();
    if (!api) {
        if (callback) callback(std::nullopt);
        return;
    }
    api->Send(engine::Json::Dump(body), [callback = std::move(callback)](const BackendReply& r) {
        engine::Log::Info("SONG DATA DOWNLOAD : " + r.text);
        std::optional<BannerData> banner;
        // A failed reply skips the parser and leaves banner empty, so the caller gets the same
        // nullopt as for a reply without a banner.
        if (r.ok()) banner = ParseBannerReply(r.text);
        if (callback) callback(std::move(banner));
    });
}

}  // namespace brindle
