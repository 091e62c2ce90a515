/*
 * Streams chart text through the JSON library's event parser and fills a LevelData as the events
 * arrive, without building a document. ChartBuilder keeps a stack with one frame per open object
 * or list. A key event sets `key_`, a plain value goes to the field function of the innermost
 * frame, and a closing bracket moves the finished sub-note, group, row or segment into its parent,
 * or drops and counts it when it is empty. ReadChartText resets the output, runs the parse,
 * derives the star values once every song-wide number is known, and turns the outcome into a
 * status.
 */
#include "game/session/chart/LevelDataReader.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Json.h"
#include "game/progress/GameConfig.h"
#include "game/progress/RemoteValues.h"

namespace brindle {
namespace {

using nlohmann::json;

// Every key the reader acts on, long forms; short forms map to the same ids.
enum class Key : uint8_t {
    Other,
    singer,
    start_time,
    min_length,
    max_length,
    num_note,
    mustHitSection,
    track_1,
    note_id,
    sub_size_y,
    size_y,
    extra_notes,
    length,
    notes,
    num,
    songName,
    bpm,
    speed_offset,
    score_star_1,
    score_star_2,
    score_star_3,
    end_time,
    speed,
    offset_time,
    segment_name,
    vol,
};

// Long forms only, since KeyOf expands short keys before it searches here. A Key without an entry
// in this table can't be returned, so its values would be ignored like those of an unknown key.
constexpr std::pair<std::string_view, Key> kKeys[] = {
    {"singer", Key::singer},
    {"start_time", Key::start_time},
    {"min_length", Key::min_length},
    {"max_length", Key::max_length},
    {"num_note", Key::num_note},
    {"mustHitSection", Key::mustHitSection},
    {"track_1", Key::track_1},
    {"note_id", Key::note_id},
    {"sub_size_y", Key::sub_size_y},
    {"size_y", Key::size_y},
    {"extra_notes", Key::extra_notes},
    {"length", Key::length},
    {"notes", Key::notes},
    {"num", Key::num},
    {"songName", Key::songName},
    {"bpm", Key::bpm},
    {"speed_offset", Key::speed_offset},
    {"score_star_1", Key::score_star_1},
    {"score_star_2", Key::score_star_2},
    {"score_star_3", Key::score_star_3},
    {"end_time", Key::end_time},
    {"speed", Key::speed},
    {"offset_time", Key::offset_time},
    {"segment_name", Key::segment_name},
    {"vol", Key::vol},
};

// Expands the key first and compares afterwards, so "h1" becomes "note_id" and gives Key::note_id,
// the same id as the long spelling. Unknown keys give Other, which every field function ignores.
Key KeyOf(std::string_view k) {
    std::string_view full = LevelData::LongKey(k);
    for (const auto& [name, id] : kKeys)
        if (full == name) return id;
    return Key::Other;
}

// A value that can't be read as T becomes T's default (0 or an empty string) instead of ending the
// parse. The field functions rely on this when they are handed a null in place of a list or
// object.
template <typename T>
T As(const json& v) {
    auto r = engine::Json::As<T>(v);
    return r ? std::move(*r) : T{};
}

// A group's times, lengths and speed are read as numbers however they are written: charts from
// some tools write them as text ("1.25"). Text that is no number reads 0 and is counted.
float AsNumber(const json& v, int& notNumbers) {
    if (!v.is_string()) return As<float>(v);
    if (auto f = RemoteValues::ParseFloat(v.get_ref<const std::string&>())) return *f;
    ++notNumbers;
    return 0;
}

// Charts from older tools wrote flags as 0/1.
bool AsFlag(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    // Null, text, lists and objects all read as false. Unlike AsNumber, text is not parsed here,
    // so the string "1" is false while the number 1 is true.
    return false;
}

// The chart's shape, one frame per open object or list. A value of the wrong kind where a
// list or object belongs is read as its default and its contents skipped, as a document
// reader would.
class ChartBuilder {
public:
    // Keeps a reference to `d`, which must outlive the builder. A well-formed chart opens eight
    // frames at its deepest (root, track, segment, rows, row, group, sub-note list, sub-note), so
    // the reserve spares the stack from growing.
    explicit ChartBuilder(LevelData& d) : d_(d) { stack_.reserve(16); }

