#pragma once
// LevelData: one chart, the timed note data of a song at one difficulty.
//
// A chart file is JSON: song-wide values plus `track_1`, a list of segments; each segment's
// `notes` is a list of rows, a row a list of note groups that start together, and a group
// holds the sub-notes its tile sings. Keys may be written in their two-character short form
// ("h1" for "note_id"); they are renamed to the long form while parsing, keys only.
//
// A chart is looked up as "<fileName>.json" in the persistent data folder (downloaded charts)
// and then as the built-in resource "Level/<fileName>".
//
// What the sequencer may rely on after loading: every segment holds at least one row, every
// row at least one group and every group at least one sub-note in `notes`. Empty rows, groups
// without sub-notes and segments left without rows are dropped with a warning.
//
// A chart that cannot be found, is not JSON or has no `track_1` list has no segments and
// `loadFailed` set, so the session can tell the player and leave instead of waiting forever.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/session/chart/MusicNoteData.h"

namespace brindle {

// One note group: becomes one tile in lane note_id mod 4.
struct NoteGroup {
    int num = 0;
    int note_id = 0;                   // lane (mod 4) and the singer's animation index
    bool mustHitSection = false;       // true: the player's turn; false: the opponent's
    float length = 0;                  // seconds
    float size_y = 0;                  // stored only; tile height comes from length
    float start_time = 0;              // seconds of chart time at which the row is due
    float speed = 0;                   // the segment's speed (one written on the group is ignored)
    std::vector<MusicNoteData> notes;  // at least one
    std::vector<MusicNoteData> extra_notes;  // may be empty
};

// The groups that start together; handed out whole, timed by its first group.
using NoteRow = std::vector<NoteGroup>;

struct SegmentData {
    int startTime = 0;           // stored only
    int endTime = 0;             // stored only
    int offsetTime = 0;          // stored only
    float speed = 0;             // copied into every group
    nlohmann::json segmentName;  // as written
    std::vector<NoteRow> listNotes;
};

class LevelData {
public:
    std::vector<SegmentData> listSegments;
    int maxLength = 0;      // stored only
    float offsetSpeed = 0;  // world units per second added to the default tile speed
    int minLength = 0;      // stored only
    int numNote = 0;        // tiles the session spawns before it stops
    // Score thresholds of one, two and three stars; GameConfig's when the chart names none.
    int scoreStar1 = 0, scoreStar2 = 0, scoreStar3 = 0;
    // floor(GameConfig's star ratios x numNote).
    int numberNoteStar1 = 0, numberNoteStar2 = 0, numberNoteStar3 = 0;
    int bpm = 0;
    std::string songName;
    std::string singer;
    std::string songID;
    // The chart could not be read: missing, not JSON, no track list, or an unsafe name.
    bool loadFailed = false;

    // An empty chart (no segments, every number 0), for songs that have none.
    LevelData() = default;
    // Loads the chart named `fileName` for the song `songID`.
    LevelData(std::string songID, const std::string& fileName);

    // Builds the chart from its text; `fileName` names it in log lines. False (and loadFailed)
    // when the text is not a chart.
    bool LoadFromText(std::string_view text, const std::string& fileName);

    // Number of rows over all segments.
    size_t RowCount() const;

    // The parsed text with every short key renamed to its long form, or none when it is not
    // JSON (also nested too deeply). Values are never changed.
    static std::optional<nlohmann::json> ParseChartJson(std::string_view text);
    // The long form of a short key, or the key itself.
    static std::string_view LongKey(std::string_view key);
};

}  // namespace brindle
