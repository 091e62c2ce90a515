#pragma once
// BGMusic: a cursor over the melody table "bg_music_data" (groups of notes, one group per
// button click of the session's sound holder). Each step hands out the next group and wraps
// to the first after the last. The table's notes name the clips "Audio/bgnote_" + note_id.
//
// The table is {"notes": [[{"note_id": 72, "length": 0.3}, ...], ...]}; `length` is seconds.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace brindle {

struct BGMusicNote {
    int note_id = 0;
    float length = 0;  // seconds the note rings
};
using BGMusicGroup = std::vector<BGMusicNote>;

class BGMusic : public engine::Component {
public:
    static constexpr const char* RESOURCE_NAME = "bg_music_data";

    int index = 0;
    std::vector<BGMusicGroup> totalNotes;

    // Loads the table (a missing or broken one is logged; then there are no groups).
    void Start() override;
    // Parses a table's text; false with `error` set when it is not one.
    static bool ParseTable(const std::string& text, std::vector<BGMusicGroup>& out,
                           std::string& error);

    // The group at the cursor, then the cursor moves on (wrapping). Empty when there are none.
    BGMusicGroup getNextNotes();
    // Steps the cursor and reads the group's notes; it plays nothing itself. Returns them.
    BGMusicGroup playNextNote();
};

}  // namespace brindle
