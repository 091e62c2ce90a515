#pragma once
// SongData: the authored, ordered list of built-in songs, and the three id lists that name
// them. The order is the catalogue order: row numbers, previous/next song and the first locked
// position all follow it.
//
// The built-in list ships as the resource "songs" (assets/songs.json):
//   {"songs": [{"id": ..., "songName": ..., "singer": ..., <other Song fields>}, ...],
//    "listSongIds": [...], "listSongIdsDefaultUnlock": ["tutorial"], "listNewsSongIds": [...]}
// Song fields use the Song record's names; a built-in song has chart data unless it says not.
// Members only the build tools read (the "compose" block) are ignored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Song.h"

namespace brindle {

class SongData {
public:
    std::vector<SongRef> listSong;  // catalogue order

    // Every built-in song id, in catalogue order; the first is the default last-played song.
    std::vector<std::string> listSongIds;
    // Songs that are always unlocked.
    std::vector<std::string> listSongIdsDefaultUnlock;
    // The fallback list of "new" songs, all from listSongIds.
    std::vector<std::string> listNewsSongIds;

    // The list could not be read (missing, not JSON, no "songs" list).
    bool loadFailed = false;

    // Empties listSong.
    void ClearData() { listSong.clear(); }
    // Appends Song(id, fileName, name, singer, locked, offline, with chart data, two tracks).
    void AddSong(const std::string& name, const std::string& fileName, const std::string& singer,
                 const std::string& id);
    // The song with this id, or null.
    SongRef Find(std::string_view id) const;

    // Reads a song list text; `source` names it in log lines. Songs whose id or file id is not
    // a safe file name, and repeated ids, are left out with an error.
    static std::shared_ptr<SongData> FromJsonText(std::string_view text, const std::string& source);
    // A fresh copy of the built-in list, read from the resource "songs".
    static std::shared_ptr<SongData> LoadBuiltIn();

    // The built-in list, read once per process and shared (its records are not to be changed:
    // take a LoadBuiltIn() copy for that). ReloadBuiltIn() reads it again (tests, new assets);
    // the previous list stays alive, so references to it stay valid.
    static const SongData& BuiltIn();
    static void ReloadBuiltIn();
};

}  // namespace brindle
