/*
 * Maps keys to files in the persistent data folder and moves song lists between memory and those
 * files. SaveSongs and LoadSongs both resolve the key through PathOf first, so a refused key ends
 * the call before any file is touched.
 */
#include "game/progress/DataIOManager.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace brindle {
namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a short name;
    // "a.dat" compares from index 5 - 4 = 1.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

DataIOManager& DataIOManager::GetInstance() {
    static DataIOManager instance;
    return instance;
}

std::optional<std::string> DataIOManager::PathOf(std::string_view key) {
    // The extension is added before the check, so the check covers the final file name.
    std::string name = key.empty() ? std::string(DEFAULT_FILE) : std::string(key) + EXTENSION;
    if (!engine::IsSafeId(name)) {
        engine::Log::Errorf("DataIOManager: refused save file key {}", engine::QuoteIdForLog(key));
        return std::nullopt;
    }
    return engine::Paths::Join(engine::Paths::PersistentDataPath(), name);
}

bool DataIOManager::SaveSongs(const std::vector<SongRef>& songs, std::string_view key) {
    auto path = PathOf(key);
    if (!path) return false;
    // Starts as an explicit array: a default json value is null, and an empty list saved as null
    // would fail the is_array test in LoadSongs.
    nlohmann::json list = nlohmann::json::array();
    // Null entries are skipped, so three refs with one null are stored as two records.
    for (const auto& song : songs)
        if (song) list.push_back(song->ToJson());
    return engine::BinaryFile::Write(*path, list);
}

std::optional<std::vector<SongRef>> DataIOManager::LoadSongs(std::string_view key) {
    auto path = PathOf(key);
    if (!path) return std::nullopt;
    auto value = engine::BinaryFile::Read(*path);
    if (!value) return std::nullopt;
    if (!value->is_array()) {
        engine::Log::Warningf("DataIOManager: {} does not hold a list of songs", *path);
        return std::nullopt;
    }
    std::vector<SongRef> songs;
    songs.reserve(value->size());
    for (const auto& entry : *value) {
        // One entry that is not an object rejects the whole list, so callers never get a partial
        // one.
        if (!entry.is_object()) {
            engine::Log::Warningf("DataIOManager: {} does not hold a list of songs", *path);
            return std::nullopt;
        }
        songs.push_back(std::make_shared<Song>(Song::FromJson(entry)));
    }
    return songs;
}

void DataIOManager::DeleteAll() {
    const std::string dir = engine::Paths::PersistentDataPath();
    for (const std::string& name : engine::Files::List(dir)) {
        std::string path = engine::Paths::Join(dir, name);
        engine::Log::Info("File :: " + path);
        // Only our own save files: a name ending in ".dat" on a regular file. The folder's own
        // path (which may well contain ".dat") plays no part in the choice.
        if (EndsWith(name, EXTENSION) && engine::Files::IsFile(path)) engine::Files::Delete(path);
    }
}

}  // namespace brindle
