#pragma once
// Builds a LevelData straight from chart text, in one pass of the JSON reader without making
// a document first: a 5,000-note chart loads faster than the text alone parses into a
// document. It reads exactly what parsing the text (short keys renamed) and then reading the
// document would: the same defaults for absent keys and for values of the wrong kind, and a
// key repeated in one object keeps its last value. A group's `length` and `start_time` and a
// segment's `speed` (which its groups carry) are numbers also when written as text ("1.25").
#include <string_view>

#include "game/session/chart/LevelData.h"

namespace brindle {

struct ChartReadResult {
    enum class Status {
        Ok,
        NotJson,    // not one JSON value, or nested deeper than MAX_JSON_DEPTH
        NotObject,  // valid JSON but not an object at the root
        NoTrack,    // an object without a `track_1` list
    };
    Status status = Status::Ok;
    int droppedGroups = 0;    // groups that were not objects or held no sub-notes
    int droppedRows = 0;      // rows that were not lists or kept no groups
    int droppedSegments = 0;  // segments that were not objects or kept no rows
    int notNumbers = 0;       // times, lengths and speeds written as text that is no number
};

// Fills every chart value of `out` (not songID, not loadFailed). On NotJson and NotObject the
// values are the empty chart's; on NoTrack the song-wide values are read and there are no
// segments.
ChartReadResult ReadChartText(std::string_view text, LevelData& out);

}  // namespace brindle
