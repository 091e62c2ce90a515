/*
 * Loads one song's chart, falling back to the built-in copy when the downloaded one does not load.
 * The constructor tries the download first; if LoadFromText refuses it, the file is moved aside,
 * the object is reset and the built-in text goes through LoadFromText as well. loadFailed
 * therefore tells the outcome of the last attempt. ParseChartJson gives the JSON tree with short
 * keys already in their long form.
 */
#include "game/session/chart/LevelData.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "game/session/chart/LevelDataReader.h"

namespace brindle {
namespace {

using nlohmann::json;

// Short keys and their long forms. Charts written by the authoring tool use the short ones to
// keep downloads small.
constexpr std::pair<std::string_view, std::string_view> kShortKeys[] = {
    {"a1", "singer"},     {"b1", "start_time"},  {"c1", "min_length"},
    {"d1", "max_length"}, {"e1", "num_note"},    {"f1", "mustHitSection"},
    {"g1", "track_1"},    {"h1", "note_id"},     {"i1", "sub_size_y"},
    {"k1", "size_y"},     {"l1", "extra_notes"}, {"n1", "length"},
    {"o1", "notes"},      {"p1", "num"},
};

// Short keys become long ones as they are read; values are never touched.
void RenameShortKey(std::string& k) {
    // A cheap test before the table search, as every short key is two characters ending in '1'.
    // "o1" becomes "notes", while an unknown "z1" comes back with size 2 and is left alone; this
    // holds as long as no long form has two characters.
    if (k.size() == 2 && k[1] == '1') {
        std::string_view full = LevelData::LongKey(k);
        if (full.size() != 2) k.assign(full);
    }
}

}  // namespace

// Returns a view into the table, or the key itself when it is not listed, so the result must not
// outlive the text behind key.
std::string_view LevelData::LongKey(std::string_view key) {
    for (const auto& [shortKey, longKey] : kShortKeys)
        if (key == shortKey) return longKey;
    return key;
}

std::optional<json> LevelData::ParseChartJson(std::string_view text) {
    return engine::Json::Parse(text, &RenameShortKey);
}

LevelData::LevelData(std::string songID_, const std::string& fileName) {
    songID = std::move(songID_);
    engine::Log::Info("Load file name " + fileName);
    // Tested before the name becomes part of a path, since the code below reads, deletes and
    // renames files built from it.
    if (!engine::IsSafeId(fileName)) {
        engine::Log::Error("Chart name refused: " + engine::QuoteIdForLog(fileName));
        loadFailed = true;
        return;
    }
    const std::string downloaded =
        engine::Paths::Join(engine::Paths::PersistentDataPath(), fileName + ".json");
    if (engine::Files::IsFile(downloaded)) {
        // A read error is logged by the reader; the empty text then fails to parse.
        std::string text = engine::Files::ReadText(downloaded).value_or(std::string());
        if (LoadFromText(text, fileName)) return;
        // A broken download must not make the song unplayable: keep it aside for a later
        // download to replace, and play the built-in chart.
        const std::string aside = downloaded + ".broken";
        // An earlier set-aside copy is removed first, because on some platforms rename fails when
        // the target exists.
        engine::Files::Delete(aside);
        // Once renamed, the file no longer passes the IsFile test, so the next load goes straight
        // to the built-in chart until a new download arrives. If the rename fails, only the
        // message differs.
        if (std::rename(downloaded.c_str(), aside.c_str()) == 0)
            engine::Log::Warningf(
                "Chart {}: the downloaded copy does not load; kept as {}, "
                "playing the built-in chart",
                fileName, aside);
        else
            engine::Log::Warningf(
                "Chart {}: the downloaded copy does not load; playing the "
                "built-in chart",
                fileName);
        // The reset clears whatever the failed read left in this object, and would clear songID
        // with it, so the id is moved out first and put back after.
        std::string id = std::move(songID);
        *this = LevelData();
        songID = std::move(id);
    }
    // Reached when there was no download or it did not load.
    std::optional<std::string> text = engine::Resources::LoadText("Level/" + fileName);
    if (!text) {
        engine::Log::Error("Chart " + fileName +
                           " not found in the downloads or the built-in charts");
        loadFailed = true;
        return;
    }
    LoadFromText(*text, fileName);
}

bool LevelData::LoadFromText(std::string_view text, const std::string& fileName) {
    using Status = ChartReadResult::Status;
    loadFailed = false;
    // The reader fills this object directly, so after a failure its contents may be incomplete;
    // check the result or loadFailed before using them.
    ChartReadResult r = ReadChartText(text, *this);
    switch (r.status) {
        case Status::Ok:
            break;
        case Status::NotJson:
            engine::Log::Error("Chart " + fileName + " is not valid JSON");
            break;
        case Status::NotObject:
            engine::Log::Error("Chart " + fileName + " is not a JSON object");
            break;
        case Status::NoTrack:
            engine::Log::Error("Chart " + fileName + " has no track_1 list");
            break;
    }
    loadFailed = r.status != Status::Ok;
    // Neither these values nor the dropped parts below fail the chart; only the status decides.
    if (r.notNumbers)
        engine::Log::Warningf("Chart {}: {} values written as text that is not a number read as 0",
                              fileName, r.notNumbers);
    if (r.droppedGroups || r.droppedRows || r.droppedSegments)
        engine::Log::Warningf(
            "Chart {}: dropped {} note groups without notes, {} empty rows and {} empty segments",
            fileName, r.droppedGroups, r.droppedRows, r.droppedSegments);
    return !loadFailed;
}

// Counts rows, not notes: a row counts once however many notes it holds.
size_t LevelData::RowCount() const {
    size_t n = 0;
    for (const auto& s : listSegments) n += s.listNotes.size();
    return n;
}

}  // namespace brindle
