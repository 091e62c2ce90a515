#pragma once
// DataIOManager: whole values kept as files in the persistent data folder, one value per file:
// key + ".dat" ("gamedata.dat" for a value saved without a key). Values are written as one
// self-describing binary document (CBOR through engine::BinaryFile), to a temporary file that is
// renamed into place, so a write that is cut short leaves the previous value readable.
//
// Any T that nlohmann::json can convert both ways can be stored: lists of song ids, lists of
// Song records. Nothing is cached: every Load reads the file again. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/BinaryFile.h"
#include "engine/io/IdCheck.h"
#include "game/catalogue/Song.h"

namespace brindle {

class DataIOManager {
public:
    static constexpr const char* EXTENSION = ".dat";
    static constexpr const char* DEFAULT_FILE = "gamedata.dat";

    // Save files the game uses.
    static constexpr const char* LIST_ALL_SONGS_FROM_SERVER = "list_all_songs_from_server";
    static constexpr const char* LIST_NEW_SONGS_FROM_SERVER = "list_new_songs_from_server";
    static constexpr const char* LIST_SONGS_YOUTUBE = "list_songs_youtube";

    static DataIOManager& GetInstance();
    static DataIOManager& ins() { return GetInstance(); }

    // Full path of the file for `key` ("" -> gamedata.dat); none when the key is not a safe id.
    static std::optional<std::string> PathOf(std::string_view key);

    // Writes `target` as the whole content of the file of `key`. False (logged) when the key is
    // refused, the value cannot be encoded or the file cannot be written.
    template <typename T>
    bool Save(const T& target, std::string_view key = {});

    // The value stored under `key` as a T; none when the file is missing, damaged or holds a
    // value of another type. Never throws.
    template <typename T>
    std::optional<T> Load(std::string_view key = {});

    // Lists of Song records, each with every field.
    bool SaveSongs(const std::vector<SongRef>& songs, std::string_view key);
    // None when the file is missing or damaged, or anything in it is not a song record.
    std::optional<std::vector<SongRef>> LoadSongs(std::string_view key);

    // Deletes every regular file at the top of the data folder whose name ends in ".dat",
    // logging "File :: " + path for each entry it looks at. Folders, and files that merely
    // contain ".dat" in their name, are left alone.
    void DeleteAll();

private:
    DataIOManager() = default;
};

template <typename T>
bool DataIOManager::Save(const T& target, std::string_view key) {
    auto path = PathOf(key);
    if (!path) return false;
    return engine::BinaryFile::WriteValue(*path, target);
}

template <typename T>
std::optional<T> DataIOManager::Load(std::string_view key) {
    auto path = PathOf(key);
    if (!path) return std::nullopt;
    return engine::BinaryFile::ReadValue<T>(*path);
}

}  // namespace brindle
