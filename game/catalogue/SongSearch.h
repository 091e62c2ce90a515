#pragma once
// SongSearch: the free-play search by song name and by singer, without accents and without
// letter case ("dem" finds "Đêm", "ĐÊM" finds "dem").
//
//   SongSearch search;
//   search.SetSource(listAllSongs);          // once per catalogue assembly
//   auto found = search.Search("em");        // the whole list
//   found = search.Search("em oi");          // narrows: only the songs "em" found
//   found = search.Search("oi");             // "oi" does not contain "em oi": the whole list
//   search.ClearLastKey();                   // the search toggles: start from the whole list
//
// A key is folded the way every Song folds its names (StringUtils::ConvertStringToUnUnicode),
// then lower-cased, and looked for as a substring. The results are the name matches in source
// order, then the singer matches that are not already there, so a song matching both is
// listed once, among the name matches.
//
// Cost: the source's folded names are lower-cased once, in SetSource; a search scans only its
// source (the whole list, or the last results when the key narrows the last one) and builds
// no string per song.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/Song.h"

namespace brindle {

class SongSearch {
public:
    // The songs a search starts from, in order (the catalogue's listAllSongs). Null entries
    // are left out. Forgets the last search.
    void SetSource(const std::vector<SongRef>& songs);

    // getListSongsByName: the songs whose name or singer contains `keyName`.
    std::vector<SongRef> Search(std::string_view keyName);

    // The next search starts from the whole list.
    void ClearLastKey() { lastSearchKey_.clear(); }
    // The accent-free key of the last search (not lower-cased); empty after ClearLastKey.
    const std::string& lastSearchKey() const { return lastSearchKey_; }
    // The results of the last search.
    std::vector<SongRef> listSongsSearched() const;
    // How many songs the last search looked at (the narrowing at work).
    size_t lastScanned() const { return lastScanned_; }
    size_t sourceSize() const { return entries_.size(); }

    // What a text is compared as: accent-free, then lower case.
    static std::string Fold(std::string_view text);

private:
    struct Entry {
        SongRef song;
        std::string name;    // Fold(songName), from the record's songNameUnicode
        std::string singer;  // Fold(singer), from singerUnicode
    };
    std::vector<Entry> entries_;
    std::vector<uint32_t> searched_;  // positions in entries_, the last results
    std::vector<uint32_t> taken_;     // per entry: the search serial that took it
    uint32_t serial_ = 0;
    std::string lastSearchKey_;
    size_t lastScanned_ = 0;
};

}  // namespace brindle
