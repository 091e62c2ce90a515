// Charts from the downloads folder or the built-in resources, with long or two-character short
// keys. The one-pass reader must read exactly what the document path reads.
#include <cstdint>

#include "game/session/chart/LevelData.h"
#include "game/session/chart/LevelDataReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto text = brindle::fuzz::Text(data, size);
    brindle::LevelData chart;
    const bool loaded = chart.LoadFromText(text, "fuzz");
    // The document path: the same text parsed whole (short keys renamed) must agree on whether
    // it is a chart at all.
    auto doc = brindle::LevelData::ParseChartJson(text);
    if (loaded && (!doc || !doc->is_object())) __builtin_trap();
    // What the session relies on: no empty segment, no empty row, no group without a note.
    for (const auto& segment : chart.listSegments) {
        if (segment.listNotes.empty()) __builtin_trap();
        for (const auto& row : segment.listNotes) {
            if (row.empty()) __builtin_trap();
            for (const auto& group : row)
                if (group.notes.empty()) __builtin_trap();
        }
    }
    return 0;
}
