/*
 * Builds Song records for online songs from two JSON shapes: the online-song list and a single
 * stored song record. LoadBuiltIn reads the resource text and passes it to Parse, which builds a
 * song per usable entry and ends in WithoutRepeats, where unsafe and repeated ids are dropped.
 * FromSongInfo handles one record on its own and does not go through that filter.
 */
#include "game/catalogue/OnlineSongs.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace brindle {

using engine::Json;

std::vector<SongRef> OnlineSongs::Parse(std::string_view text, const std::string& source) {
    std::vector<SongRef> songs;
    auto root = Json::Parse(text);
    const nlohmann::json* list = nullptr;
    if (root && root->is_object()) {
        auto it = root->find("list_songs");
        if (it != root->end() && it->is_array()) list = &*it;
    }
    if (!list) {
        engine::Log::Error("Online song list " + source +
                           " is not an object with a \"list_songs\" list");
        return songs;
    }
    // Counts from 1 and includes skipped entries, so the number in a warning is the entry's
    // position in the array.
    size_t n = 0;
    for (const auto& entry : *list) {
        ++n;
        // The object test comes first because value() throws on any other JSON kind. The null
        // default returns the raw member, leaving the check of its kind to Json::As.
        auto id = entry.is_object()
                      ? Json::As<std::string>(entry.value("youtube_id", nlohmann::json()))
                      : std::nullopt;
        if (!id || id->empty()) {
            engine::Log::Warning("Online song list " + source + ": entry " + std::to_string(n) +
                                 " has no \"youtube_id\" text; skipped");
            continue;
        }
        // The empty file id makes GetFileID() fall back to the id. The chart flag given here is
        // replaced below by has_song_data, which is false when absent.
        auto song = std::make_shared<Song>(*id, "", Json::Get(entry, "songName", ""),
                                           Json::Get(entry, "singer", ""), false, true, true, true);
        song->timeStart = Json::Get(entry, "start_time", 0.0f);
        song->timeEnd = Json::Get(entry, "end_time", 0.0f);
        song->costAds = std::max(0, Json::Get(entry, "cost", 0));  // a negative price is free
        song->hasSongData = Json::Get(entry, "has_song_data", false);
        songs.push_back(std::move(song));
    }
    return WithoutRepeats(songs, {}, "online song list " + source);
}

std::vector<SongRef> OnlineSongs::LoadBuiltIn() {
    auto text = engine::Resources::LoadText(RESOURCE);
    if (!text) {
        engine::Log::Error(std::string("Online song list ") + RESOURCE +
                           " not found among the built-in resources");
        return {};
    }
    return Parse(*text, RESOURCE);
}

// Stricter than Parse: a record without both names gives null instead of a song with empty texts.
// The id serves as file id too, and the two-track flag is always set.
SongRef OnlineSongs::FromSongInfo(const std::string& id, const nlohmann::json& info, bool unlock) {
    auto name = info.is_object() ? Json::As<std::string>(info.value("song_name", nlohmann::json()))
                                 : std::nullopt;
    auto singer = info.is_object()
                      ? Json::As<std::string>(info.value("singer_name", nlohmann::json()))
                      : std::nullopt;
    if (!name || !singer) {
        engine::Log::Warning("Song info of " + engine::QuoteIdForLog(id) +
                             " has no \"song_name\" and \"singer_name\" texts; song skipped");
        return nullptr;
    }
    return std::make_shared<Song>(id, id, *name, *singer, unlock,
                                  Json::Get(info, "is_online_song", false),
                                  Json::Get(info, "has_song_data", false), true);
}

// Keeps the first of each id and the input order. With songs a, b, a and b in taken, the result is
// one a. Null records are dropped without a warning.
std::vector<SongRef> OnlineSongs::WithoutRepeats(const std::vector<SongRef>& songs,
                                                 const std::vector<SongRef>& taken,
                                                 const std::string& source) {
    std::set<std::string, std::less<>> seen;
    for (const auto& s : taken)
        if (s) seen.insert(s->id);
    std::vector<SongRef> out;
    out.reserve(songs.size());
    for (const auto& s : songs) {
        if (!s) continue;
        // Checked before the id enters seen; from here on the id can be logged without quoting.
        if (!engine::IsSafeId(s->id)) {
            engine::Log::Warning(source + ": song id " + engine::QuoteIdForLog(s->id) +
                                 " is not a safe file name; skipped");
            continue;
        }
        // insert() tests and records in one step: second is false when the id was there already.
        if (!seen.insert(s->id).second) {
            engine::Log::Warning(source + ": song " + s->id + " is listed already; skipped");
            continue;
        }
        out.push_back(s);
    }
    return out;
}

}  // namespace brindle