    // Every event handler first asks whether a segment_name is being captured. If so, the event
    // belongs to that nested document and must not reach the frames, whose `key_` still refers to
    // the segment.
    bool null() { return capture_ ? capture_->null() : Scalar(json()); }
    bool boolean(bool v) { return capture_ ? capture_->boolean(v) : Scalar(json(v)); }
    bool number_integer(json::number_integer_t v) {
        return capture_ ? capture_->number_integer(v) : Scalar(json(v));
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return capture_ ? capture_->number_unsigned(v) : Scalar(json(v));
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return capture_ ? capture_->number_float(v, s) : Scalar(json(v));
    }
    bool string(json::string_t& v) {
        return capture_ ? capture_->string(v) : Scalar(json(std::move(v)));
    }
    // The parser's interface requires this handler, though JSON text has no binary values.
    bool binary(json::binary_t& v) { return capture_ ? capture_->binary(v) : Scalar(json()); }
    bool key(json::string_t& k) {
        if (capture_) {
            std::string_view full = LevelData::LongKey(k);
            // LongKey returns its argument when there is nothing to rename. A short key has two
            // characters and the names in kKeys at least three, so a different length means the
            // key was renamed.
            if (full.size() != k.size()) k.assign(full);
            return capture_->key(k);
        }
        // One `key_` serves all levels. A nested object overwrites it, but its parent receives a
        // new key event before its next value, so the old key never has to be restored.
        key_ = KeyOf(k);
        return true;
    }
    bool start_object(std::size_t n) { return Open(true, n); }
    bool start_array(std::size_t n) { return Open(false, n); }
    bool end_object() { return Close(true); }
    bool end_array() { return Close(false); }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception&) {
        // Returning false stops the parser without an exception; ReadChartText then discards
        // whatever was filled so far.
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_; }
    bool rootIsObject() const { return rootIsObject_; }
    bool hasTrack() const { return hasTrack_; }
    ChartReadResult& result() { return result_; }

    // Star thresholds and note-star counts, once every song-wide value has been read.
    void FinishSongValues() {
        // score_star_1 alone decides where all three thresholds come from. A chart that names only
        // score_star_2 gets GameConfig's three values; one that names only score_star_1 as 100
        // gets 100, 0, 0.
        if (star1Present_) {
            d_.scoreStar1 = star_[0];
            d_.scoreStar2 = star_[1];
            d_.scoreStar3 = star_[2];
        } else {
            d_.scoreStar1 = GameConfig::SCORE_STAR_1;
            d_.scoreStar2 = GameConfig::SCORE_STAR_2;
            d_.scoreStar3 = GameConfig::SCORE_STAR_3;
        }
        // Needs the final numNote, which may stand anywhere in the root object, so this can't be
        // done while parsing. A ratio of 0.5 with 101 notes gives 50.5, floored to 50.
        auto stars = [&](float ratio) {
            return engine::Mathf::FloorToInt(static_cast<double>(ratio) * d_.numNote);
        };
        d_.numberNoteStar1 = stars(GameConfig::NUMBER_NOTE_STAR_1_RATIO);
        d_.numberNoteStar2 = stars(GameConfig::NUMBER_NOTE_STAR_2_RATIO);
        d_.numberNoteStar3 = stars(GameConfig::NUMBER_NOTE_STAR_3_RATIO);
    }

private:
    // What the innermost open container is. Rows is a segment's `notes` list, SubList a group's
    // `notes` or `extra_notes`, and Skip a container whose contents are ignored, however deep they
    // go.
    enum class F : uint8_t { Root, Track, Segment, Rows, Row, Group, SubList, Sub, Skip };
    struct Frame {
        F kind;
        bool extra;  // SubList: the group's extra_notes
    };

