// Unit tests of the composer: the chart format as the game loads it, the chart rules, the song
// list's validation, gapless MP3 round trips, loudness and the limiter. Determinism is the
// songforge_selftest test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Chart.h"
#include "tools/songforge/Forge.h"
#include "tools/songforge/Lyrics.h"
#include "tools/songforge/Master.h"
#include "tools/songforge/Selftest.h"  // SelftestSong()
#include "tools/songforge/Sounds.h"
#include "tools/songforge/Synth.h"

using namespace songforge;

namespace {

// The fixture holds no data of its own: the audio libraries are set up once, before the first test
// of the suite, and each test then builds its own plan, score and buffers. Tests can therefore run
// alone or in a different order.
class SongforgeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitAudioLibraries(); }
};

// The name is fixed rather than unique, so each test needs its own `name`, and the caller removes
// the file.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("songforge_test_" + name)).string();
}

// The file is read on the first call and kept in a function-local static, so the returned
// reference stays valid for later callers.
const std::string& SongsJson() {
    static const std::string text = [] {
        std::string t;
        ReadFile(std::string(BRINDLE_SOURCE_DIR) + "/content/songs.json", t);
        return t;
    }();
    return text;
}

}  // namespace

TEST_F(SongforgeTest, ShortKeysExpandInTheLoadersOrder) {
    // "e1" would also match inside a number such as 2e10: the writer never emits exponents.
    EXPECT_EQ(
        ExpandShortKeys(R"({"a1":"x","g1":[{"o1":[[{"h1":2,"f1":true,"n1":0.1,"p1":1}]]}]})"),
        R"({"singer":"x","track_1":[{"notes":[[{"note_id":2,"mustHitSection":true,"length":0.1,"num":1}]]}]})");
    // The check looks at plain text, not only at JSON keys: a title that happens to contain a
    // short key is caught too. The song list test relies on the same rule when it expects the
    // title "Bài a1" to be refused.
    EXPECT_TRUE(ContainsShortKey("Bai a1"));
    EXPECT_FALSE(ContainsShortKey("Bài Học Đầu Tiên"));
}

