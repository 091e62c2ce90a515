#include "game/session/LevelData.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"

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
    bool start_object(std::size_t n) {
        return ++depth_ <= engine::MAX_JSON_DEPTH && dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        if (k.size() == 2 && k[1] == '1') {
            std::string_view full = LevelData::LongKey(k);
            if (full.size() != 2) k.assign(full);
        }
        return dom_.key(k);
    }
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
    bool Failed() const { return failed_ || dom_.is_errored(); }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool failed_ = false;
};

template <typename T>
T As(const json& v, T def = T{}) {
    auto r = engine::Json::As<T>(v);
    return r ? *r : def;
}

// Charts from older tools wrote flags as 0/1.
bool AsFlag(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    return false;
}

// Keys are compared once per member while walking an object, instead of one lookup per field.
MusicNoteData ReadSubNote(const json& o, bool extra) {
    MusicNoteData n;
    if (!o.is_object()) return n;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "note_id")
            n.id = As<int>(v);
        else if (k == "vol")
            n.vol = As<float>(v);
        else if (k == "start_time")
            n.startTime = As<float>(v);
        else if (k == "length")
            n.noteLength = As<float>(v);
        else if (k == "sub_size_y")
            n.sizeY = As<float>(v);
        else if (extra && k == "offset_time")
            n.offsetTime = As<int>(v);
    }
    return n;
}

void ReadSubNotes(const json& list, bool extra, std::vector<MusicNoteData>& out) {
    if (!list.is_array()) return;
    out.reserve(list.size());
    for (const auto& e : list) out.push_back(ReadSubNote(e, extra));
}

NoteGroup ReadGroup(const json& o, float segmentSpeed) {
    NoteGroup g;
    g.speed = segmentSpeed;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "notes")
            ReadSubNotes(v, false, g.notes);
        else if (k == "extra_notes")
            ReadSubNotes(v, true, g.extra_notes);
        else if (k == "num")
            g.num = As<int>(v);
        else if (k == "note_id")
            g.note_id = As<int>(v);
        else if (k == "mustHitSection")
            g.mustHitSection = AsFlag(v);
        else if (k == "length")
            g.length = As<float>(v);
        else if (k == "size_y")
            g.size_y = As<float>(v);
        else if (k == "start_time")
            g.start_time = As<float>(v);
    }
    return g;
}

struct Dropped {
    int rows = 0, groups = 0, segments = 0;
};

SegmentData ReadSegment(const json& o, Dropped& dropped) {
    SegmentData s;
    if (!o.is_object()) return s;
    s.startTime = engine::Json::Get(o, "start_time", 0);
    s.endTime = engine::Json::Get(o, "end_time", 0);
    s.speed = engine::Json::Get(o, "speed", 0.0f);
    s.offsetTime = engine::Json::Get(o, "offset_time", 0);
    if (auto it = o.find("segment_name"); it != o.end()) s.segmentName = *it;
    auto rows = o.find("notes");
    if (rows == o.end() || !rows->is_array()) return s;
    s.listNotes.reserve(rows->size());
    for (const auto& r : *rows) {
        NoteRow row;
        if (r.is_array()) {
            row.reserve(r.size());
            for (const auto& g : r) {
                if (!g.is_object()) {
                    ++dropped.groups;
                    continue;
                }
                NoteGroup group = ReadGroup(g, s.speed);
                if (group.notes.empty()) {
                    ++dropped.groups;  // the sequencer times a row by its first sub-note
                    continue;
                }
                row.push_back(std::move(group));
            }
        }
        if (row.empty()) {
            ++dropped.rows;
            continue;
        }
        s.listNotes.push_back(std::move(row));
    }
    return s;
}

}  // namespace

std::string_view LevelData::LongKey(std::string_view key) {
    for (const auto& [shortKey, longKey] : kShortKeys)
        if (key == shortKey) return longKey;
    return key;
}

std::optional<json> LevelData::ParseChartJson(std::string_view text) {
    try {
        json result;
        ChartSax sax(result);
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
    if (!engine::IsSafeId(fileName)) {
        engine::Log::Error("Chart name refused: " + engine::QuoteIdForLog(fileName));
        loadFailed = true;
        return;
    }
    std::optional<std::string> text;
    const std::string downloaded =
        engine::Paths::Join(engine::Paths::PersistentDataPath(), fileName + ".json");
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
    LoadFromText(*text, fileName);
}

bool LevelData::LoadFromText(std::string_view text, const std::string& fileName) {
    listSegments.clear();
    loadFailed = false;
    try {
        auto root = ParseChartJson(text);
        if (!root) {
            engine::Log::Error("Chart " + fileName + " is not valid JSON");
            loadFailed = true;
            return false;
        }
        if (!root->is_object()) {
            engine::Log::Error("Chart " + fileName + " is not a JSON object");
            loadFailed = true;
            return false;
        }
        ReadSongValues(*root);
        auto track = root->find("track_1");
        if (track == root->end() || !track->is_array()) {
            engine::Log::Error("Chart " + fileName + " has no track_1 list");
            loadFailed = true;
            return false;
        }
        Dropped dropped;
        listSegments.reserve(track->size());
        for (const auto& seg : *track) {
            SegmentData s = ReadSegment(seg, dropped);
            if (s.listNotes.empty()) {
                ++dropped.segments;
                continue;
            }
            listSegments.push_back(std::move(s));
        }
        if (dropped.rows || dropped.groups || dropped.segments)
            engine::Log::Warningf(
                "Chart {}: dropped {} note groups without notes, {} empty rows and {} empty "
                "segments",
                fileName, dropped.groups, dropped.rows, dropped.segments);
    } catch (const std::exception& e) {
        // Allocation failures and the like: keep what was filled so far.
        engine::Log::Error("Chart " + fileName + ": " + e.what());
    }
    return !loadFailed;
}

void LevelData::ReadSongValues(const json& root) {
    using engine::Json;
    minLength = Json::Get(root, "min_length", 0);
    maxLength = Json::Get(root, "max_length", 0);
    songName = Json::Get(root, "songName", std::string());
    singer = Json::Get(root, "singer", std::string());
    numNote = Json::Get(root, "num_note", 0);
    bpm = Json::Get(root, "bpm", 0);
    offsetSpeed = Json::Get(root, "speed_offset", 0.0f);
    if (root.contains("score_star_1")) {
        scoreStar1 = Json::Get(root, "score_star_1", 0);
        scoreStar2 = Json::Get(root, "score_star_2", 0);
        scoreStar3 = Json::Get(root, "score_star_3", 0);
    } else {
        scoreStar1 = SCORE_STAR_1;
        scoreStar2 = SCORE_STAR_2;
        scoreStar3 = SCORE_STAR_3;
    }
    auto stars = [&](float ratio) {
        return static_cast<int>(std::floor(ratio * static_cast<float>(numNote)));
    };
    numberNoteStar1 = stars(NUMBER_NOTE_STAR_1_RATIO);
    numberNoteStar2 = stars(NUMBER_NOTE_STAR_2_RATIO);
    numberNoteStar3 = stars(NUMBER_NOTE_STAR_3_RATIO);
}

size_t LevelData::RowCount() const {
    size_t n = 0;
    for (const auto& s : listSegments) n += s.listNotes.size();
    return n;
}

}  // namespace brindle