    void Push(F kind, bool extra = false) { stack_.push_back({kind, extra}); }
    std::vector<MusicNoteData>& SubList(bool extra) {
        return extra ? group_.extra_notes : group_.notes;
    }

    // ---- values, by the object they belong to ----
    void RootField(const json& v) {
        // Also called with null when a list or object stands where a plain value belongs. The
        // field then falls back to its default, even if an earlier copy of the same key had set
        // it.
        switch (key_) {
            case Key::min_length:
                d_.minLength = As<int>(v);
                break;
            case Key::max_length:
                d_.maxLength = As<int>(v);
                break;
            case Key::songName:
                d_.songName = As<std::string>(v);
                break;
            case Key::singer:
                d_.singer = As<std::string>(v);
                break;
            case Key::num_note:
                d_.numNote = As<int>(v);
                break;
            case Key::bpm:
                d_.bpm = As<int>(v);
                break;
            case Key::speed_offset:
                d_.offsetSpeed = As<float>(v);
                break;
            case Key::score_star_1:
                // Set even when the value is null or of the wrong kind: the key's presence counts,
                // not its value.
                star1Present_ = true;
                star_[0] = As<int>(v);
                break;
            case Key::score_star_2:
                star_[1] = As<int>(v);
                break;
            case Key::score_star_3:
                star_[2] = As<int>(v);
                break;
            case Key::track_1:  // not a list: no track
                // Undoes an earlier list under the same key, because the last value of a repeated
                // key wins.
                hasTrack_ = false;
                d_.listSegments.clear();
                break;
            default:
                break;
        }
    }
    void SegmentField(const json& v) {
        switch (key_) {
            case Key::start_time:
                seg_.startTime = As<int>(v);
                break;
            case Key::end_time:
                seg_.endTime = As<int>(v);
                break;
            case Key::speed:
                seg_.speed = AsNumber(v, result_.notNumbers);
                break;
            case Key::offset_time:
                seg_.offsetTime = As<int>(v);
                break;
            case Key::segment_name:
                seg_.segmentName = v;
                break;
            case Key::notes:
                // Runs for plain values and, through Open, just before a new list starts. A
                // repeated `notes` therefore replaces the earlier rows instead of adding to them.
                // GroupField does the same for both sub-note lists.
                seg_.listNotes.clear();
                break;
            default:
                break;
        }
    }
    void GroupField(const json& v) {
        switch (key_) {
            case Key::num:
                group_.num = As<int>(v);
                break;
            case Key::note_id:
                group_.note_id = As<int>(v);
                break;
            case Key::mustHitSection:
                group_.mustHitSection = AsFlag(v);
                break;
            case Key::length:
                group_.length = AsNumber(v, result_.notNumbers);
                break;
            case Key::size_y:
                group_.size_y = As<float>(v);
                break;
            case Key::start_time:
                group_.start_time = AsNumber(v, result_.notNumbers);
                break;
            case Key::notes:
                group_.notes.clear();
                break;
            case Key::extra_notes:
                group_.extra_notes.clear();
                break;
            default:
                break;  // a group's own speed is ignored: the segment's wins
        }
    }
    void SubField(const json& v, bool extra) {
        switch (key_) {
            case Key::note_id:
                sub_.id = As<int>(v);
                break;
            case Key::vol:
                sub_.vol = As<float>(v);
                break;
            case Key::start_time:
                sub_.startTime = As<float>(v);
                break;
            case Key::length:
                sub_.noteLength = As<float>(v);
                break;
            case Key::sub_size_y:
                sub_.sizeY = As<float>(v);
                break;
            case Key::offset_time:
                // Read for extra_notes only; in an ordinary sub-note the key is ignored and
                // offsetTime keeps its default.
                if (extra) sub_.offsetTime = As<int>(v);
                break;
            default:
                break;
        }
    }

