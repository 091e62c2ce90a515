/*
 * Loads one song's chart and reports whether it can be played. The constructor checks the file
 * name, takes the text from the downloads or else from the built-in charts, and hands it to
 * LoadFromText, which lets ReadChartText fill this object and turns its status into a log line and
 * loadFailed. ParseChartJson builds the JSON tree from chart text, with ChartSax renaming short
 * keys on the way.
 */
#include "game/session/LevelData.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "game/session/LevelDataReader.h"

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

// Builds the value like the plain parser does, renaming short keys as they are read and
// stopping once nesting passes MAX_JSON_DEPTH. A key repeated in one object keeps its last
// value, whichever of its two forms came last.
class ChartSax {
public:
    // The false turns the parser's exceptions off, so errors are kept as state for Failed to read.
    // The tree is built straight into root, which must outlive this object.
    explicit ChartSax(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    // depth_ counts the objects and arrays open now. It is raised before the test, so nesting of
    // exactly MAX_JSON_DEPTH passes and one level more returns false, which ends the parse before
    // dom_ sees that level.
    bool start_object(std::size_t n) {
        return ++depth_ <= engine::MAX_JSON_DEPTH && dom_.start_object(n);
    }
    // Every short key is two characters ending in '1', so other keys skip the table. "g1" becomes
    // "track_1"; an unknown "z1" comes back still two long and stays. No long form has two
    // characters, which is what makes the size test work. A short key of another shape would need
    // this condition changed too.
    bool key(json::string_t& k) {
        if (k.size() == 2 && k[1] == '1') {
            std::string_view full = LevelData::LongKey(k);
            if (full.size() != 2) k.assign(full);
        }
        return dom_.key(k);
    }
    // Lowered again so that siblings do not add up: [[1],[2]] reaches depth 2, not 3.
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        return ++depth_ <= engine::MAX_JSON_DEPTH && dom_.start_array(n);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
        failed_ = true;
        return dom_.parse_error(pos, token, ex);
    }
    // A stop for depth sets neither flag; it shows only as a false result from sax_parse, so the
    // caller tests both.
    bool Failed() const { return failed_ || dom_.is_errored(); }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool failed_ = false;
};

}  // namespace

// A key not in the table, long forms included, is returned as it came. That view points into the
// caller's text and is valid only as long as it.
std::string_view LevelData::LongKey(std::string_view key) {
    for (const auto& [shortKey, longKey] : kShortKeys)
        if (key == shortKey) return longKey;
    return key;
}

std::optional<json> LevelData::ParseChartJson(std::string_view text) {
    try {
        json result;
        ChartSax sax(result);
        // The last argument makes the parse strict: text left after the value, as in "{} x", is an
        // error.
        bool ok = json::sax_parse(text, &sax, json::input_format_t::json, true);
        if (!ok || sax.Failed()) return std::nullopt;
        return result;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LevelData::LevelData(std::string songID_, const std::string& fileName) {
    songID = std::move(songID_);
    engine::Log::Info("Load file name " + fileName);
    // Tested before the name is used to build a path or a resource name.
    if (!engine::IsSafeId(fileName)) {
        engine::Log::Error("Chart name refused: " + engine::QuoteIdForLog(fileName));
        loadFailed = true;
        return;
    }
    std::optional<std::string> text;
    const std::string downloaded =
        engine::Paths::Join(engine::Paths::PersistentDataPath(), fileName + ".json");
    // A downloaded chart goes before the built-in one, which is looked up only when no such file
    // exists.
    if (engine::Files::IsFile(downloaded)) {
        // A read error is logged by the reader; the empty text then fails to parse below.
        text = engine::Files::ReadText(downloaded).value_or(std::string());
    } else {
        text = engine::Resources::LoadText("Level/" + fileName);
    }
    if (!text) {
        engine::Log::Error("Chart " + fileName +
                           " not found in the downloads or the built-in charts");
        loadFailed = true;
        return;
    }
    // The result can be ignored, since LoadFromText records it in loadFailed.
    LoadFromText(*text, fileName);
}

// Usable on its own with text already in memory; fileName serves only the log lines here.
bool LevelData::LoadFromText(std::string_view text, const std::string& fileName) {
    using Status = ChartReadResult::Status;
    loadFailed = false;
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
    // Dropped parts are a warning and do not fail the chart: loadFailed depends on the status
    // alone.
    if (r.droppedGroups || r.droppedRows || r.droppedSegments)
        engine::Log::Warningf(
            "Chart {}: dropped {} note groups without notes, {} empty rows and {} empty segments",
            fileName, r.droppedGroups, r.droppedRows, r.droppedSegments);
    return !loadFailed;
}

// Adds up the rows of all segments: segments of 4 and 2 rows give 6, and no segments give 0.
size_t LevelData::RowCount() const {
    size_t n = 0;
    for (const auto& s : listSegments) n += s.listNotes.size();
    return n;
}

}  // namespace brindle