TEST_F(SongforgeTest, ChartsFollowTheSungNotes) {
    const SongPlan plan = SelftestSong();
    Score score = Compose(plan);
    // The marks must be set before the `drums` set is filled and before BuildChart runs, so that
    // both work from the same hits.
    for (auto& h : score.drums) h.heard = ChartableDrum(h);
    std::set<int64_t> sung, drums, harmony;
    // Harmony onsets go into a set of their own, so a tile placed on an onset that only the
    // harmony sings fails the check against `sung` below.
    for (const auto& n : score.sung) (n.harmony ? harmony : sung).insert(n.onset);
    for (const auto& h : score.drums)
        if (h.heard) drums.insert(h.onset);
    // Smallest gap in seconds between tiles that are not a chord, indexed by difficulty. This
    // array and `counts` have three slots, so a further difficulty needs both extended.
    const double minGap[3] = {0.3, 0.17, 0.11};
    size_t counts[3];
    for (int d = 0; d < DIFFICULTIES; ++d) {
        SCOPED_TRACE(DifficultyName(d));
        const Chart chart = BuildChart(score, plan, d);
        counts[d] = chart.notes.size();
        ASSERT_GT(chart.notes.size(), 5u);
        // The chart goes through its JSON text and back, so the checks on `loaded` cover the
        // writer and the loader together, while the tile checks below use the chart as built.
        const LoadedChart loaded = LoadChartText(ChartToJson(chart, plan, score));
        EXPECT_EQ(loaded.songName, plan.songName);
        EXPECT_EQ(loaded.singer, plan.singer);
        EXPECT_EQ(loaded.bpm, plan.tempo);
        EXPECT_EQ(static_cast<size_t>(loaded.numNote), chart.notes.size());
        EXPECT_LT(loaded.star1, loaded.star2);
        EXPECT_LT(loaded.star2, loaded.star3);
        for (size_t k = 1; k < loaded.segmentPlayer.size(); ++k)
            EXPECT_NE(loaded.segmentPlayer[k], loaded.segmentPlayer[k - 1]) << "segments alternate";
        const double speed = chart.tileSpeed;
        // Earliest time at which each lane may take its next tile; the large negative start leaves
        // every lane free for the first one.
        double laneFree[4] = {-1e9, -1e9, -1e9, -1e9};
        double last = -1;
        for (const auto& c : chart.notes) {
            if (c.kind == Onset::Drum)
                EXPECT_TRUE(drums.count(c.onsetSample)) << "a drum tile sits on a heard hit";
            else
                EXPECT_TRUE(sung.count(c.onsetSample)) << "every other tile starts a sung note";
            // Chart time counts in seconds from `timeStart`: an onset 2 s into the song with a
            // `timeStart` of 0.5 gives a tile at 1.5.
            EXPECT_NEAR(c.time, static_cast<double>(c.onsetSample) / SAMPLE_RATE - plan.timeStart,
                        1e-6);
            ASSERT_GE(c.lane, 0);
            ASSERT_LE(c.lane, 3);
            // A chord's second tile is exempt from the gap rule but must share its partner's time
            // exactly. `last` is then unchanged by it, so the following tile is measured from the
            // pair.
            if (c.chord) {
                EXPECT_EQ(d, HARD) << "two lanes at once only on hard";
                EXPECT_EQ(c.time, last) << "a chord's tiles start together";
            } else {
                EXPECT_GE(c.time, last + minGap[d] - 1e-9) << "tiles too close";
            }
            EXPECT_GE(c.time, laneFree[c.lane] - 1e-9) << "tiles overlap in lane " << c.lane;
            // Length in seconds times speed gives the tile's size on screen. Comparing two truth
            // values tests both directions: a long tile that is not held fails, and so does a
            // short one that is.
            EXPECT_EQ(c.hold, c.length * speed >= LONG_NOTE_SIZE)
                << "holds are exactly the long tiles";
            // A lane stays busy for the hold, if there is one, plus the time one box takes to
            // travel its own height. If that is 0.25 s, a tap at 2.0 frees the lane at 2.25 and a
            // 0.5 s hold at 2.75.
            laneFree[c.lane] = c.time + (c.hold ? c.length : 0) + DEFAULT_BOX_SIZE / speed;
            last = c.time;
        }
        const ChartFigures f = MeasureChart(loaded, static_cast<float>(speed));
        EXPECT_LE(f.longestJack, 3);
        EXPECT_GT(f.holds, 0) << "sustained notes are held";
        // Works both ways: hard must contain at least one chord, and the other difficulties none.
        EXPECT_EQ(f.chords > 0, d == HARD);
    }
    EXPECT_LT(counts[EASY], counts[NORMAL]);
    EXPECT_LT(counts[NORMAL], counts[HARD]);
}

TEST_F(SongforgeTest, ChartsGetDenserWithTheWeeks) {
    // The same song placed in week 1 and in week 7: its singing gets busier and every
    // difficulty asks more taps a second in the player's sections.
    double rate[2][3];
    for (int k = 0; k < 2; ++k) {
        SongPlan plan = SelftestSong();
        plan.week = k == 0 ? 1 : 7;
        // Composed anew for each week, because the week changes the singing itself and not only
        // the choice of tiles.
        const Score score = Compose(plan);
        for (int d = 0; d < DIFFICULTIES; ++d) {
            const Chart chart = BuildChart(score, plan, d);
            rate[k][d] =
                MeasureChart(LoadChartText(ChartToJson(chart, plan, score)), chart.tileSpeed)
                    .tapRate;
        }
    }
    for (int d = 0; d < DIFFICULTIES; ++d) {
        SCOPED_TRACE(DifficultyName(d));
        EXPECT_GT(rate[1][d], rate[0][d] + 0.25);
        // Only week 1 is held to its target rate; week 7 just has to be clearly busier. The
        // tolerance widens by 0.1 with each difficulty step, from 0.35 at index 0 to 0.55 at index
        // 2.
        EXPECT_NEAR(rate[0][d], TargetTapRate(d, 1), 0.35 + 0.1 * d);
    }
    // Each week is compared with the next, so the loop stops at 6 and the last pair is weeks 6 and
    // 7.
    for (int w = 1; w < 7; ++w)
        for (int d = 0; d < DIFFICULTIES; ++d)
            EXPECT_LT(TargetTapRate(d, w), TargetTapRate(d, w + 1));
    EXPECT_LT(TargetTapRate(HARD, 0), TargetTapRate(HARD, 1)) << "the tutorial stays gentle";
}

