/*
 * Reads the built-in song list from JSON and shares one copy across the process. LoadBuiltIn
 * fetches the resource text and FromJsonText turns it into songs and id lists. BuiltIn and
 * ReloadBuiltIn guard the shared slot with one mutex. A failed read still yields an object, with
 * no songs and loadFailed set, so callers get a list to work with instead of null.
 */
#include "game/catalogue/SongData.h"

#include <mutex>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace brindle {
namespace {

// A missing list is only a warning and gives an empty result. Refused entries are logged and the
// rest keep their order; ids are not compared with the songs themselves.
std::vector<std::string> IdList(const nlohmann::json& root, const char* key,
                                const std::string& source) {
    std::vector<std::string> ids;
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) {
        engine::Log::Warning("Song list " + source + " has no " + key + " list");
        return ids;
    }
    for (const auto& v : *it) {
        // The kind is tested first because get_ref throws on a value that is not a string.
        if (v.is_string() && engine::IsSafeId(v.get_ref<const std::string&>())) {
            ids.push_back(v.get<std::string>());
        } else {
            engine::Log::Error("Song list " + source + ": " + key + " entry refused: " +
                               engine::QuoteIdForLog(v.is_string() ? v.get<std::string>()
                                                                   : engine::Json::Dump(v)));
        }
    }
    return ids;
}

// A static local is built on first use, so this works even when called during static
// initialisation of another source file.
std::mutex& BuiltInMutex() {
    static std::mutex m;
    return m;
}
// Read and write the slot only while holding BuiltInMutex().
std::shared_ptr<const SongData>& BuiltInSlot() {
    static std::shared_ptr<const SongData> slot;
    return slot;
}
// Lists replaced by a reload: kept for whoever still refers to them.
std::vector<std::shared_ptr<const SongData>>& Retired() {
    // Touched only by ReloadBuiltIn, under the same mutex.
    static std::vector<std::shared_ptr<const SongData>> retired;
    return retired;
}

}  // namespace

// The parameter order differs from Song's constructor: the name comes first here and the id last.
void SongData::AddSong(const std::string& name, const std::string& fileName,
                       const std::string& singer, const std::string& id) {
    listSong.push_back(
        std::make_shared<Song>(id, fileName, name, singer, false, false, true, true));
}

// A linear search in catalogue order that steps over null records.
SongRef SongData::Find(std::string_view id) const {
    for (const auto& s : listSong)
        if (s && s->id == id) return s;
    return nullptr;
}

std::shared_ptr<SongData> SongData::FromJsonText(std::string_view text, const std::string& source) {
    auto data = std::make_shared<SongData>();
    auto root = engine::Json::Parse(text);
    // contains() is tested before the lookup because operator[] on a non-const object would add a
    // missing key.
    if (!root || !root->is_object() || !root->contains("songs") || !(*root)["songs"].is_array()) {
        engine::Log::Error("Song list " + source + " is not an object with a \"songs\" list");
        data->loadFailed = true;
        return data;
    }
    // Built-in songs come with a chart: that is the default of an entry.
    Song base;
    base.hasSongData = true;
    std::set<std::string, std::less<>> seen;
    for (const auto& entry : (*root)["songs"]) {
        Song s = Song::FromJson(entry, base);
        // An empty file id is accepted, since the song then uses its id as file name.
        if (!engine::IsSafeId(s.id) || (!s.fileId.empty() && !engine::IsSafeId(s.fileId))) {
            engine::Log::Error("Song list " + source + ": song refused, unsafe id " +
                               engine::QuoteIdForLog(s.id) + " / file id " +
                               engine::QuoteIdForLog(s.fileId));
            continue;
        }
        // The first song with an id wins. A song refused above has not claimed its id, so a later
        // valid one can still use it.
        if (!seen.insert(s.id).second) {
            engine::Log::Error("Song list " + source + ": song " + s.id + " listed twice");
            continue;
        }
        data->listSong.push_back(std::make_shared<Song>(std::move(s)));
    }
    data->listSongIds = IdList(*root, "listSongIds", source);
    data->listSongIdsDefaultUnlock = IdList(*root, "listSongIdsDefaultUnlock", source);
    data->listNewsSongIds = IdList(*root, "listNewsSongIds", source);
    return data;
}

std::shared_ptr<SongData> SongData::LoadBuiltIn() {
    auto text = engine::Resources::LoadText("songs");
    if (!text) {
        engine::Log::Error("Song list songs.json not found among the built-in resources");
        auto data = std::make_shared<SongData>();
        data->loadFailed = true;
        return data;
    }
    return FromJsonText(*text, "songs.json");
}

// The reference outlives the lock because a replaced list is retired, not freed. A failed load
// fills the slot too, so it is not tried again until ReloadBuiltIn.
const SongData& SongData::BuiltIn() {
    std::lock_guard lock(BuiltInMutex());
    auto& slot = BuiltInSlot();
    if (!slot) slot = LoadBuiltIn();
    return *slot;
}

// The mutex is not recursive, so nothing reached from LoadBuiltIn may call BuiltIn.
void SongData::ReloadBuiltIn() {
    std::lock_guard lock(BuiltInMutex());
    auto& slot = BuiltInSlot();
    // The old list is moved away before the slot is refilled; overwriting it could free songs
    // still referred to. Each reload therefore keeps one more list in memory.
    if (slot) Retired().push_back(std::move(slot));
    slot = LoadBuiltIn();
}

}  // namespace brindle