    bool Scalar(const json& v) {
        if (stack_.empty()) return true;  // a bare value at the root: not a chart
        const Frame& top = stack_.back();
        switch (top.kind) {
            case F::Root:
                RootField(v);
                break;
            case F::Track:
                ++result_.droppedSegments;
                break;
            case F::Segment:
                SegmentField(v);
                break;
            case F::Rows:
                ++result_.droppedRows;
                break;
            case F::Row:
                ++result_.droppedGroups;
                break;
            case F::Group:
                GroupField(v);
                break;
            case F::SubList:
                // Such an entry still counts as a sub-note, so a group with "notes": [5] holds one
                // and is kept.
                SubList(top.extra).emplace_back();
                break;  // a sub-note of defaults
            case F::Sub:
                // A Sub frame is only ever pushed on top of a SubList frame, so the entry below
                // the top exists and tells which list the sub-note is for.
                SubField(v, stack_[stack_.size() - 2].extra);
                break;
            case F::Skip:
                break;
        }
        return true;
    }

    bool Open(bool isObject, std::size_t n) {
        // Counts skipped and captured containers too, so the limit holds for the whole text.
        // Returning false ends the parse, which is reported as NotJson.
        if (++depth_ > engine::MAX_JSON_DEPTH) return false;
        if (capture_) {
            ++captureDepth_;
            return isObject ? capture_->start_object(n) : capture_->start_array(n);
        }
        if (stack_.empty()) {
            rootIsObject_ = isObject;
            Push(isObject ? F::Root : F::Skip);
            return true;
        }
        // Null stands in for the list or object being opened when the field functions are asked to
        // set a default.
        const json none;
        switch (stack_.back().kind) {
            case F::Root:
                if (key_ == Key::track_1 && !isObject) {
                    d_.listSegments.clear();
                    hasTrack_ = true;
                    Push(F::Track);
                    return true;
                }
                RootField(none);
                break;
            case F::Track:
                if (isObject) {
                    // Starts from defaults so that nothing from the previous segment shows through
                    // where this one omits a key. Groups and sub-notes are renewed in the same
                    // way.
                    seg_ = SegmentData{};
                    Push(F::Segment);
                    return true;
                }
                ++result_.droppedSegments;
                break;
            case F::Segment:
                if (key_ == Key::segment_name) {
                    seg_.segmentName = json();
                    // The nested parser writes straight into `seg_.segmentName`, so `seg_` must
                    // stay in place until the capture ends. No frame is pushed; `captureDepth_`
                    // starts at 1 for the container just opened and finds its end.
                    capture_.emplace(seg_.segmentName, false);
                    captureDepth_ = 1;
                    return isObject ? capture_->start_object(n) : capture_->start_array(n);
                }
                // Clears or defaults the field before the new list is entered, so this call has to
                // come before the Push.
                SegmentField(none);
                if (key_ == Key::notes && !isObject) {
                    Push(F::Rows);
                    return true;
                }
                break;
            case F::Rows:
                if (!isObject) {
                    row_.clear();
                    Push(F::Row);
                    return true;
                }
                ++result_.droppedRows;
                break;
            case F::Row:
                if (isObject) {
                    group_ = NoteGroup{};
                    Push(F::Group);
                    return true;
                }
                ++result_.droppedGroups;
                break;
            case F::Group:
                GroupField(none);
                if ((key_ == Key::notes || key_ == Key::extra_notes) && !isObject) {
                    Push(F::SubList, key_ == Key::extra_notes);
                    return true;
                }
                break;
            case F::SubList:
                if (isObject) {
                    sub_ = MusicNoteData{};
                    Push(F::Sub);
                    return true;
                }
                SubList(stack_.back().extra).emplace_back();
                break;
            case F::Sub:
                SubField(none, stack_[stack_.size() - 2].extra);
                break;
            case F::Skip:
                break;
        }
        // Reached by every container that has no place in the chart. The frame keeps the stack
        // level with the brackets, so the matching Close pops this one and not its parent.
        Push(F::Skip);
        return true;
    }