// Each part is a one-letter sound code, with 0 for a part that is absent. Codes follow sound, not
// spelling: "trời" and "chưa" both start with 'c', "quê" with 'k', and the ng of "nắng" is the
// single coda 'N'. Case does not matter, as "ĐÈN" shows.
TEST_F(SongforgeTest, VietnameseSyllablesAreReadAsTheirSounds) {
    struct Case {
        const char* word;
        char consonant, vowel, glide, coda;
    };
    const Case cases[] = {
        {"nắng", 'n', 'a', 0, 'N'}, {"Nguyễn", 'N', 'i', 'e', 'n'}, {"ơi", 0, 'y', 'i', 0},
        {"khoẻ", 'x', 'E', 0, 0},   {"thuỷ", 'T', 'i', 0, 0},       {"gì", 'v', 'i', 0, 0},
        {"trời", 'c', 'y', 'i', 0}, {"chưa", 'c', 'w', 'a', 0},     {"phố", 'f', 'o', 0, 0},
        {"đêm", 'd', 'e', 0, 'm'},  {"xuân", 's', 'y', 0, 'n'},     {"bước", 'b', 'w', 'y', 't'},
        {"quê", 'k', 'e', 0, 0},    {"ĐÈN", 'd', 'E', 0, 'n'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SyllableSound s;
        ASSERT_TRUE(ParseSyllable(c.word, s));
        EXPECT_EQ(s.consonant, c.consonant);
        EXPECT_EQ(s.vowel, c.vowel);
        EXPECT_EQ(s.glide, c.glide);
        EXPECT_EQ(s.coda, c.coda);
    }
    SyllableSound none;
    // Without a vowel there is no syllable to sing, so parsing must report failure.
    EXPECT_FALSE(ParseSyllable("nth", none));
    // Punctuation must neither add a syllable nor stay attached to one: the last text is "hiên",
    // without its exclamation mark.
    const auto line = LyricSyllables("Nắng sớm, bên hiên!");
    ASSERT_EQ(line.size(), 4u);
    EXPECT_EQ(line[3].text, "hiên");
}

TEST_F(SongforgeTest, BuiltInSongListIsValid) {
    const Catalogue cat = ParseCatalogue(SongsJson());
    // One tutorial in week 0 plus three songs in each of weeks 1 to 7 makes 22; a new song changes
    // this number and the per-week counts below.
    ASSERT_EQ(cat.songs.size(), 22u);
    EXPECT_EQ(cat.songs[0].id, "tutorial");
    EXPECT_EQ(cat.songs[0].week, 0);
    EXPECT_EQ(cat.listSongIdsDefaultUnlock, std::vector<std::string>{"tutorial"});
    EXPECT_EQ(cat.listNewsSongIds.size(), 6u);
    int perWeek[8] = {};
    int single = 0;
    for (const auto& s : cat.songs) {
        // These two must be ASSERTs: `week` indexes the eight slots of `perWeek`, so a value
        // outside 0 to 7 has to end the test before the increment.
        ASSERT_GE(s.week, 0);
        ASSERT_LE(s.week, 7);
        ++perWeek[s.week];
        single += !s.hasVocal;
        if (s.id != "tutorial") {
            EXPECT_NE(s.id.find('_'), std::string::npos) << "singer-slug_title-slug: " << s.id;
        }
    }
    EXPECT_EQ(perWeek[0], 1);
    for (int w = 1; w <= 7; ++w) EXPECT_EQ(perWeek[w], 3) << "week " << w;
    EXPECT_GE(single, 2);
}

TEST_F(SongforgeTest, SongListRejectsBadEntries) {
    const std::string good =
        R"({"id":"a-b_c","songName":"Tên","singer":"Ca Sĩ","compose":{"tempo":120,"key":"C major",)"
        R"("style":"pop","length":80,"seed":1}})";
    // The unedited entry has to parse first; otherwise the cases below could throw for a reason
    // other than their single edit.
    EXPECT_NO_THROW(ParseSong(good));
    struct Case {
        std::string from, to;
    };
    // Each `from` must occur literally in `good`, since a failed find would make `replace` throw
    // outside EXPECT_THROW. The last two cases swallow the brace that closes "compose" and put it
    // back, which leaves the JSON well formed: "timeEnd" lands beside "compose" and "lyrics"
    // inside it.
    const std::vector<Case> cases = {
        {"\"a-b_c\"", "\"A/../x\""},
        {"\"tempo\":120", "\"tempo\":200"},
        {"\"length\":80", "\"length\":30"},
        {"\"C major\"", "\"H major\""},
        {"\"pop\"", "\"polka\""},
        {"\"Tên\"", "\"Bài a1\""},
        {"\"seed\":1}", "\"seed\":1},\"timeEnd\":79.9"},
        {"\"seed\":1}", "\"seed\":1,\"lyrics\":{\"verse\":[\"một hai 3\"]}}"},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        bad.replace(bad.find(c.from), c.from.size(), c.to);
        EXPECT_THROW(ParseSong(bad), SpecError) << bad;
    }
}

TEST_F(SongforgeTest, Mp3RoundTripIsSampleExact) {
    // An odd length that is no multiple of an MP3 frame; the Info tag must trim exactly.
    Stereo pcm(12345);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm.l[i] = pcm.r[i] = 0.3f * static_cast<float>(std::sin(i * 0.05));
    const std::string path = TempPath("roundtrip.mp3");
    WriteFileAtomic(path, EncodeMp3(pcm));
    Stereo back;
    std::string err;
    ASSERT_TRUE(DecodeMp3(path, back, err)) << err;
    EXPECT_EQ(back.size(), pcm.size());
    double err2 = 0, sig = 0;
    // Only the middle of the clip is compared, leaving out the first 2000 samples and the tail,
    // where the codec has no full signal on both sides. MP3 is lossy, so the error energy is set
    // against the signal's: a shift of three samples alone would give about 0.0225 of it, past the
    // 0.01 limit.
    for (size_t i = 2000; i < 10000; ++i)
        err2 += std::pow(back.l[i] - pcm.l[i], 2), sig += pcm.l[i] * pcm.l[i];
    EXPECT_LT(err2, 0.01 * sig) << "decoded audio is aligned to the sample";
    std::filesystem::remove(path);
}

TEST_F(SongforgeTest, LoudnessAndLimiter) {
    // A full-scale 997 Hz sine in both channels reads about 0 on the loudness scale.
    Stereo sine(SAMPLE_RATE * 4);
    for (size_t i = 0; i < sine.size(); ++i)
        sine.l[i] = sine.r[i] = static_cast<float>(std::sin(2 * PI * 997 * i / SAMPLE_RATE));
    EXPECT_NEAR(Loudness(sine), 0.0, 0.3);
    Stereo silence(SAMPLE_RATE);
    // Silence has no energy and its logarithm would be minus infinity, so the meter returns a
    // floor of exactly -70.
    EXPECT_EQ(Loudness(silence), -70);

    // Loud bursts on a quiet bed: the target is reached and nothing passes the ceiling.
    Stereo a(SAMPLE_RATE * 5), b(SAMPLE_RATE * 5);
    for (size_t i = 0; i < a.size(); ++i) {
        // One block of 4410 samples in ten is loud: samples 0 to 4409 peak at 1.5, above full
        // scale, and the next nine blocks at 0.05. Gain alone cannot meet both the loudness target
        // and the ceiling, so the limiter has to work.
        const float burst = (i / 4410) % 10 == 0 ? 1.5f : 0.05f;
        a.l[i] = a.r[i] = burst * static_cast<float>(std::sin(i * 0.03));
        b.l[i] = b.r[i] = 0.05f * static_cast<float>(std::sin(i * 0.011));
    }
    // Both tracks are changed in place, and the target of -16 applies to their sum. The ceiling is
    // checked on `a` alone as well, because a sum below it does not prove that each part is:
    // opposite signs can cancel.
    MasterTracks(a, &b, -16, -1.2);
    EXPECT_LE(PeakDb(Sum(a, b)), -1.19);
    EXPECT_LE(PeakDb(a), -1.19);
    EXPECT_NEAR(Loudness(Sum(a, b)), -16, 0.5);
}

TEST_F(SongforgeTest, SoundNamesMatchTheFilesWritten) {
    std::set<std::string> written;
    // The extension is cut at the last dot but directories stay, so resource names must include
    // them. Comparing sets catches both a name without a file and a file without a name.
    for (const auto& f : MakeSounds()) written.insert(f.path.substr(0, f.path.rfind('.')));
    const auto names = SoundResourceNames();
    EXPECT_EQ(written, std::set<std::string>(names.begin(), names.end()));
}

namespace {

// Pitch of a stretch of the voice by autocorrelation, searched within a tone of `expectHz` (so
// no octave error): the lag with the highest normalised correlation, refined by a parabola.
double PitchHz(const Stereo& s, int64_t from, int64_t to, double expectHz) {
    // The lag is the period in samples. For an expected period of 150 the range is 132 to 170,
    // which leaves out the octaves at 75 and 300.
    const int lo = static_cast<int>(SAMPLE_RATE / (expectHz * 1.13));
    const int hi = static_cast<int>(SAMPLE_RATE / (expectHz / 1.13)) + 1;
    std::vector<double> score(static_cast<size_t>(hi + 2), -1);
    // One extra lag is scored at each end, so that the parabola has both neighbours even when the
    // best lag is `lo` or `hi`; this is also why `score` holds `hi + 2` entries.
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int64_t i = from; i + lag < to; ++i) {
            const double x = s.l[static_cast<size_t>(i)] + s.r[static_cast<size_t>(i)];
            const double y = s.l[static_cast<size_t>(i + lag)] + s.r[static_cast<size_t>(i + lag)];
            xy += x * y, xx += x * x, yy += y * y;
        }
        // Dividing by both energies keeps a swell or fade in the note from favouring a lag. The
        // tiny constant turns silence into a score of 0 instead of 0/0.
        score[static_cast<size_t>(lag)] = xy / std::sqrt(xx * yy + 1e-20);
    }
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (score[static_cast<size_t>(lag)] > score[static_cast<size_t>(best)]) best = lag;
    const double a = score[static_cast<size_t>(best - 1)], b = score[static_cast<size_t>(best)],
                 c = score[static_cast<size_t>(best + 1)];
    // Vertex of the parabola through the three scores, as an offset from `best`. With 0.90, 0.98
    // and 0.94 it is -0.04 / -0.24, about 0.17 towards the longer lag. Three equal scores divide
    // by zero, and the isfinite test below then keeps the whole lag.
    const double shift = (a - c) / (2 * (a - 2 * b + c));
    return SAMPLE_RATE / (best + (std::isfinite(shift) ? shift : 0));
}

}  // namespace

