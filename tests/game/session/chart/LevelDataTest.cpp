/*
 * Feeds chart texts to LevelData and checks what comes out: segments holding rows, rows holding
 * the groups that start together, and groups holding sub-notes and extra notes. Most tests parse a
 * literal directly and watch the captured log, since dropped or unreadable parts are reported
 * there and not as a failed load. Long and short key spellings must give the same chart. The file
 * tests write charts into a download folder and a built-in folder and check which one is played,
 * and the last test loads the charts found in the build's own assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "game/session/chart/LevelData.h"

using brindle::LevelData;
using engine::LogLevel;

namespace {

// A chart of two segments in long keys; the second segment's group carries its own speed,
// which must lose to the segment's.
const char* kLongChart = R"({
  "songName": "Bài Ca", "singer": "Ngọc", "min_length": 3, "max_length": 200,
  "num_note": 10, "bpm": 120, "speed_offset": 0.5,
  "score_star_1": 100, "score_star_2": 200, "score_star_3": 300,
  "track_1": [
    {"start_time": 0, "end_time": 4, "speed": 1.5, "offset_time": 0, "segment_name": {"n": 1},
     "notes": [
       [{"num": 1, "note_id": 5, "mustHitSection": true, "length": 0.25, "size_y": 1.6,
         "start_time": 0.5,
         "notes": [{"note_id": 5, "vol": 0.8, "start_time": 0.5, "length": 0.25,
                    "offset_time": 7, "sub_size_y": 0.1}],
         "extra_notes": [{"note_id": 2, "vol": 1, "start_time": 0.6, "length": 0.1,
                          "offset_time": 3, "sub_size_y": 0.4}]},
        {"num": 2, "note_id": 2, "mustHitSection": false, "length": 0, "size_y": 1.6,
         "start_time": 0.5,
         "notes": [{"note_id": 2, "vol": 1, "start_time": 0.5, "length": 0, "sub_size_y": 0}]}]
     ]},
    {"start_time": 4, "end_time": 8, "speed": 2.5, "offset_time": 1, "segment_name": "verse",
     "notes": [
       [{"num": 3, "note_id": 3, "mustHitSection": false, "length": 1, "size_y": 3,
         "start_time": 4.5, "speed": 99,
         "notes": [{"note_id": 3, "vol": 0.5, "start_time": 4.5, "length": 1, "sub_size_y": 0}],
         "extra_notes": []}]
     ]}
  ]
})";

// The same chart with every key that has a short form written short.
std::string ShortForm(std::string text) {
    // The quotes belong to each pattern: they keep "size_y" from matching inside "sub_size_y" and
    // "length" inside "min_length". Any quoted text equal to a key is replaced, values too, so the
    // chart passed in must hold no such value. Keys missing from the table, such as "speed" and
    // "bpm", stay long in both forms.
    const std::pair<const char*, const char*> keys[] = {
        {"\"singer\"", "\"a1\""},      {"\"start_time\"", "\"b1\""},
        {"\"min_length\"", "\"c1\""},  {"\"max_length\"", "\"d1\""},
        {"\"num_note\"", "\"e1\""},    {"\"mustHitSection\"", "\"f1\""},
        {"\"track_1\"", "\"g1\""},     {"\"note_id\"", "\"h1\""},
        {"\"sub_size_y\"", "\"i1\""},  {"\"size_y\"", "\"k1\""},
        {"\"extra_notes\"", "\"l1\""}, {"\"length\"", "\"n1\""},
        {"\"notes\"", "\"o1\""},       {"\"num\"", "\"p1\""},
    };
    // The search resumes at the spot just replaced. That ends because no short form contains the
    // long one it stands for.
    for (auto [from, to] : keys)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, std::string(from).size(), to);
    return text;
}

// Sizes are asserted before anything is indexed, and a failed ASSERT leaves only this helper, not
// the calling test. Floats are compared exactly, which holds because both charts are parsed from
// the same digits. Extra notes are matched by number only, sub-notes by id, size and length.
void ExpectSameChart(const LevelData& a, const LevelData& b) {
    EXPECT_EQ(a.songName, b.songName);
    EXPECT_EQ(a.singer, b.singer);
    EXPECT_EQ(a.minLength, b.minLength);
    EXPECT_EQ(a.maxLength, b.maxLength);
    EXPECT_EQ(a.numNote, b.numNote);
    EXPECT_EQ(a.bpm, b.bpm);
    EXPECT_EQ(a.offsetSpeed, b.offsetSpeed);
    EXPECT_EQ(a.scoreStar3, b.scoreStar3);
    ASSERT_EQ(a.listSegments.size(), b.listSegments.size());
    for (size_t s = 0; s < a.listSegments.size(); ++s) {
        const auto &sa = a.listSegments[s], &sb = b.listSegments[s];
        EXPECT_EQ(sa.startTime, sb.startTime);
        EXPECT_EQ(sa.segmentName, sb.segmentName);
        ASSERT_EQ(sa.listNotes.size(), sb.listNotes.size());
        for (size_t r = 0; r < sa.listNotes.size(); ++r) {
            ASSERT_EQ(sa.listNotes[r].size(), sb.listNotes[r].size());
            for (size_t g = 0; g < sa.listNotes[r].size(); ++g) {
                const auto &ga = sa.listNotes[r][g], &gb = sb.listNotes[r][g];
                EXPECT_EQ(ga.num, gb.num);
                EXPECT_EQ(ga.note_id, gb.note_id);
                EXPECT_EQ(ga.mustHitSection, gb.mustHitSection);
                EXPECT_EQ(ga.length, gb.length);
                EXPECT_EQ(ga.size_y, gb.size_y);
                EXPECT_EQ(ga.start_time, gb.start_time);
                EXPECT_EQ(ga.speed, gb.speed);
                ASSERT_EQ(ga.notes.size(), gb.notes.size());
                ASSERT_EQ(ga.extra_notes.size(), gb.extra_notes.size());
                for (size_t n = 0; n < ga.notes.size(); ++n) {
                    EXPECT_EQ(ga.notes[n].id, gb.notes[n].id);
                    EXPECT_EQ(ga.notes[n].sizeY, gb.notes[n].sizeY);
                    EXPECT_EQ(ga.notes[n].noteLength, gb.notes[n].noteLength);
                }
            }
        }
    }
}

// The result of the load is not returned; callers read `loadFailed` instead. The name "test" is
// the one that log messages carry, as in "Chart test: dropped".
LevelData FromText(const std::string& text) {
    LevelData d;
    d.LoadFromText(text, "test");
    return d;
}

}  // namespace

TEST(LevelData, ReadsEveryLevelOfTheChart) {
    // The capture has to exist before the load, or the check for zero warnings further down would
    // miss what the load reports.
    engine::LogCapture log;
    LevelData d = FromText(kLongChart);
    ASSERT_FALSE(d.loadFailed);
    EXPECT_EQ(d.songName, "Bài Ca");
    EXPECT_EQ(d.singer, "Ngọc");
    EXPECT_EQ(d.minLength, 3);
    EXPECT_EQ(d.maxLength, 200);
    EXPECT_EQ(d.bpm, 120);
    EXPECT_FLOAT_EQ(d.offsetSpeed, 0.5f);
    ASSERT_EQ(d.listSegments.size(), 2u);

    const auto& first = d.listSegments[0];
    EXPECT_EQ(first.endTime, 4);
    // A segment's name is kept as whatever JSON it was: an object here, a plain string in the
    // second segment.
    EXPECT_EQ(first.segmentName, nlohmann::json({{"n", 1}}));
    ASSERT_EQ(first.listNotes.size(), 1u);
    ASSERT_EQ(first.listNotes[0].size(), 2u);  // two groups start together
    const auto& g = first.listNotes[0][0];
    EXPECT_EQ(g.num, 1);
    EXPECT_EQ(g.note_id, 5);
    EXPECT_TRUE(g.mustHitSection);
    EXPECT_FLOAT_EQ(g.start_time, 0.5f);
    // This group has no speed of its own in the text; 1.5 comes down from its segment.
    EXPECT_FLOAT_EQ(g.speed, 1.5f);
    ASSERT_EQ(g.notes.size(), 1u);
    EXPECT_EQ(g.notes[0].offsetTime, 0);  // written, but only extra notes carry one
    EXPECT_FLOAT_EQ(g.notes[0].vol, 0.8f);
    EXPECT_FLOAT_EQ(g.notes[0].sizeY, 0.1f);
    EXPECT_FALSE(g.notes[0].isGenerate);
    ASSERT_EQ(g.extra_notes.size(), 1u);
    EXPECT_EQ(g.extra_notes[0].offsetTime, 3);
    EXPECT_FLOAT_EQ(g.extra_notes[0].sizeY, 0.4f);

    // The segment's speed wins over one written on the group.
    EXPECT_FLOAT_EQ(d.listSegments[1].listNotes[0][0].speed, 2.5f);
    EXPECT_EQ(d.listSegments[1].segmentName, "verse");
    // Rows are counted across segments, not groups: one row in each of two segments gives 2,
    // although the first row holds two groups.
    EXPECT_EQ(d.RowCount(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    // Emptied so that the match below can only come from the sub-note's own log line.
    log.Clear();
    g.notes[0].log();
    EXPECT_TRUE(log.Contains(
        "note :: 5 - startTime :: 0.5 - noteLength :: 0.25 - vol :: 0.8 - sizeY :: 0.1"));
}

TEST(LevelData, ShortKeysLoadTheSameAsLongKeys) {
    const std::string shortText = ShortForm(kLongChart);
    ASSERT_EQ(shortText.find("\"note_id\""), std::string::npos);  // the fixture really is short
    // Both charts come from one literal, so any difference between them is the work of the key
    // renaming.
    LevelData longForm = FromText(kLongChart);
    LevelData shortForm = FromText(shortText);
    EXPECT_FALSE(shortForm.loadFailed);
    ExpectSameChart(longForm, shortForm);
}

// Short keys are renamed as keys only: text that merely looks like one stays as written.
TEST(LevelData, ValuesThatLookLikeShortKeysAreKept) {
    // Each value here would suffer from a plain text replacement: "e1" also sits inside the number
    // 1e1, which would become 1num_note, and "g1" and "o1 h1" are values spelled like keys.
    // Exponents must survive as numbers too, in whole-number fields as well: 1e1 reads 10 and
    // 1.0e2 reads 100.
    const std::string text = R"({"songName": "Ca1 a1 Sky", "a1": "g1", "e1": 1e1,
        "speed_offset": 2.5E1, "bpm": 1.0e2,
        "g1": [{"speed": 1e-1, "segment_name": "o1 h1",
                "o1": [[{"h1": 1, "b1": 1e1, "o1": [{"h1": 1, "n1": 1E1}]}]]}]})";
    LevelData d = FromText(text);
    ASSERT_FALSE(d.loadFailed);
    EXPECT_EQ(d.songName, "Ca1 a1 Sky");
    EXPECT_EQ(d.singer, "g1");
    EXPECT_EQ(d.numNote, 10);
    EXPECT_FLOAT_EQ(d.offsetSpeed, 25.0f);
    EXPECT_EQ(d.bpm, 100);
    ASSERT_EQ(d.RowCount(), 1u);
    EXPECT_EQ(d.listSegments[0].segmentName, "o1 h1");
    const auto& g = d.listSegments[0].listNotes[0][0];
    EXPECT_FLOAT_EQ(g.speed, 0.1f);
    EXPECT_FLOAT_EQ(g.start_time, 10.0f);
    EXPECT_FLOAT_EQ(g.notes[0].noteLength, 10.0f);
}

// Values of the wrong kind read as defaults, a repeated key keeps its last value (in either
// form), and a speed written after the rows still reaches every group.
TEST(LevelData, OddValuesReadLikeADocumentWould) {
    // "track_1" and "g1" are the same key, so the later "g1" list replaces the first and note 9
    // disappears. In the same way "a1" beats "singer", and the group's "notes" beats its "o1".
    // Fractions are cut, not rounded: 10.9 notes read as 10.
    LevelData d = FromText(R"({"songName": {"x": 1}, "bpm": "fast", "num_note": 10.9,
        "singer": "long", "a1": "short",
        "track_1": [{"notes": [[{"note_id": 9, "notes": [{}]}]]}],
        "g1": [
          5,
          {"speed": 1, "notes": {"a": 1}},
          {"notes": [[{"note_id": "3", "mustHitSection": 1, "o1": [7, {"h1": 2.9}],
                       "notes": [7, {"h1": 2.9, "offset_time": 4}, [1]]}]],
           "speed": 3, "segment_name": {"o1": [1, {"a1": true}]}}
        ]})");
    ASSERT_FALSE(d.loadFailed);
    EXPECT_EQ(d.songName, "");
    EXPECT_EQ(d.bpm, 0);
    EXPECT_EQ(d.numNote, 10);
    EXPECT_EQ(d.singer, "short");
    // Of the three entries in the list, the bare 5 is no object and the second has an object where
    // its rows should be, so neither yields a segment. Only the third is left.
    ASSERT_EQ(d.listSegments.size(), 1u);
    const auto& seg = d.listSegments[0];
    // Renaming reaches keys at any depth, even inside a segment's free-form name, while the values
    // there stay as they were.
    EXPECT_EQ(seg.segmentName, nlohmann::json::parse(R"({"notes": [1, {"singer": true}]})"));
    ASSERT_EQ(seg.listNotes.size(), 1u);
    const auto& g = seg.listNotes[0][0];
    // Text is not turned into a number for an id, so "3" reads 0, unlike the lengths, start times
    // and speeds, which do accept text.
    EXPECT_EQ(g.note_id, 0);
    EXPECT_TRUE(g.mustHitSection);
    EXPECT_FLOAT_EQ(g.speed, 3.0f);
    // The entries are 7, an object and [1]. Keeping the odd ones as defaults holds the count at 3;
    // the object in the middle has its id 2.9 cut to 2 and its offset ignored, because it is not
    // an extra note.
    ASSERT_EQ(g.notes.size(), 3u);  // a non-object entry is a sub-note of defaults
    EXPECT_EQ(g.notes[0].id, 0);
    EXPECT_EQ(g.notes[1].id, 2);
    EXPECT_EQ(g.notes[1].offsetTime, 0);
}

TEST(LevelData, TimesLengthsAndSpeedsWrittenAsTextAreNumbers) {
    // A group's length and start time, and the speed it carries, are read as numbers however
    // they are written; text that is no number reads 0, with one warning for the whole chart.
    engine::LogCapture log;
    // Spaces around a number are accepted, as in " 1.5 ", and so are signs and exponents: "-0.5e1"
    // is -5. The negative length is kept as read, not raised to 0.
    LevelData d = FromText(R"({"num_note": 3, "track_1": [{"speed": " 1.5 ", "notes": [
        [{"note_id": 0, "length": "1.25", "start_time": "2", "notes": [{}]}],
        [{"note_id": 1, "length": "-0.5e1", "start_time": 3.5, "notes": [{}]}],
        [{"note_id": 2, "length": "long", "start_time": "soon", "notes": [{}]}]]}]})");
    ASSERT_FALSE(d.loadFailed);
    ASSERT_EQ(d.RowCount(), 3u);
    const auto& rows = d.listSegments[0].listNotes;
    EXPECT_FLOAT_EQ(rows[0][0].length, 1.25f);
    EXPECT_FLOAT_EQ(rows[0][0].start_time, 2.0f);
    EXPECT_FLOAT_EQ(rows[0][0].speed, 1.5f);
    EXPECT_FLOAT_EQ(rows[1][0].length, -5.0f);
    EXPECT_FLOAT_EQ(rows[2][0].length, 0.0f);
    EXPECT_FLOAT_EQ(rows[2][0].start_time, 0.0f);
    // Entries are counted because Contains could not tell one warning from two. "long" and "soon"
    // are both unreadable, yet they must share a single message, which gives their number as 2
    // values.
    int warnings = 0;
    for (const auto& e : log.Entries())
        if (e.level == LogLevel::Warning && e.message.find("not a number") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "2 values"));
}

TEST(LevelData, ParsedChartDocumentHasLongKeysAndUntouchedValues) {
    // "x" and "e1x" are not short keys and stay, although the second begins like one. The keys
    // nested under "x" are still renamed, and the values "a1" and "e1" are not.
    auto j = LevelData::ParseChartJson(R"({"a1": "a1", "x": {"h1": [{"o1": "e1", "e1x": 1e1}]}})");
    ASSERT_TRUE(j);
    EXPECT_EQ(*j, nlohmann::json::parse(
                      R"({"singer": "a1", "x": {"note_id": [{"notes": "e1", "e1x": 10.0}]}})"));
    // Text that does not parse gives an empty result, not an empty document.
    EXPECT_FALSE(LevelData::ParseChartJson("{"));
}

TEST(LevelData, StarThresholdsAndNoteStarCounts) {
    struct Case {
        const char* stars;  // members spliced into the chart's root
        int numNote;
        int s1, s2, s3;  // thresholds
        int n1, n2, n3;  // note-star counts
    };
    // The first threshold decides for all three: without "score_star_1" the built-in 10, 20 and
    // 1000 apply, even when the other two are written, as the second case shows. Once it is there,
    // the others count as written or read 0. The note counts follow from the number of notes: the
    // second is half of it rounded down and the third is all of it, so 7 notes give 3 and 7.
    const Case cases[] = {
        {"", 10, 10, 20, 1000, 2, 5, 10},  // no thresholds: the built-in ones
        {R"("score_star_2": 50, "score_star_3": 60,)", 0, 10, 20, 1000, 0, 0, 0},
        {R"("score_star_1": 5,)", 7, 5, 0, 0, 1, 3, 7},  // the absent ones read 0
        {R"("score_star_1": 1, "score_star_2": 2, "score_star_3": 3,)", 3, 1, 2, 3, 0, 1, 3},
    };
    for (const auto& c : cases) {
        // Each non-empty `stars` text ends in a comma, so the empty one splices in as valid JSON
        // too.
        std::string text = std::string("{") + c.stars + R"("num_note": )" +
                           std::to_string(c.numNote) + R"(, "track_1": []})";
        LevelData d = FromText(text);
        SCOPED_TRACE(text);
        EXPECT_FALSE(d.loadFailed);
        EXPECT_EQ(d.scoreStar1, c.s1);
        EXPECT_EQ(d.scoreStar2, c.s2);
        EXPECT_EQ(d.scoreStar3, c.s3);
        EXPECT_EQ(d.numberNoteStar1, c.n1);
        EXPECT_EQ(d.numberNoteStar2, c.n2);
        EXPECT_EQ(d.numberNoteStar3, c.n3);
    }
}

// Rows the sequencer could not time are dropped; the rest of the chart stays.
TEST(LevelData, DropsEmptyRowsGroupsWithoutNotesAndEmptySegments) {
    engine::LogCapture log;
    // Dropping works from the inside out: a row whose groups all go becomes an empty row and goes
    // as well, and a segment left without rows follows it.
    LevelData d = FromText(R"({"track_1": [
        {"speed": 1, "notes": []},
        {"speed": 1, "notes": [
            [],
            [{"note_id": 1, "notes": []}],
            [{"note_id": 2, "start_time": 1}],
            [{"note_id": 3, "notes": [{"note_id": 3}]}, {"note_id": 4, "notes": []}, 7],
            "not a row"
        ]},
        {"speed": 1}
    ]})");
    EXPECT_FALSE(d.loadFailed);
    ASSERT_EQ(d.listSegments.size(), 1u);
    ASSERT_EQ(d.listSegments[0].listNotes.size(), 1u);
    ASSERT_EQ(d.listSegments[0].listNotes[0].size(), 1u);
    EXPECT_EQ(d.listSegments[0].listNotes[0][0].note_id, 3);
    // The groups are notes 1, 2 and 4 and the bare 7. The rows are the empty one, those of notes 1
    // and 2, and the text "not a row". The segments are the first, with an empty list, and the
    // last, with no list.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Chart test: dropped 4 note groups without notes, 4 empty rows and "
                             "2 empty segments"));
}

TEST(LevelData, TextThatIsNoChartFailsLoudlyWithNoRows) {
    // In order: no text, no JSON, a chart cut off, a root that is no object, a missing track, a
    // track that is no list, and text after the end of the document. An empty track list is not
    // among them: it loads without failing, as the star cases rely on.
    const char* cases[] = {
        "",
        "not json",
        R"({"track_1": [)",
        R"([1, 2])",
        R"({"songName": "x"})",
        R"({"track_1": {"notes": []}})",
        R"({"track_1": []} trailing)",
    };
    for (const char* text : cases) {
        engine::LogCapture log;
        LevelData d;
        EXPECT_FALSE(d.LoadFromText(text, "broken-song")) << text;
        EXPECT_TRUE(d.loadFailed) << text;
        EXPECT_EQ(d.RowCount(), 0u);
        // The error must carry the name given to the load, so that the log tells which song is
        // broken.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Chart broken-song")) << text;
    }
    // Nesting far past what any chart needs is refused before anything walks it.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The brackets are balanced, so the text is well-formed JSON and its depth is the only ground
    // for refusing it.
    LevelData d;
    EXPECT_FALSE(d.LoadFromText("{\"track_1\": " + deep + "}", "deep"));
}

// Gives each test two folders of its own: the harness's data folder, where downloaded charts are
// looked for, and one beside it that stands as the game's assets.
class LevelDataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        assets_ = harness_.dataDir() + "-assets";
        engine::Paths::SetAssetsPath(assets_);
    }
    void TearDown() override {
        // The assets path is shared by the whole program, so it is reset before the folder it
        // points to is deleted; later tests would otherwise look for assets in a folder that is
        // gone.
        engine::Paths::SetAssetsPath("");
        std::filesystem::remove_all(assets_);
    }
    // Built-in charts lie in the "Level" folder of the assets, while downloaded ones lie directly
    // in the data folder. The same name in both makes them rivals.
    void BuiltIn(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::Files::WriteText(assets_ + "/Level/" + name + ".json", text));
    }
    void Downloaded(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::Files::WriteText(harness_.dataDir() + "/" + name + ".json", text));
    }
    // The smallest text that still loads: the track may be empty but must be there. The song name
    // tells the tests which file was read.
    static std::string Named(const std::string& songName) {
        return R"({"songName": ")" + songName + R"(", "track_1": []})";
    }
    engine::Harness harness_;
    std::string assets_;
};

TEST_F(LevelDataFiles, DownloadedChartWinsOverTheBuiltInOne) {
    BuiltIn("song-hard", Named("built in"));
    // The constructor loads at once. Its first argument is kept as the song's id and the second
    // names the file, without folder or extension, so one song can have a chart such as
    // "song-hard".
    LevelData builtIn("song", "song-hard");
    EXPECT_EQ(builtIn.songName, "built in");
    EXPECT_EQ(builtIn.songID, "song");
    EXPECT_TRUE(harness_.log().Contains(LogLevel::Info, "Load file name song-hard"));

    Downloaded("song-hard", Named("downloaded"));
    // The same name now finds the new file, so the choice between the folders is made anew on
    // every load.
    LevelData downloaded("song", "song-hard");
    EXPECT_EQ(downloaded.songName, "downloaded");
    EXPECT_FALSE(downloaded.loadFailed);
}

TEST_F(LevelDataFiles, MissingOrUnsafeNamesFail) {
    // A good chart called "song" is in place, so the names below do not fail merely because the
    // folder is empty.
    BuiltIn("song", Named("x"));
    const char* names[] = {"absent", "../song", "", ".hidden", "Level/song"};
    for (const char* name : names) {
        harness_.log().Clear();
        LevelData d("song", name);
        EXPECT_TRUE(d.loadFailed) << name;
        EXPECT_TRUE(d.listSegments.empty());
        // Exactly one error for each name; the log is cleared at the start of every turn to keep
        // the count per name.
        EXPECT_EQ(harness_.log().Count(LogLevel::Error), 1) << name;
    }
}

// A broken download (cut off, not a chart) must not make the song unplayable: it is set aside
// with a warning and the built-in chart plays; without a built-in chart the load fails.
TEST_F(LevelDataFiles, ABrokenDownloadedChartIsSetAsideAndTheBuiltInOnePlays) {
    BuiltIn("song", Named("built in"));
    for (const char* broken : {"", "{\"track_1\": [", "[1, 2]", "{\"songName\": \"no track\"}"}) {
        harness_.log().Clear();
        // Written again on every turn, because the load before it moved the file away.
        Downloaded("song", broken);
        LevelData d("song", "song");
        EXPECT_FALSE(d.loadFailed) << broken;
        EXPECT_EQ(d.songName, "built in") << broken;
        EXPECT_EQ(d.songID, "song");
        EXPECT_TRUE(harness_.log().Contains(LogLevel::Warning, "playing the built-in chart"));
        EXPECT_FALSE(engine::Files::Exists(harness_.dataDir() + "/song.json"));
        // The broken text is kept unchanged under the new name, even when it is empty. A ".broken"
        // file from the turn before must be replaced, or this would read the older text.
        EXPECT_EQ(engine::Files::ReadText(harness_.dataDir() + "/song.json.broken"), broken);
    }
    Downloaded("only-online", "{");
    LevelData none("only-online", "only-online");
    EXPECT_TRUE(none.loadFailed);
}

// Every chart the build ships loads whole, when this build has composed them.
TEST(LevelData, ShippedChartsLoadWithoutLosses) {
    const std::string dir = std::string(BRINDLE_TEST_ASSETS_DIR) + "/Level";
    auto names = engine::Files::List(dir);
    // A build without composed charts skips the test; without this the loop would run zero times
    // and pass having checked nothing.
    if (names.empty()) GTEST_SKIP() << "no built charts in " << dir;
    for (const auto& name : names) {
        engine::LogCapture log;
        auto text = engine::Files::ReadText(dir + "/" + name);
        ASSERT_TRUE(text) << name;
        LevelData d;
        EXPECT_TRUE(d.LoadFromText(*text, name)) << name;
        // Loading successfully is not enough here, since a chart with an empty track also does
        // that.
        EXPECT_GT(d.RowCount(), 0u) << name;
        EXPECT_GT(d.bpm, 0) << name;
        EXPECT_FALSE(d.songName.empty()) << name;
        // Dropped groups, rows and segments and unreadable numbers show up only as warnings, so a
        // silent log is what proves that nothing was lost.
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << name;
    }
}
