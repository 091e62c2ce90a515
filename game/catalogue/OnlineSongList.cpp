/*
 * Fetches the server's song list and answers lookups of single songs. A successful fetch turns
 * each usable entry into a parsed info, kept in last_, and a Song record, handed to the storeSongs
 * hook. Find reads last_ first and falls back to the loadSongInfo hook, so a song can be found
 * before a fetch has succeeded.
 */
#include "game/catalogue/OnlineSongList.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/catalogue/GSHelper.h"
#include "game/catalogue/SongDownload.h"

namespace brindle {

bool OnlineSongList::Fetch(std::function<void(OnlineFailure)> done) {
    if (fetching_) return false;
    GSHelper* helper = GSHelper::Instance();
    if (!helper) return false;
    // Set before the request goes out, so a reply delivered during the call still leaves the flag
    // cleared.
    fetching_ = true;
    helper->RQGetSongList(
        1, 0, [done = std::move(done)](OnlineFailure f, const SongListReply* list) {
            // Cleared before done runs, so done may start the next fetch itself.
            fetching_ = false;
            if (f == OnlineFailure::None && list) {
                std::vector<OnlineSongInfo> songs;
                std::vector<SongRef> records;
                for (const auto& entry : list->entries) {
                    auto info = ParseSongEntry(entry, nullptr);
                    if (!info) continue;
                    if (!info->downloadable)
                        engine::Log::Warning("Online song " + info->songId +
                                             " cannot be downloaded: " + info->notDownloadableWhy);
                    // The record is made before info is moved from on the next line.
                    records.push_back(info->ToSong());
                    songs.push_back(std::move(*info));
                }
                // Replaced only on success: a failed fetch leaves the earlier list in place.
                last_ = std::move(songs);
                SongDownloads::mediaBase = list->mediaBase;
                if (storeSongs) storeSongs(records);
            }
            if (done) done(f);
        });
    return true;
}

std::optional<OnlineSongInfo> OnlineSongList::Find(const std::string& songId) {
    for (const auto& s : last_)
        if (s.songId == songId) return s;
    if (!loadSongInfo) return std::nullopt;
    auto stored = loadSongInfo(songId);
    if (!stored) return std::nullopt;
    std::string why;
    auto info = ParseSongEntry(*stored, &why);
    if (!info) engine::Log::Warning("Stored song info of " + songId + " is unusable: " + why);
    // A stored record that names another song is treated as not found.
    if (info && info->songId != songId) return std::nullopt;
    return info;
}

}  // namespace brindle
