#pragma once
// OnlineSongs: songs that are not built in — the online-song list and the song records the
// backend's full song list leaves in the player's store.
//
// The online-song list (the built-in resource "list_songs_youtube", the same shape as the
// backend would send):
//   {"list_songs": [{"youtube_id": "brindle-o01", "songName": "...", "singer": "...",
//                    "start_time": 12.5, "end_time": 190, "cost": 1, "has_song_data": true}]}
// Each entry becomes Song(youtube_id, fileID "", songName, singer, locked, online, with chart,
// two tracks) with its play window, its ad cost and has_song_data (false when absent).
//
// A stored song record ("song_info_" + id):
//   {"song_name": "...", "singer_name": "...", "is_online_song": true, "has_song_data": false}
//
// Outside data is checked as it is read: an entry that is not an object, whose id is missing
// or not a safe file name (online ids become chart and audio file names), or that repeats an
// id already listed, is skipped with a warning; a value of the wrong kind falls back to its
// default. Nothing here throws.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalogue/Song.h"

namespace brindle {

class OnlineSongs {
public:
    static constexpr const char* RESOURCE = "list_songs_youtube";

    // The songs of an online-song list text, in array order. `source` names the text in log
    // lines. A text that is not such an object gives no songs (logged as an error); bad
    // entries are skipped and the others kept.
    static std::vector<SongRef> Parse(std::string_view text, const std::string& source);
    // The built-in default list (resource RESOURCE); none found is logged as an error.
    static std::vector<SongRef> LoadBuiltIn();

    // A song of the backend's list from its stored record. None (with a warning naming the id)
    // when the record is not an object or its names are not texts. `unlock` is the record's
    // unlock flag (the stored unlock of the id).
    static SongRef FromSongInfo(const std::string& id, const nlohmann::json& info, bool unlock);

    // `songs` without the records whose id is unsafe or repeats an earlier one (or one in
    // `taken`); each dropped one is logged as a warning naming `source`.
    static std::vector<SongRef> WithoutRepeats(const std::vector<SongRef>& songs,
                                               const std::vector<SongRef>& taken,
                                               const std::string& source);
};

}  // namespace brindle
