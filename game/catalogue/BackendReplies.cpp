/*
 * Turns reply texts into records and decides which songs can be downloaded. ParseSongListReply
 * tests each entry with ParseSongEntry but keeps the raw JSON, so a caller that wants the record
 * parses the entry again. ParseSongEntry fills the plain fields, then lets ReadCharts and
 * ReadAudio compare the listed files with names derived from the file id; the first reason they
 * return marks the song as not downloadable. AudioAddress relies on the path and url as ReadAudio
 * left them. The parsers do not call CheckReply, so the status has to be checked separately.
 */
#include "game/catalogue/BackendReplies.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"

namespace brindle {
namespace {

using engine::Json;
using nlohmann::json;

// Lower-case digits only: a checksum written with A to F is refused.
bool IsHex64(std::string_view s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsHttpAddress(std::string_view s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// No byte an address must not carry: spaces, controls, quotes.
bool IsPlainAddressPart(std::string_view s) {
    // Bytes from 0x7f up fail too, so a non-ASCII address has to arrive percent-encoded. An empty
    // text passes, which is why callers test for emptiness or a prefix themselves.
    return std::all_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '"' && c != '\\';
    });
}

// Strings are quoted by their content and other values by their JSON text, because
// get<std::string>() throws on a value that is not a string.
std::string Quote(const json& v) {
    return engine::QuoteIdForLog(v.is_string() ? v.get<std::string>() : Json::Dump(v));
}

// The chart names the level loader reads for each difficulty of a song.
std::string ChartNameFor(const std::string& fileId, std::string_view difficulty) {
    // File id "abc" gives "abc-easy", "abc" and "abc-hard"; normal has no suffix.
    if (difficulty == "easy") return fileId + "-easy";
    if (difficulty == "hard") return fileId + "-hard";
    return fileId;
}

// Fills info.charts; "" when they fit, else why not.
std::string ReadCharts(const json& entry, OnlineSongInfo& info) {
    // A song without song data needs no charts, so it passes here with an empty list. On a later
    // failure the charts already read stay in info.charts, and only the returned reason tells that
    // the set is incomplete.
    if (!info.hasSongData) return {};
    const auto it = entry.find("charts");
    if (it == entry.end() || !it->is_array()) return "no charts";
    for (const char* difficulty : {"easy", "normal", "hard"}) {
        const std::string want = ChartNameFor(info.fileId, difficulty);
        const json* found = nullptr;
        // The search runs to the end, so of two charts with the same difficulty the last one
        // counts.
        for (const auto& c : *it)
            if (c.is_object() && Json::Get(c, "difficulty", "") == difficulty) found = &c;
        if (!found) return std::string("no ") + difficulty + " chart";
        OnlineChartFile f;
        f.difficulty = difficulty;
        f.songId = Json::Get(*found, "song_id", "");
        f.size = Json::Get<uint64_t>(*found, "size", 0);
        f.sha256 = Json::Get(*found, "sha256", "");
        if (f.songId != want)
            return std::string("the ") + difficulty + " chart is named " +
                   engine::QuoteIdForLog(f.songId) + ", not " + want;
        // A chart may come without a checksum, but one that is given must be well formed.
        if (!f.sha256.empty() && !IsHex64(f.sha256))
            return std::string("the ") + difficulty + " chart has a bad checksum";
        info.charts.push_back(std::move(f));
    }
    return {};
}

// Fills info.audio, main track first; "" when the tracks fit, else why not.
std::string ReadAudio(const json& entry, OnlineSongInfo& info) {
    const auto it = entry.find("audio");
    if (it == entry.end() || !it->is_array()) return "no audio";
    std::vector<std::pair<const char*, std::string>> tracks;
    // The order here becomes the order of info.audio, so the instrumental comes first. File id
    // "abc" asks for "abc_Inst" and "abc_Voices" with vocals, or just "abc" without.
    if (info.hasVocal)
        tracks = {{"inst", info.fileId + "_Inst"}, {"voices", info.fileId + "_Voices"}};
    else
        tracks = {{"main", info.fileId}};
    for (const auto& [track, fileId] : tracks) {
        const json* found = nullptr;
        for (const auto& a : *it)
            if (a.is_object() && Json::Get(a, "track", "") == track) found = &a;
        if (!found) return std::string("no ") + track + " track";
        OnlineAudioFile f;
        f.track = track;
        f.fileId = fileId;
        f.url = Json::Get(*found, "url", "");
        f.path = Json::Get(*found, "path", "");
        f.size = Json::Get<uint64_t>(*found, "size", 0);
        f.sha256 = Json::Get(*found, "sha256", "");
        const std::string file = Json::Get(*found, "file", "");
        // The stored name must match exactly, so "abc" with vocals needs "MusicData/abc_Inst.mp3"
        // for its first track.
        if (file != "MusicData/" + fileId + ".mp3")
            return std::string("the ") + track + " track is stored as " +
                   engine::QuoteIdForLog(file) + ", not MusicData/" + fileId + ".mp3";
        // Stricter than for charts: an audio track must state both its size and its checksum.
        if (f.size == 0 || !IsHex64(f.sha256))
            return std::string("the ") + track + " track has no size or checksum";
        // The url must start with a slash and have something after it, while the path must not
        // start with one. One usable address is enough.
        const bool urlOk = f.url.size() > 1 && f.url[0] == '/' && IsPlainAddressPart(f.url);
        const bool pathOk = !f.path.empty() && f.path[0] != '/' && IsPlainAddressPart(f.path);
        if (!urlOk && !pathOk) return std::string("the ") + track + " track has no address";
        // An unusable address is emptied, so AudioAddress can choose by testing for emptiness
        // alone.
        if (!urlOk) f.url.clear();
        if (!pathOk) f.path.clear();
        info.audio.push_back(std::move(f));
    }
    return {};
}

}  // namespace

const char* OnlineFailureName(OnlineFailure f) {
    switch (f) {
        case OnlineFailure::None:
            return "ok";
        case OnlineFailure::NotConfigured:
            return "no song service is set";
        case OnlineFailure::NoNetwork:
            return "no network";
        case OnlineFailure::ServerDown:
            return "the song service does not answer";
        case OnlineFailure::ServerError:
            return "the song service failed";
        case OnlineFailure::Refused:
            return "the song service refused the request";
        case OnlineFailure::NoHandler:
            return "the song service has no such operation";
        case OnlineFailure::EmptyReply:
            return "empty reply";
        case OnlineFailure::NotJson:
            return "the reply is not JSON";
        case OnlineFailure::BadReply:
            return "the reply is not what was asked for";
        case OnlineFailure::Truncated:
            return "the download is incomplete";
        case OnlineFailure::WriteFailed:
            return "the file could not be stored";
        case OnlineFailure::UnknownSong:
            return "the song service does not have this song";
        case OnlineFailure::Cancelled:
            return "cancelled";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

OnlineFailure CheckReply(long status, std::string_view text) {
    // The order decides the answer. A 5xx status wins over any text, and the no-handler text is
    // looked for before the other statuses, so a 404 or a 200 carrying it both give NoHandler. A
    // status below 200, zero included, otherwise counts as Refused.
    if (status >= 500) return OnlineFailure::ServerError;
    if (text.find(NO_HANDLER_TEXT) != std::string_view::npos) return OnlineFailure::NoHandler;
    if (status < 200 || status >= 300) return OnlineFailure::Refused;
    if (text.empty()) return OnlineFailure::EmptyReply;
    return OnlineFailure::None;
}

bool IsChartText(std::string_view text) {
    auto root = Json::Parse(text);
    if (!root || !root->is_object()) return false;
    // One of the keys holding an array is enough, even an empty one; the tracks themselves are not
    // looked at.
    for (const char* key : {"track_1", "g1"}) {
        auto it = root->find(key);
        if (it != root->end() && it->is_array()) return true;
    }
    return false;
}

std::optional<OnlineSongInfo> ParseSongEntry(const json& entry, std::string* why) {
    // Lets each early exit set the reason and return none in one step; a null `why` drops the
    // reason.
    auto refuse = [why](std::string reason) -> std::optional<OnlineSongInfo> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (!entry.is_object()) return refuse("not an object: " + Quote(entry));
    const auto id = entry.find("song_id");
    // The tests must keep this order: the iterator is read only after the end check, and
    // get<std::string>() only after the type check.
    if (id == entry.end() || !id->is_string() || !engine::IsSafeId(id->get<std::string>()))
        return refuse("no usable song_id: " + (id == entry.end() ? "none" : Quote(*id)));
    OnlineSongInfo info;
    info.songId = id->get<std::string>();
    info.songName = Json::Get(entry, "song_name", "");
    info.singerName = Json::Get(entry, "singer_name", "");
    info.fileId = Json::Get(entry, "file_id", "");
    // Done before the safety check and the file checks below, as all of them work on the final
    // file id.
    if (info.fileId.empty()) info.fileId = info.songId;
    info.isOnlineSong = Json::Get(entry, "is_online_song", false);
    info.hasSongData = Json::Get(entry, "has_song_data", false);
    info.hasVocal = Json::Get(entry, "has_vocal", true);
    info.unlock = Json::Get(entry, "unlock", false);
    info.week = Json::Get(entry, "week", 1);
    info.speedMultipleEasy = Json::Get(entry, "speed_multiple_easy", 1.0f);
    info.speedMultiple = Json::Get(entry, "speed_multiple", 1.0f);
    info.speedMultipleHard = Json::Get(entry, "speed_multiple_hard", 1.0f);
    info.startTime = Json::Get(entry, "start_time", 0.0f);
    info.endTime = Json::Get(entry, "end_time", 0.0f);
    // A negative cost becomes 0.
    info.cost = std::max(0, Json::Get(entry, "cost", 0));
    info.lengthSeconds = Json::Get(entry, "length_seconds", 0.0);
    info.lengthSamples = Json::Get<int64_t>(entry, "length_samples", 0);
    info.sampleRate = Json::Get(entry, "sample_rate", 0);
    // The song stays listed under its own id, which has already passed the same check. Returning
    // here leaves charts and audio empty and downloadable false, so no file name is built from the
    // refused id.
    if (!engine::IsSafeId(info.fileId)) {
        info.notDownloadableWhy = "unsafe file_id " + engine::QuoteIdForLog(info.fileId);
        info.fileId = info.songId;
        return info;
    }
    std::string problem = ReadCharts(entry, info);
    if (problem.empty()) problem = ReadAudio(entry, info);
    // Tested last and only when nothing else failed, so the first reason found is the one kept.
    if (problem.empty() && (info.lengthSamples <= 0 || info.sampleRate <= 0))
        problem = "no decoded length";
    info.downloadable = problem.empty();
    info.notDownloadableWhy = std::move(problem);
    return info;
}

SongRef OnlineSongInfo::ToSong() const {
    // The file id is passed on only when it differs from the song id; an equal one becomes an
    // empty string.
    auto s = std::make_shared<Song>(songId, fileId == songId ? "" : fileId, songName, singerName,
                                    unlock, isOnlineSong, hasSongData, hasVocal);
    s->speedMultipleEasy = speedMultipleEasy;
    s->speedMultiple = speedMultiple;
    s->speedMultipleHard = speedMultipleHard;
    s->week = week;
    s->timeStart = startTime;
    s->timeEnd = endTime;
    s->costAds = cost;
    return s;
}

std::optional<SongListReply> ParseSongListReply(std::string_view text) {
    auto root = Json::Parse(text);
    if (!root || !root->is_object()) return std::nullopt;
    SongListReply out;
    out.newVersion = Json::Get<int64_t>(*root, "new_version", 0);
    const std::string media = Json::Get(*root, "media_base", "");
    // A media base that fails either test stays empty, and AudioAddress then falls back to the
    // service address.
    if (IsHttpAddress(media) && IsPlainAddressPart(media)) out.mediaBase = media;
    if (auto it = root->find("list_songs"); it != root->end() && it->is_array()) {
        for (auto& entry : *it) {
            std::string why;
            // The entry is moved only after it has been parsed. A song that is not downloadable
            // still lands in entries, because ParseSongEntry returns a record for it; only a
            // refused entry gives a line in rejected.
            if (ParseSongEntry(entry, &why))
                out.entries.push_back(std::move(entry));
            else
                out.rejected.push_back(std::move(why));
        }
    }
    if (auto it = root->find("list_ids"); it != root->end() && it->is_array()) {
        for (const auto& group : *it) {
            // Groups that are not objects are skipped, while an object without a "list_id" array
            // is kept with an empty list.
            if (!group.is_object()) continue;
            SongListReply::Ids ids;
            ids.id = Json::Get<int64_t>(group, "id", 0);
            if (auto l = group.find("list_id"); l != group.end() && l->is_array())
                for (const auto& v : *l)
                    if (v.is_string()) ids.listId.push_back(v.get<std::string>());
            out.listIds.push_back(std::move(ids));
        }
    }
    return out;
}

std::optional<BannerData> ParseBannerReply(std::string_view text) {
    if (text == "{}") return std::nullopt;
    auto root = Json::Parse(text);
    // The empty() test also catches an empty object written with spaces, which the exact
    // comparison above lets through.
    if (!root || !root->is_object() || root->empty()) return std::nullopt;
    BannerData b;
    b.url = Json::Get(*root, "url", "");
    b.imageUrl = Json::Get(*root, "imageUrl", "");
    b.text = Json::Get(*root, "text", "");
    return b;
}

std::string AudioAddress(const OnlineAudioFile& file, std::string_view mediaBase,
                         std::string_view serviceBase) {
    // Strips every slash at the seam and puts back one, so "base//" and "/song.mp3" give
    // "base/song.mp3".
    auto join = [](std::string_view base, std::string_view rest) {
        while (!base.empty() && base.back() == '/') base.remove_suffix(1);
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        return std::string(base) + "/" + std::string(rest);
    };
    // The media base is used only when the file has a path; with just a url, the file comes from
    // the service even if a media base is set.
    if (!mediaBase.empty() && !file.path.empty() && IsHttpAddress(mediaBase))
        return join(mediaBase, file.path);
    if (!serviceBase.empty() && !file.url.empty() && IsHttpAddress(serviceBase))
        return join(serviceBase, file.url);
    return {};
}

}  // namespace brindle