    bool Close(bool isObject) {
        --depth_;
        if (capture_) {
            bool ok = isObject ? capture_->end_object() : capture_->end_array();
            // For {"a": [1]} the depth goes 1, 2, 1, 0, and the capture ends at the last bracket.
            // Later events then go to the segment again.
            if (--captureDepth_ == 0) capture_.reset();
            return ok;
        }
        if (stack_.empty()) return false;
        // Popping first makes the parent the top of the stack, which the Sub case below needs to
        // find its list.
        Frame f = stack_.back();
        stack_.pop_back();
        switch (f.kind) {
            case F::Sub:
                SubList(stack_.back().extra).push_back(sub_);
                break;
            // A group with only extra_notes is dropped as well.
            case F::Group:
                // The sequencer times a row by its first group's first sub-note.
                if (group_.notes.empty())
                    ++result_.droppedGroups;
                else
                    row_.push_back(std::move(group_));
                break;
            // Losses move upwards: a segment whose only row holds only a group with empty `notes`
            // adds one to each of the three dropped counters.
            case F::Row:
                if (row_.empty())
                    ++result_.droppedRows;
                else
                    seg_.listNotes.push_back(std::move(row_));
                row_ = NoteRow{};
                break;
            case F::Segment:
                // The speed may come after the rows in the file.
                for (auto& row : seg_.listNotes)
                    for (auto& g : row) g.speed = seg_.speed;
                if (seg_.listNotes.empty())
                    ++result_.droppedSegments;
                else
                    d_.listSegments.push_back(std::move(seg_));
                break;
            default:
                break;
        }
        return true;
    }

    // segment_name is kept as written: its contents are built as a document.
    using Capture = nlohmann::detail::json_sax_dom_parser<json>;

    LevelData& d_;
    std::vector<Frame> stack_;
    Key key_ = Key::Other;
    int depth_ = 0;
    bool failed_ = false;
    bool rootIsObject_ = false;
    bool hasTrack_ = false;
    bool star1Present_ = false;
    int star_[3] = {0, 0, 0};
    // One object of each kind is enough, because a segment, row, group or sub-note is never opened
    // inside another of its own kind.
    SegmentData seg_;
    NoteRow row_;
    NoteGroup group_;
    MusicNoteData sub_;
    std::optional<Capture> capture_;
    int captureDepth_ = 0;
    ChartReadResult result_;
};

}  // namespace

ChartReadResult ReadChartText(std::string_view text, LevelData& out) {
    // Saved because reset() replaces the whole LevelData, and these two belong to the caller.
    const std::string songID = out.songID;
    const bool loadFailed = out.loadFailed;
    auto reset = [&] {
        out = LevelData();
        out.songID = songID;
        out.loadFailed = loadFailed;
    };
    // Absent keys leave their fields untouched during the parse, so values of an earlier chart
    // must be gone before it starts.
    reset();
    ChartReadResult result;
    bool ok = false;
    bool rootIsObject = false;
    bool hasTrack = false;
    try {
        ChartBuilder builder(out);
        // The last argument makes the parser strict: text after the closing bracket is an error,
        // not ignored.
        ok = json::sax_parse(text, &builder, json::input_format_t::json, true) && !builder.failed();
        rootIsObject = builder.rootIsObject();
        hasTrack = builder.hasTrack();
        result = builder.result();
        if (ok && rootIsObject) builder.FinishSongValues();
    } catch (const std::exception&) {
        ok = false;  // size limits and allocation failures end the read as well
    }
    // Tested first, since text cut off halfway can already have set rootIsObject and hasTrack. The
    // reset throws away the segments read up to that point.
    if (!ok) {
        reset();
        result = {};
        result.status = ChartReadResult::Status::NotJson;
    } else if (!rootIsObject) {
        reset();
        result = {};
        result.status = ChartReadResult::Status::NotObject;
    } else if (!hasTrack) {
        out.listSegments.clear();
        result.status = ChartReadResult::Status::NoTrack;
    }
    return result;
}

}  // namespace brindle