TEST_F(SongforgeTest, SungNotesAreInTuneAndTheLastChorusIsADuet) {
    const SongPlan plan = SelftestSong();
    const Score score = Compose(plan);
    // Each singer alone, so the other's harmony does not blur the measure.
    for (int singer = 0; singer < 2; ++singer) {
        Score solo = score;
        solo.sung.clear();
        for (const auto& n : score.sung)
            if (n.singer == singer && !n.harmony) solo.sung.push_back(n);
        Stereo voice(static_cast<size_t>(plan.LengthSamples()));
        RenderMelody(solo, plan, voice);
        int measured = 0;
        double worst = 0;
        for (const auto& n : solo.sung) {
            // The steady part of the note: after the scoop, before the release.
            const int64_t from = n.onset + SAMPLE_RATE * 7 / 100;
            // The window starts 70 ms into the note and lasts at most 200 ms, ending sooner if the
            // note does. Windows under 50 ms are skipped as too short to measure, so a note needs
            // about 120 ms to count.
            const int64_t to = std::min(n.onset + n.length, from + SAMPLE_RATE / 5);
            if (to - from < SAMPLE_RATE / 20) continue;
            // Equal temperament from MIDI note 69 at 440 Hz: note 57 gives 220.
            const double want = 440.0 * std::exp2((n.midi - 69) / 12.0);
            // A semitone is 100 cents, so the limit of 25 is a quarter of one. PitchHz searches
            // only about a tone either way, so even a badly wrong note reads as roughly 200 cents
            // off.
            const double cents = 1200 * std::log2(PitchHz(voice, from, to, want) / want);
            worst = std::max(worst, std::fabs(cents));
            ++measured;
            EXPECT_LE(std::fabs(cents), 25.0) << "note at " << n.onset / double(SAMPLE_RATE);
        }
        // Guards against passing with next to nothing measured, for instance if a singer had no
        // notes or only very short ones.
        EXPECT_GT(measured, 10);
        std::printf("singer %d: %d notes measured, worst %.1f cents\n", singer, measured, worst);
    }
    // Both singers sing in the last chorus: notes of the one whose turn it is not.
    int harmony = 0;
    for (const auto& n : score.sung) harmony += n.harmony;
    EXPECT_GT(harmony, 10);
    // Real syllables: most start with a consonant.
    int consonant = 0, syllables = 0;
    // Only notes that begin a syllable count, so one syllable held over several notes is not
    // counted twice. The check below is 70 percent in whole numbers: of 100 syllables, at least 71
    // need a consonant.
    for (const auto& n : score.sung)
        if (n.syllableStart) ++syllables, consonant += n.consonant != 0;
    EXPECT_GT(consonant * 10, syllables * 7);
}
