// The composer: plans the song's sections, picks progressions and grooves for its style, and
// writes a duet melody in which the opponent and the player take turns, phrase by phrase.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "tools/songforge/Lyrics.h"
#include "tools/songforge/Rng.h"
#include "tools/songforge/Score.h"

namespace songforge {
namespace {

// Semitones above the tonic for scale degrees 0 to 6, read by DegreeMidi. MINOR is the natural
// minor, whose degree 6 lies 10 semitones up; the raised dominant third (11) is added by
// ChordPitchClasses, not stored here.
const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

// Rounds toward minus infinity for a positive b, where C++ division rounds toward zero. DegreeMidi
// depends on it for degrees below the tonic: FloorDiv(-1, 7) is -1 and FloorDiv(-8, 7) is -2,
// which leaves a remainder within 0..6.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A chord by the scale degree of its root (0 = tonic); minor keys may raise the dominant's third.
struct Chord {
    int root = 0;
    bool seventh = false;
    bool raisedThird = false;
};

// One row per musical style. A progression is an index list that ChordAt steps through every
// chordBars bars and then repeats, so with chordBars 2 a four-chord list lasts eight bars.
struct StyleDef {
    const char* name;
    std::vector<std::vector<int>> progMajor, progMinor;  // four chords, one per chord span
    bool sevenths;
    double swing;
    int chordBars;  // bars per chord
    Instrument chordInst, chorusInst, bassInst, leadA, leadB, breakLead;
    double density;       // 0..1, how busy the melody is
    double ornamentRate;  // share of long notes that get a grace note or a turn
    double vocalLevel;
};

// The table is built on the first call and lives until the program ends, so the reference that
// Composer keeps into it stays valid.
const std::vector<StyleDef>& Styles() {
    // Progressions are scale degrees: {0,4,5,3} is I-V-vi-IV in major, i-v-VI-iv in minor.
    static const std::vector<StyleDef> styles = {
        {"pop",
         {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {3, 4, 2, 5}, {0, 3, 5, 4}},
         {{0, 5, 2, 6}, {0, 3, 6, 2}, {5, 6, 0, 0}, {0, 6, 5, 6}},
         false,
         0.0,
         1,
         Instrument::EPiano,
         Instrument::Strings,
         Instrument::BassFinger,
         Instrument::LeadSquare,
         Instrument::LeadFlute,
         Instrument::Bell,
         0.55,
         0.30,
         1.0},
        {"ballad",
         {{0, 5, 3, 4}, {0, 4, 5, 3}, {3, 4, 2, 5}, {5, 3, 0, 4}},
         {{0, 5, 2, 6}, {5, 3, 0, 4}, {0, 3, 6, 2}},
         false,
         0.0,
         1,
         Instrument::Pluck,
         Instrument::Strings,
         Instrument::BassSub,
         Instrument::LeadFlute,
         Instrument::LeadBell,
         Instrument::Bell,
         0.45,
         0.45,
         1.0},
        {"funk",
         {{1, 4, 0, 5}, {0, 3, 1, 4}, {0, 5, 1, 4}},
         {{0, 3, 0, 4}, {0, 6, 5, 4}, {0, 3, 6, 2}},
         true,
         0.0,
         1,
         Instrument::EPiano,
         Instrument::Organ,
         Instrument::BassSynth,
         Instrument::LeadSquare,
         Instrument::LeadBell,
         Instrument::Organ,
         0.65,
         0.25,
         1.0},
        {"lofi",
         {{1, 4, 0, 5}, {3, 2, 1, 0}, {0, 5, 1, 4}, {3, 4, 2, 5}},
         {{0, 3, 6, 2}, {5, 1, 4, 0}, {0, 6, 5, 4}},
         true,
         0.1,  // light: swung sixteenths stay far enough apart to sing and to tap
         1,
         Instrument::EPiano,
         Instrument::Pad,
         Instrument::BassSub,
         Instrument::LeadBell,
         Instrument::LeadFlute,
         Instrument::LeadBell,
         0.45,
         0.35,
         1.0},
        {"rock",
         {{0, 4, 5, 3}, {0, 6, 3, 0}, {5, 3, 0, 4}},
         {{0, 5, 6, 0}, {0, 6, 5, 6}, {0, 3, 5, 6}, {5, 6, 0, 0}},
         false,
         0.0,
         1,
         Instrument::PowerChord,
         Instrument::PowerChord,
         Instrument::BassSynth,
         Instrument::LeadSquare,
         Instrument::LeadPulse,
         Instrument::LeadSquare,
         0.6,
         0.20,
         1.0},
        {"chip",
         {{0, 4, 5, 3}, {0, 3, 4, 4}, {0, 5, 3, 4}, {3, 4, 0, 0}},
         {{0, 5, 6, 0}, {0, 3, 4, 0}, {5, 6, 0, 4}},
         false,
         0.0,
         1,
         Instrument::ChipArp,
         Instrument::ChipArp,
         Instrument::BassChip,
         Instrument::LeadSquare,
         Instrument::LeadPulse,
         Instrument::LeadPulse,
         0.7,
         0.35,
         1.0},
        {"dance",
         {{5, 3, 0, 4}, {0, 4, 5, 3}, {3, 4, 5, 5}},
         {{0, 5, 2, 6}, {0, 3, 5, 6}, {5, 6, 0, 0}},
         false,
         0.0,
         2,
         Instrument::SuperSaw,
         Instrument::SuperSaw,
         Instrument::BassSub,
         Instrument::LeadPulse,
         Instrument::LeadSquare,
         Instrument::Bell,
         0.6,
         0.25,
         1.0},
    };
    return styles;
}

// An unknown name falls back to the first row of the table. Drums, Bass and Chords compare the
// plan's style name themselves, so a new style needs a row in the table and a branch in each of
// those methods.
const StyleDef& StyleOf(const std::string& name) {
    for (const auto& s : Styles())
        if (name == s.name) return s;
    return Styles()[0];
}

// Comfortable pop ranges per voice, MIDI notes.
void VoiceRange(VoiceType v, int& lo, int& hi) {
    // Set before the switch so that both outputs have a value even for a voice the switch doesn't
    // list.
    lo = 55, hi = 74;
    switch (v) {
        case VoiceType::Soprano:
            lo = 60, hi = 79;
            break;
        case VoiceType::Alto:
            lo = 55, hi = 74;
            break;
        case VoiceType::Tenor:
            lo = 48, hi = 67;
            break;
        case VoiceType::Bass:
            lo = 43, hi = 62;
            break;
    }
}

// Inside the cell tables a step counts from the start of the cell; MakeRhythm shifts and stretches
// it so that it counts from the start of the phrase.
struct RhythmNote {
    int step;  // from the start of the phrase, 16th notes
    int dur;
};

// One-bar rhythm cells in 16th notes; the last cell of a phrase ends on a long note and a rest.
const std::vector<std::vector<RhythmNote>> CELLS = {
    {{0, 4}, {4, 4}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 6}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 4}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    {{2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
    {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    {{0, 8}, {8, 4}, {12, 4}},
    {{0, 4}, {4, 4}, {8, 8}},
    // Syllabic lines of the later weeks: running eighths, and sixteenths where they are slow
    // enough to sing (see SixteenthsSingable).
    {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
    {{0, 2}, {2, 2}, {4, 1}, {5, 1}, {6, 2}, {8, 2}, {10, 2}, {12, 2}, {14, 2}},
    {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 1}, {9, 1}, {10, 2}, {12, 4}},
    {{0, 1},
     {1, 1},
     {2, 1},
     {3, 1},
     {4, 2},
     {6, 2},
     {8, 1},
     {9, 1},
     {10, 1},
     {11, 1},
     {12, 2},
     {14, 2}},
    {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}, {8, 2}, {10, 1}, {11, 1}, {12, 2}, {14, 2}},
};
// Last cells of a phrase. The first stops at step 12 and the next five at step 14, which leaves
// silence before the following turn. The last three fill all 16 steps, so there the pause is just
// the breath that SingTurn cuts off.
const std::vector<std::vector<RhythmNote>> END_CELLS = {
    {{0, 12}},
    {{0, 4}, {4, 10}},
    {{0, 2}, {2, 2}, {4, 10}},
    {{0, 6}, {6, 2}, {8, 6}},
    {{0, 8}, {8, 6}},
    {{0, 4}, {4, 4}, {8, 6}},
    {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 8}},
    {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 8}},
};
// Tutorial cells: quarters and halves only.
const std::vector<size_t> TUTORIAL_CELLS = {0, 7, 8};
// Both tutorial lists hold positions in CELLS and END_CELLS, so inserting or reordering cells in
// those tables changes what the tutorial sings.
const std::vector<size_t> TUTORIAL_END_CELLS = {0, 1, 4};

// An odd start counts as well as a short note: the cell {0,3}, {3,3}, {6,2} qualifies because its
// second note begins on step 3, although no note in it is shorter than two steps.
bool HasSixteenths(const std::vector<RhythmNote>& cell) {
    for (const auto& n : cell)
        if (n.dur < 2 || n.step % 2) return true;
    return false;
}

// The four lists run in parallel, one entry per note of the phrase. steps[i] is the move from note
// i-1 to note i. Whoever replaces the rhythm or the steps alone must keep the lengths equal, since
// Pitches and TurnWords index them together.
struct Motif {
    std::vector<RhythmNote> rhythm;  // whole phrase
    std::vector<int> steps;          // melodic motion between notes, scale degrees
    std::vector<char> vowels, consonants;
};

// How many syllables a second the singers sing (turn average) in a song of `week`: the hard
// chart of the week asks for about three quarters of them.
double SyllableRate(int week) {
    // Weeks outside 1..7 take the nearest end, so week 0 sings at the rate of week 1. The result
    // climbs evenly from 1.25 * 2.4 = 3 syllables a second in week 1 to 1.25 * 4.2 = 5.25 in week
    // 7.
    const double w = std::clamp(week, 1, 7);
    return 1.25 * (2.4 + 1.8 * (w - 1) / 6.0);
}

// Builds one score: the constructor derives the grid and the lyric lists, then Run plans sections,
// chooses chords and fills score_ section by section. It keeps a reference to the plan, which must
// outlive it. Chords and lofi bass, drums and melody draw from separate generators, so an added
// drum hit doesn't change the tune.
class Composer {
public:
    explicit Composer(const SongPlan& plan)
        : plan_(plan),
          style_(StyleOf(plan.style)),
          tutorial_(plan.id == "tutorial"),
          rng_(plan.seed, 1),
          drumRng_(plan.seed, 2),
          melodyRng_(plan.seed, 3) {
        score_.bpm = plan.tempo;
        score_.totalSamples = plan.LengthSamples();
        score_.swing = style_.swing;
        // Without a voice the tune goes to instruments, leadA for the opponent and leadB for the
        // player. The flag also moves the tune's octave in SingTurn and turns off the harmony of
        // the last chorus and the break melody.
        score_.melodyIsLead = !plan.hasVocal;
        score_.leadOpponent = style_.leadA;
        score_.leadPlayer = style_.leadB;
        score_.vinylCrackle = plan.style == "lofi";
        score_.style = plan.style;
        // From 140 BPM on, a phrase spans four bars instead of two, because bars get short: two
        // bars last 4 s at 120 BPM but just 3 s at 160 BPM, where four bars give 6 s.
        unit_ = plan.tempo < 140 ? 1 : 2;
        phraseBars_ = 2 * unit_;
        // The melody's grid: a fast song's phrases are sung in quarters and halves of the early
        // weeks, in running eighths from week 5 on.
        mel_ = unit_ == 2 && plan.week < 5 ? 2 : 1;
        // The lines are flattened into one syllable list per section type. lineStarts splits the
        // same lines again to find where each begins, so both must go on using the same splitter
        // or the starts drift from the words.
        for (const auto& line : plan.verseLyrics)
            for (auto& s : LyricSyllables(line)) verseWords_.push_back(s);
        for (const auto& line : plan.chorusLyrics)
            for (auto& s : LyricSyllables(line)) chorusWords_.push_back(s);
        lineStarts(plan.verseLyrics, verseLineStart_);
        lineStarts(plan.chorusLyrics, chorusLineStart_);
    }

    // The order matters. PlanSections sets the bars that everything else reads, and ChordAt takes
    // a remainder by the progression's size, so PickProgressions has to fill it first. Sections
    // are arranged in song order because the motifs, lyric cursors and last chord voicing carry
    // over from one to the next.
    Score Run() {
        PlanSections();
        PickProgressions();
        for (const auto& sec : score_.sections) ArrangeSection(sec);
        FinalHit();
        // Parts were appended one after another, so each list is put in time order at the end.
        // Events with equal onsets may come out in any order. The turn number in a sung note stays
        // right because score_.turns itself isn't sorted.
        std::sort(score_.sung.begin(), score_.sung.end(),
                  [](const SungNote& a, const SungNote& b) { return a.onset < b.onset; });
        std::sort(score_.notes.begin(), score_.notes.end(),
                  [](const Note& a, const Note& b) { return a.onset < b.onset; });
        std::sort(score_.drums.begin(), score_.drums.end(),
                  [](const DrumHit& a, const DrumHit& b) { return a.onset < b.onset; });
        // The score is moved out, so a Composer can be run just once.
        return std::move(score_);
    }

private:
    // Records the index of each line's first syllable in the flattened list: lines of 5, 7 and 6
    // syllables give 0, 5 and 12. The values rise, as the binary search in TurnWords requires.
    static void lineStarts(const std::vector<std::string>& lines, std::vector<size_t>& out) {
        size_t at = 0;
        for (const auto& line : lines) {
            out.push_back(at);
            at += LyricSyllables(line).size();
        }
    }
    double BarSeconds() const { return 240.0 / plan_.tempo; }
    int64_t Sample(int step) const { return StepToSample(plan_.tempo, style_.swing, step); }
    // Length of a plain 16th without swing, rounded down: 5512 samples at 120 BPM. It serves for
    // durations; positions go through Sample, so that the rounding can't add up along the song.
    int64_t StepLen() const { return static_cast<int64_t>(SAMPLE_RATE * 15.0 / plan_.tempo); }

    void PlanSections() {
        // The last hit falls on this bar. The 2.2 s kept free before the end of play is the time
        // FinalHit rings, so the two numbers have to change together.
        const int finalBar = static_cast<int>(std::floor((plan_.PlayEnd() - 2.2) / BarSeconds()));
        int intro = tutorial_ ? 2 : (plan_.style == "ballad" || plan_.style == "lofi" ? 2 : 4);
        if (unit_ == 2) intro = std::max(intro, 4);
        // The intro must last at least 1.5 s beyond the play-start point, so that singing doesn't
        // begin right at it. It grows two bars at a time and stays even.
        const int needed = static_cast<int>(std::ceil((plan_.timeStart + 1.5) / BarSeconds()));
        while (intro < needed) intro += 2;
        int outro = phraseBars_;
        const int block = 4 * phraseBars_;
        const int brk = 2 * phraseBars_;
        int body = finalBar - intro - outro;
        // Whole blocks of four phrases come first, then up to two breaks, and the rest goes to
        // intro and outro. At 120 BPM with finalBar 43 and a 4-bar intro, the body is 37 bars:
        // four blocks of 8, one break of 4, and 1 bar left for the outro. If the body is shorter
        // than a block, left is negative and is taken from the outro.
        int blocks = std::max(1, body / block);
        int left = body - blocks * block;
        int breaks = 0;
        if (left >= brk) breaks = 1, left -= brk;
        if (left >= brk && blocks >= 3) breaks = 2, left -= brk;
        // The intro takes at most half of the spare bars, up to 2 when it is a multiple of four
        // and up to 4 otherwise. The outro gets the remainder, computed from the same expression,
        // so that all sections still add up to finalBar.
        const int addIntro = std::min(left, 4 - (intro % 4 == 0 ? 2 : 0));
        intro += std::max(0, std::min(addIntro, left / 2));
        outro += left - std::max(0, std::min(addIntro, left / 2));

        std::vector<std::string> order;
        static const std::vector<std::vector<std::string>> ORDERS = {
            {"chorus"},
            {"verse", "chorus"},
            {"verse", "chorus", "chorus"},
            {"verse", "chorus", "verse", "chorus"},
            {"verse", "chorus", "verse", "chorus", "chorus"},
            {"verse", "chorus", "verse", "chorus", "verse", "chorus"}};
        // The table covers one to six blocks, and longer songs get further choruses at the end.
        // Each row ends in a chorus, which the break placement below and the last-chorus harmony
        // build on.
        order = ORDERS[std::min<size_t>(blocks, ORDERS.size()) - 1];
        while (static_cast<int>(order.size()) < blocks) order.push_back("chorus");
        // The first break goes right before the final chorus, the second after the opening verse
        // and chorus. Four blocks with two breaks become verse, chorus, break, verse, break,
        // chorus. Position 2 exists because a second break is planned only with three blocks or
        // more.
        if (breaks >= 1) order.insert(order.end() - 1, "break");
        if (breaks >= 2) order.insert(order.begin() + 2, "break");

        int bar = 0;
        score_.sections.push_back({"intro", bar, intro});
        bar += intro;
        for (const auto& name : order) {
            const int bars = name == "break" ? brk : block;
            score_.sections.push_back({name, bar, bars});
            bar += bars;
        }
        score_.sections.push_back({"outro", bar, outro});
        // The first bar after the outro, where FinalHit strikes. The loop below overwrites
        // lastChorusBar_ at every chorus, so the last one remains.
        finalBar_ = bar + outro;
        for (const auto& sec : score_.sections)
            if (sec.name == "chorus") lastChorusBar_ = sec.firstBar;
    }

    void PickProgressions() {
        const auto& list = plan_.minor ? style_.progMinor : style_.progMajor;
        const int v = rng_.Int(0, static_cast<int>(list.size()) - 1);
        int c = rng_.Int(0, static_cast<int>(list.size()) - 1);
        // When both draws hit the same entry, the chorus moves on to the next one, wrapping at the
        // end, so that verse and chorus don't share a progression unless the list has a single
        // one. The tutorial replaces both after the draws.
        if (c == v && list.size() > 1) c = (c + 1) % static_cast<int>(list.size());
        verseProg_ = list[v];
        chorusProg_ = list[c];
        if (tutorial_) verseProg_ = chorusProg_ = {0, 4, 5, 3};
    }

    Chord ChordAt(const std::string& section, int barInSection) const {
        // The break uses the chorus chords because BreakMelody plays the chorus tune over them.
        const auto& prog = (section == "chorus" || section == "break") ? chorusProg_ : verseProg_;
        Chord ch;
        ch.root = prog[(barInSection / style_.chordBars) % prog.size()];
        // The outro ignores the progression: its first bar is on the dominant and the others rest
        // on the tonic, which prepares the final hit.
        if (section == "outro") ch.root = barInSection < 1 ? 4 : 0;
        ch.seventh = style_.sevenths;
        // Raising the third gives the dominant of a minor key its leading note, a semitone below
        // the tonic. Just choruses and outros get it; elsewhere the chord keeps the natural minor
        // third.
        ch.raisedThird = plan_.minor && ch.root == 4 && (section == "chorus" || section == "outro");
        return ch;
    }

    // MIDI note of a scale degree relative to a tonic note.
    int DegreeMidi(int degree, int tonicMidi) const {
        // Splits the degree into an octave and a degree within 0..6. In major with the tonic at
        // 60, degree 9 is octave 1, degree 2, so 76; degree -3 is octave -1, degree 4, so 55.
        const int oct = FloorDiv(degree, 7);
        const int d = degree - 7 * oct;
        return tonicMidi + 12 * oct + (plan_.minor ? MINOR : MAJOR)[d];
    }

    std::vector<int> ChordPitchClasses(const Chord& ch) const {
        std::vector<int> pcs;
        // Stacks every second scale degree on the root: three notes, or four with a seventh. In A
        // minor the dominant gives E, G, B, and raisedThird turns the G into G sharp. The root
        // stays first in the list, which BassNote relies on.
        const int count = ch.seventh ? 4 : 3;
        for (int i = 0; i < count; ++i) {
            int m = DegreeMidi(ch.root + 2 * i, 60 + plan_.tonic);
            if (i == 1 && ch.raisedThird) m += 1;
            pcs.push_back(((m % 12) + 12) % 12);
        }
        return pcs;
    }

    static int Above(int pc, int lo) {
        // Walks up to the lowest note at or above lo with that pitch class. pc must lie in 0..11
        // or the loop finds no match; this also holds for the plan's tonic, which SingTurn and
        // BreakMelody pass in directly.
        int m = lo;
        while (((m % 12) + 12) % 12 != pc) ++m;
        return m;
    }

    // Closest inversion to the previous voicing, so the chords move by small steps.
    std::vector<int> Voicing(const Chord& ch, int lo, int hi) {
        // Tries each inversion from lo upward in octave steps, stacking every note above the one
        // before, so the result rises strictly. With lo 53 and hi 72, a first C major chord
        // becomes 55, 60, 64: its lowest note is 2 away from the target 57, against 3 for root
        // position and 7 for the first inversion.
        const auto pcs = ChordPitchClasses(ch);
        std::vector<int> best;
        long bestCost = 1L << 40;
        for (size_t inv = 0; inv < pcs.size(); ++inv) {
            for (int base = lo; base <= hi - 7; base += 12) {
                std::vector<int> v;
                int last = base - 1;
                for (size_t i = 0; i < pcs.size(); ++i) {
                    last = Above(pcs[(inv + i) % pcs.size()], last + 1);
                    v.push_back(last);
                }
                // The top note may exceed hi by up to 4 semitones; higher candidates are dropped.
                if (v.back() > hi + 4) continue;
                long cost = 0;
                // The cost is the total distance moved, note by note from the bottom. If the new
                // chord has more notes than the last one, the extra ones are compared with the
                // last chord's top note. With no chord before, the lowest note is drawn toward lo
                // + 4.
                if (!lastVoicing_.empty())
                    for (size_t i = 0; i < v.size(); ++i)
                        cost += std::abs(v[i] - lastVoicing_[std::min(i, lastVoicing_.size() - 1)]);
                else
                    cost = std::abs(v[0] - (lo + 4));
                if (cost < bestCost) bestCost = cost, best = v;
            }
        }
        // Shared state: each call shifts the starting point of the next. Voicing must therefore be
        // called in playing order, and an additional call can change the inversions that follow.
        lastVoicing_ = best;
        return best;
    }

    int BassNote(const Chord& ch, int lo = 36) const { return Above(ChordPitchClasses(ch)[0], lo); }

    void AddNote(int step, double durSteps, int midi, float vel, Instrument inst, float pan = 0) {
        // The start follows the swing while the length uses the plain step, so a note beginning on
        // a delayed step also ends later. The length is at least one sample.
        const int64_t on = Sample(step);
        const int64_t len = std::max<int64_t>(1, static_cast<int64_t>(durSteps * StepLen()));
        score_.notes.push_back({on, len, midi, vel, inst, pan});
    }
    // Scatters the loudness of each hit between 0.88 and 1.06 times vel and caps it at 1. Every
    // hit uses up one draw, so adding or removing one changes the loudness of all later hits.
    void AddDrum(int step, Drum kind, float vel) {
        const float v =
            std::clamp(vel * static_cast<float>(drumRng_.Uniform(0.88, 1.06)), 0.f, 1.f);
        score_.drums.push_back({Sample(step), kind, v});
    }

    // ---- grooves -------------------------------------------------------------------------------

    void Drums(const Section& sec, int barIn, int step0, bool fill) {
        const std::string& st = plan_.style;
        const bool intro = sec.name == "intro", outro = sec.name == "outro";
        const bool chorus = sec.name == "chorus";
        // The first half of the intro has no beat, at most eighth-note hats in three styles. The
        // tutorial plays its full groove from the first bar.
        if (intro && barIn < sec.bars / 2 && !tutorial_) {
            if (st == "funk" || st == "dance" || st == "chip")
                for (int s = 0; s < 16; s += 2)
                    AddDrum(step0 + s, Drum::HatClosed, s % 4 ? 0.35f : 0.5f);
            return;
        }
        // A crash marks the start of a section. A verse gets one only when it begins after bar 8,
        // which leaves out a verse that follows a short intro.
        if (barIn == 0 &&
            (chorus || sec.name == "break" || (sec.name == "verse" && sec.firstBar > 8)))
            AddDrum(step0, Drum::Crash, 0.8f);
        // An early ballad verse has just rim and shaker. The return also skips the fill at the end
        // of that section.
        if (st == "ballad" && (sec.name == "verse" && sec.firstBar < 12)) {
            AddDrum(step0 + 8, Drum::Rim, 0.45f);
            for (int s = 0; s < 16; s += 4) AddDrum(step0 + s, Drum::Shaker, 0.35f);
            return;
        }
        auto hats = [&](int every, float acc, float off) {
            for (int s = 0; s < 16; s += every)
                AddDrum(step0 + s, Drum::HatClosed, s % 4 == 0 ? acc : off);
        };
        if (st == "pop") {
            AddDrum(step0, Drum::Kick, 0.95f);
            AddDrum(step0 + 8, Drum::Kick, 0.85f);
            // Hits tied to odd bars, here and in the dance groove, make the pattern two bars long
            // instead of one.
            if (barIn % 2) AddDrum(step0 + 10, Drum::Kick, 0.6f);
            AddDrum(step0 + 4, Drum::Snare, 0.85f);
            AddDrum(step0 + 12, Drum::Snare, 0.9f);
            hats(2, 0.6f, 0.4f);
            if (chorus && barIn % 2 == 1) AddDrum(step0 + 14, Drum::HatOpen, 0.45f);
        } else if (st == "ballad") {
            AddDrum(step0, Drum::Kick, 0.85f);
            AddDrum(step0 + 10, Drum::Kick, 0.55f);
            AddDrum(step0 + 8, Drum::Snare, 0.75f);
            hats(2, 0.4f, 0.25f);
        } else if (st == "funk") {
            for (int s = 0; s < 16; s += 4) AddDrum(step0 + s, Drum::Kick, 0.9f);
            AddDrum(step0 + 4, Drum::Clap, 0.8f);
            AddDrum(step0 + 12, Drum::Clap, 0.85f);
            // The closed hat fills every 16th except the offbeat eighths (steps 2, 6, 10, 14),
            // where the open hat sounds. Odd steps are the softest.
            for (int s = 0; s < 16; ++s)
                if (s % 4 == 2)
                    AddDrum(step0 + s, Drum::HatOpen, 0.4f);
                else
                    AddDrum(step0 + s, Drum::HatClosed, s % 2 ? 0.22f : 0.38f);
        } else if (st == "lofi") {
            AddDrum(step0, Drum::Kick, 0.85f);
            AddDrum(step0 + 7, Drum::Kick, 0.5f);
            AddDrum(step0 + 10, Drum::Kick, 0.7f);
            AddDrum(step0 + 4, Drum::Snare, 0.55f);
            AddDrum(step0 + 12, Drum::Snare, 0.6f);
            hats(2, 0.35f, 0.22f);
        } else if (st == "rock") {
            AddDrum(step0, Drum::Kick, 1.0f);
            AddDrum(step0 + 6, Drum::Kick, 0.7f);
            AddDrum(step0 + 8, Drum::Kick, 0.9f);
            if (chorus) AddDrum(step0 + 10, Drum::Kick, 0.6f);
            AddDrum(step0 + 4, Drum::Snare, 1.0f);
            AddDrum(step0 + 12, Drum::Snare, 1.0f);
            if (chorus) {
                for (int s = 0; s < 16; s += 4) AddDrum(step0 + s, Drum::HatOpen, 0.35f);
                if (barIn % 4 == 0 && barIn) AddDrum(step0, Drum::Crash, 0.6f);
            } else {
                hats(2, 0.55f, 0.4f);
            }
        } else if (st == "chip") {
            AddDrum(step0, Drum::Kick, 0.9f);
            AddDrum(step0 + 8, Drum::Kick, 0.8f);
            if (chorus) AddDrum(step0 + 6, Drum::Kick, 0.6f);
            AddDrum(step0 + 4, Drum::Snare, 0.8f);
            AddDrum(step0 + 12, Drum::Snare, 0.8f);
            hats(2, 0.4f, 0.3f);
        } else if (st == "dance") {
            AddDrum(step0, Drum::Kick, 1.0f);
            AddDrum(step0 + 10, Drum::Kick, 0.85f);
            AddDrum(step0 + 4, Drum::Snare, 0.95f);
            AddDrum(step0 + 12, Drum::Snare, 0.95f);
            if (barIn % 2 == 1) AddDrum(step0 + 15, Drum::Snare, 0.35f);
            hats(2, 0.45f, 0.3f);
            if (chorus)
                AddDrum(step0 + 6, Drum::Shaker, 0.35f), AddDrum(step0 + 14, Drum::Shaker, 0.35f);
        }
        if (outro && barIn == sec.bars - 1) return;
        // The fill is laid over the groove on the last four steps of a section, rising from 0.45
        // to 0.81 before the random scatter. Rock, pop and ballad play two high and two low toms,
        // other styles a snare roll.
        if (fill && !tutorial_) {
            const bool toms = st == "rock" || st == "pop" || st == "ballad";
            for (int s = 12; s < 16; ++s)
                AddDrum(step0 + s, toms ? (s < 14 ? Drum::TomHigh : Drum::TomLow) : Drum::Snare,
                        0.45f + 0.12f * static_cast<float>(s - 12));
        }
    }

    void Bass(const Section& sec, int barIn, int step0, const Chord& ch, const Chord& next) {
        const std::string& st = plan_.style;
        const Instrument bi = style_.bassInst;
        const int root = BassNote(ch, st == "chip" ? 40 : 33);
        const int fifth = root + 7;
        if (sec.name == "intro" && barIn < sec.bars / 2 && !tutorial_ && st != "funk") return;
        if (st == "pop" || st == "rock") {
            // Rock and the pop chorus drive with eight short notes a bar of 1.6 steps each; a pop
            // verse has four notes of 3.4 steps.
            const bool drive = st == "rock" || sec.name == "chorus";
            for (int s = 0; s < 16; s += 2) {
                int m = root;
                if (!drive && (s == 6 || s == 14)) m = root + 12;
                if (!drive && s % 4) continue;
                AddNote(step0 + s, drive ? 1.6 : 3.4, m, s % 4 == 0 ? 0.9f : 0.7f, bi);
            }
        } else if (st == "ballad") {
            AddNote(step0, 7.5, root, 0.85f, bi);
            // On odd bars the second half drops to the fifth below the root: fifth - 12 is root -
            // 5.
            AddNote(step0 + 8, 7.5, barIn % 2 ? fifth - 12 : root, 0.7f, bi);
        } else if (st == "funk") {
            // Pairs of step and semitones above the root: 12 is the octave, 7 the fifth. The 10 is
            // a flat seventh, and it is replaced by the fifth below when the chord has just three
            // notes.
            const int pat[8][2] = {{0, 0},   {3, 12}, {6, 0},   {8, 0},
                                   {10, 12}, {11, 7}, {14, 10}, {15, 12}};
            for (auto& p : pat) {
                int m = root + p[1];
                if (p[1] == 10) m = root + (ChordPitchClasses(ch).size() > 3 ? 10 : 7);
                AddNote(step0 + p[0], p[0] == 0 || p[0] == 8 ? 1.8 : 0.9, m,
                        p[0] % 4 == 0 ? 0.95f : 0.75f, bi);
            }
        } else if (st == "lofi") {
            AddNote(step0, 6.5, root, 0.9f, bi);
            AddNote(step0 + 7, 2.5, fifth, 0.6f, bi);
            // Leads into the coming chord from a semitone below or a whole tone above its root.
            // The draw is made in every bar although only odd bars play the result, so the random
            // sequence doesn't depend on the bar.
            const int approach = BassNote(next, 33) + (rng_.Chance(0.5) ? -1 : 2);
            AddNote(step0 + 10, 5.5, barIn % 2 ? approach : root, 0.75f, bi);
        } else if (st == "chip") {
            for (int s = 0; s < 16; s += 2)
                AddNote(step0 + s, 1.7, (s / 2) % 2 ? root + 12 : root, 0.8f, bi);
        } else if (st == "dance") {
            // One note held over the whole chord span, started on its first bar: with chordBars 2
            // it lasts 31.5 steps, the missing half step separating it from the next.
            if (barIn % style_.chordBars == 0)
                AddNote(step0, 16.0 * style_.chordBars - 0.5, root, 0.9f, bi);
        }
    }

    void Chords(const Section& sec, int barIn, int step0, const Chord& ch) {
        const std::string& st = plan_.style;
        const bool chorus = sec.name == "chorus";
        // Voiced once per bar, whatever the style plays, so lastVoicing_ follows the harmony. When
        // the chord repeats, the previous voicing costs nothing and is kept. Rock sits about an
        // octave lower than the others.
        const auto v = Voicing(ch, st == "rock" ? 40 : 53, st == "rock" ? 60 : 72);
        const Instrument ci = style_.chordInst;
        // Plays the whole chord at once, spread evenly across the stereo field: a spread of 0.6
        // puts three notes at -0.3, 0 and 0.3. The division needs at least two notes, and Voicing
        // gives three or four.
        auto block = [&](int s, double dur, float vel, Instrument inst, float spread) {
            for (size_t i = 0; i < v.size(); ++i)
                AddNote(step0 + s, dur, v[i], vel, inst,
                        spread * (static_cast<float>(i) / (v.size() - 1) - 0.5f));
        };
        if (st == "pop") {
            block(0, 5.5, 0.7f, ci, 0.6f);
            block(6, 1.8, 0.55f, ci, 0.6f);
            block(8, 3.5, 0.6f, ci, 0.6f);
            block(12, 3.5, 0.55f, ci, 0.6f);
        } else if (st == "ballad") {
            // Indexes into the voicing for a broken chord in eighths. The first note is an octave
            // below the lowest, and the second half of the bar lies an octave higher: 55, 60, 64
            // is played as 43, 64, 60, 64, 67, 76, 72, 76. Each note rings for 6 steps, so
            // neighbours overlap.
            const int order[8] = {0, 2, 1, 2, 0, 2, 1, 2};
            const int bass = v[0] - 12;
            for (int i = 0; i < 8; ++i) {
                const int m =
                    i == 0 ? bass : v[static_cast<size_t>(order[i]) % v.size()] + (i >= 4 ? 12 : 0);
                AddNote(step0 + 2 * i, 6, m, i == 0 ? 0.7f : 0.5f, ci, (i % 2 ? 0.3f : -0.3f));
            }
        } else if (st == "funk") {
            // Stabs between the beats. In odd bars the one on step 10 is left out and comes a 16th
            // later, on step 11.
            for (int s : {2, 6, 10, 14})
                if (s != 10 || barIn % 2 == 0) block(s, 1.2, 0.6f, ci, 0.5f);
            if (barIn % 2 == 1) block(11, 1.0, 0.45f, ci, 0.5f);
        } else if (st == "lofi") {
            block(0, 9.5, 0.6f, ci, 0.5f);
            if (barIn % 2) block(10, 5.5, 0.45f, ci, 0.5f);
        } else if (st == "rock") {
            for (int s = 0; s < 16; s += 2)
                block(s, chorus ? 1.9 : 1.0, s % 4 == 0 ? 0.7f : 0.55f, ci, 0.8f);
        } else if (st == "chip") {
            // Runs through the chord an octave up, one note per 16th, starting from the lowest
            // again in each bar, so the cycle of three or four notes doesn't drift across bar
            // lines.
            for (int s = 0; s < 16; ++s)
                AddNote(step0 + s, 0.8, v[static_cast<size_t>(s) % v.size()] + 12, 0.45f, ci,
                        0.25f);
        } else if (st == "dance") {
            for (int s : {2, 6, 10, 14}) block(s, 1.6, 0.5f, ci, 0.9f);
        }
        // Sustained layer under the chorus (and the ballad's verse after its first half).
        const bool pad = chorus || sec.name == "break" ||
                         (st == "ballad" && sec.name == "verse" && barIn >= 4) || (st == "lofi") ||
                         (st == "dance" && sec.name != "intro");
        // The layer starts once per chord span and holds for all of it, otherwise a two-bar chord
        // would be struck twice.
        if (pad && barIn % style_.chordBars == 0) {
            const Instrument pi =
                (st == "lofi" || st == "dance") ? Instrument::Pad : style_.chorusInst;
            // In chip and rock the chorus instrument is the one already playing the chord pattern,
            // so no held layer is added. This is the last step of the method, so returning skips
            // nothing else.
            if (pi == Instrument::ChipArp || pi == Instrument::PowerChord) return;
            const double dur = 16.0 * style_.chordBars - 0.5;
            // Opens the chord by lifting its top note an octave, 55, 60, 64 becoming 55, 60, 76,
            // except on the organ, which keeps the close position.
            for (size_t i = 0; i < v.size(); ++i)
                AddNote(step0, dur, v[i] + (pi == Instrument::Organ ? 0 : 12 * (i == v.size() - 1)),
                        st == "lofi" ? 0.28f : 0.38f, pi, (i % 2 ? 0.5f : -0.5f));
        }
    }

    // ---- melody --------------------------------------------------------------------------------

    // A 16th of the melody's grid is long enough to sing a syllable on (and to tap).
    bool SixteenthsSingable() const { return mel_ * 15.0 / plan_.tempo >= 0.13; }

    // One phrase: cells of one bar of the melody's grid, the last one an ending. Cells are drawn
    // by how close their syllable rate comes to the rate of the song's week.
    std::vector<RhythmNote> MakeRhythm(Rng& r) {
        // Seconds taken by one cell once stretched to the melody's grid. With mel_ 2 a cell covers
        // two bars.
        const double cellSec = 16.0 * mel_ * 15.0 / plan_.tempo;
        const double want = SyllableRate(plan_.week) * 1.15;
        auto weights = [&](const std::vector<std::vector<RhythmNote>>& cells,
                           const std::vector<size_t>& tutorialSet) {
            std::vector<double> w;
            for (size_t i = 0; i < cells.size(); ++i) {
                const double rate = static_cast<double>(cells[i].size()) / cellSec;
                // A bell curve around the wanted rate, with a floor that keeps distant cells
                // possible. In week 1 at 110 BPM a cell lasts 2.18 s and 3.45 syllables a second
                // are wanted: a cell of eight notes (3.67 a second) weighs 0.96, one of four (1.83
                // a second) 0.12.
                const double x = (rate - want) / 1.1;
                double weight = std::max(0.02, std::exp(-x * x));
                // Applied after the floor, so it overrides the 0.02. On a plain grid at 120 BPM a
                // 16th lasts 0.125 s, just under the limit of 0.13; at 110 BPM it lasts 0.136 s
                // and passes.
                if (HasSixteenths(cells[i]) && !SixteenthsSingable()) weight = 0;
                if (tutorial_)
                    weight =
                        std::find(tutorialSet.begin(), tutorialSet.end(), i) != tutorialSet.end()
                            ? 1.0
                            : 0.0;
                w.push_back(weight);
            }
            return w;
        };
        std::vector<RhythmNote> out;
        // The stretched cells fill the phrase exactly: 2 bars are two cells, 4 bars are two
        // double-length cells when mel_ is 2, or four plain ones when it is 1.
        const int cells = std::max(2, phraseBars_ / mel_);
        const auto w = weights(CELLS, TUTORIAL_CELLS);
        // Draws each cell but the last on its own, so a cell may repeat. Steps and lengths are
        // multiplied by mel_ together, which keeps the notes adjoining.
        for (int c = 0; c + 1 < cells; ++c)
            for (auto n : CELLS[r.Weighted(w)])
                out.push_back({(16 * c + n.step) * mel_, n.dur * mel_});
        std::vector<double> we = weights(END_CELLS, TUTORIAL_END_CELLS);
        // Endings keep a long last note: the weight only prefers the busier lead-ins.
        for (double& x : we) x = std::max(x, tutorial_ ? x : 0.15);
        for (auto n : END_CELLS[r.Weighted(we)])
            out.push_back({(16 * (cells - 1) + n.step) * mel_, n.dur * mel_});
        return out;
    }

    // Melodic motion for `count` notes: mostly steps, rising through the first half of the
    // phrase and falling through the second (or the other way round).
    std::vector<int> MakeSteps(Rng& r, size_t count) {
        std::vector<int> steps;
        const double up = r.Chance(0.6) ? 1.0 : -1.0;
        for (size_t i = 0; i < count; ++i) {
            // Just the sign of bias counts: moves in its direction get 1.8 times their weight. It
            // flips at the middle of the phrase, which makes an arch or, in 40 % of the phrases, a
            // dip.
            const double bias = (i < count / 2 ? up : -up) * 0.8;
            static const std::vector<int> CHOICE = {-3, -2, -1, 0, 1, 2, 3, 4};
            std::vector<double> w = {0.3, 1.0, 3.5, 1.2, 3.5, 1.1, 0.4, 0.25};
            for (size_t k = 0; k < w.size(); ++k)
                if (CHOICE[k] * bias > 0) w[k] *= 1.8;
            // Replaces the weights after the bias, so the tutorial has no arch and moves by at
            // most two degrees.
            if (tutorial_) w = {0, 0.6, 3, 2, 3, 0.6, 0, 0};
            steps.push_back(CHOICE[r.Weighted(w)]);
        }
        return steps;
    }

    Motif MakeMotif(Rng& r) {
        Motif m;
        m.rhythm = MakeRhythm(r);
        m.steps = MakeSteps(r, m.rhythm.size());
        // Syllable sounds are drawn even for a song with a lyric, where TurnWords doesn't use
        // them, so the later melody draws are the same with and without words. Long notes favour
        // the open vowels a and o, 7 parts in 9.
        for (size_t i = 0; i < m.rhythm.size(); ++i) {
            static const std::vector<char> V = {'a', 'o', 'e', 'i', 'u'};
            static const std::vector<char> C = {0, 'l', 'n', 'm', 'd', 't', 's', 'h', 'k'};
            const bool longNote = m.rhythm[i].dur >= 6 * mel_;
            m.vowels.push_back(V[r.Weighted(longNote ? std::vector<double>{4, 3, 1, 0.5, 0.5}
                                                     : std::vector<double>{3, 2, 1.5, 1.2, 0.7})]);
            m.consonants.push_back(C[r.Weighted({0.4, 2.2, 2, 1.5, 1.4, 1.2, 0.8, 1, 0.8})]);
        }
        return m;
    }

    // Turns a motif into pitches over the turn's chords: chord tones on strong beats (reached
    // in the direction the motif moves), the motif's steps elsewhere, no tritone leaps, and an
    // ending that leaves a call open and brings the last answer home.
    enum Ending { OPEN, HALF, CLOSED };
    std::vector<int> Pitches(const Motif& m, int firstBar, const Section& sec, bool answer,
                             Ending ending, int center) {
        std::vector<int> deg;
        // The range in scale degrees around center. A note stepping over an edge is mirrored back:
        // with hi 9, degree 11 becomes 7. The chord-tone and ending rules run after that and may
        // still go slightly beyond.
        const int lo = center - 4, hi = center + 5;
        int prev = 0;
        for (size_t i = 0; i < m.rhythm.size(); ++i) {
            const int step = m.rhythm[i].step;
            const Chord ch = ChordAt(sec.name, firstBar - sec.firstBar + step / 16);
            int d;
            if (i == 0) {
                d = NearestChordTone(ch, center + (answer ? 1 : 0));
            } else {
                // Looks at the motif's own previous step, not at the interval actually sung, which
                // may have been changed by mirroring or by a chord tone.
                int move = m.steps[i];
                // After a leap, turn back by a step.
                if (std::abs(m.steps[i - 1]) >= 3) move = m.steps[i - 1] > 0 ? -1 : 1;
                d = prev + move;
                if (d > hi) d = 2 * hi - d;
                if (d < lo) d = 2 * lo - d;
                // Each half bar of the melody's grid lands on a chord tone. The side is given by
                // the real motion, after mirroring, so the contour survives the correction.
                if (step % (8 * mel_) == 0) d = ChordToneToward(ch, d, prev, d - prev);
                // Six semitones are a tritone, so the leap is widened by one degree the same way.
                // In major, 3 to 6 (65 to 71) becomes 3 to 7, a fifth.
                if (std::abs(DegreeMidi(d, 60) - DegreeMidi(prev, 60)) == 6) d += d > prev ? 1 : -1;
            }
            // The last note is settled after all other rules. CLOSED takes the nearest tonic in
            // any of three octaves, HALF the nearest third or fifth of the scale, and OPEN a tone
            // of the current chord that isn't the tonic.
            if (i + 1 == m.rhythm.size()) {
                if (ending == CLOSED)
                    d = NearestOf(d, {0, 7, -7});
                else if (ending == HALF)
                    d = NearestOf(d, {2, 4, 9, -3, -5});
                else
                    d = NearestNonTonicChordTone(ch, d);
            }
            deg.push_back(d);
            prev = d;
        }
        return deg;
    }

    // The distance above the root is folded into 0..6, also for negative degrees. A chord's
    // seventh doesn't count as a chord tone for the melody, even in styles with seventh chords.
    static bool IsChordTone(const Chord& ch, int d) {
        const int rel = ((d - ch.root) % 7 + 7) % 7;
        return rel == 0 || rel == 2 || rel == 4;
    }
    // Nearest chord tone on the side of `prev` that the motion points to (any side for 0).
    int ChordToneToward(const Chord& ch, int d, int prev, int dir) const {
        // 99 marks that nothing was found. Over the tonic chord, moving up from 2 to 3, the tones
        // in reach are 2 and 4; 2 isn't above prev, so 4 wins, where the plain nearest search
        // would return 2 and repeat the note. If no tone lies on the wanted side, that search
        // decides.
        int best = 99;
        for (int c = d - 2; c <= d + 2; ++c) {
            if (!IsChordTone(ch, c)) continue;
            if ((dir > 0 && c <= prev) || (dir < 0 && c >= prev)) continue;
            if (best == 99 || std::abs(c - d) < std::abs(best - d)) best = c;
        }
        return best == 99 ? NearestChordTone(ch, d) : best;
    }
    int NearestNonTonicChordTone(const Chord& ch, int d) const {
        // Over the tonic chord with d = 0 the candidates are -3 and 2, and the closer 2 is taken.
        int best = 99;
        for (int c = d - 3; c <= d + 3; ++c) {
            if (!IsChordTone(ch, c) || ((c % 7) + 7) % 7 == 0) continue;
            if (best == 99 || std::abs(c - d) < std::abs(best - d)) best = c;
        }
        return best == 99 ? NearestChordTone(ch, d) : best;
    }

    int NearestChordTone(const Chord& ch, int d) const {
        // Candidates are scanned upward and replaced only by a strictly closer one, so a tie goes
        // to the lower note: over the tonic chord, degree 3 yields 2 rather than 4.
        int best = d, bestDist = 99;
        for (int c = d - 3; c <= d + 3; ++c) {
            const int rel = ((c - ch.root) % 7 + 7) % 7;
            if (rel == 0 || rel == 2 || rel == 4) {
                if (std::abs(c - d) < bestDist) bestDist = std::abs(c - d), best = c;
            }
        }
        return best;
    }
    // The list must not be empty. On a tie the option listed first wins.
    static int NearestOf(int d, const std::vector<int>& options) {
        int best = options[0];
        for (int o : options)
            if (std::abs(o - d) < std::abs(best - d)) best = o;
        return best;
    }

    // The syllables of one turn: the section's lyric from the start of its next line, as many
    // as the turn sings; made-up syllables from the motif when the song has no lyric.
    std::vector<SyllableSound> TurnWords(const std::string& section, const Motif& m) {
        const bool chorus = section == "chorus";
        const auto& words = chorus ? chorusWords_ : verseWords_;
        const auto& starts = chorus ? chorusLineStart_ : verseLineStart_;
        // A reference to the member, so the position survives the call: each verse goes on where
        // the last one stopped, while VocalBlock resets the chorus cursor so that every chorus
        // starts with the same words.
        size_t& cursor = chorus ? chorusCursor_ : verseCursor_;
        std::vector<SyllableSound> out;
        if (words.empty()) {
            for (size_t i = 0; i < m.rhythm.size(); ++i) {
                SyllableSound s;
                s.vowel = m.vowels[i];
                // The first syllable of a wordless turn gets an h when no consonant was drawn;
                // later ones may start on the bare vowel.
                s.consonant = m.consonants[i] ? m.consonants[i] : (i == 0 ? 'h' : 0);
                out.push_back(s);
            }
            return out;
        }
        // Begin at a line start.
        auto next = std::lower_bound(starts.begin(), starts.end(), cursor);
        // Jumps to the next line start and drops the rest of a line begun by the last turn. With
        // starts 0, 7 and 14 and a cursor at 9, syllables 9 to 13 are skipped and the turn begins
        // at 14. Past the last start it returns to the beginning.
        cursor = next == starts.end() ? 0 : *next;
        for (size_t i = 0; i < m.rhythm.size(); ++i) {
            out.push_back(words[cursor]);
            cursor = (cursor + 1) % words.size();
        }
        return out;
    }

    // Stores each distinct text once and returns its index, or -1 for a syllable without text.
    // Entries are only appended, so indexes already given to notes stay valid.
    int WordIndex(const std::string& text) {
        if (text.empty()) return -1;
        auto it = std::find(score_.words.begin(), score_.words.end(), text);
        if (it != score_.words.end()) return static_cast<int>(it - score_.words.begin());
        score_.words.push_back(text);
        return static_cast<int>(score_.words.size()) - 1;
    }

    // Sings one turn. `harmony`: the other singer along with the turn's singer, a third below
    // (or above, when that is out of the voice's range), softer and without ornaments.
    void SingTurn(const Motif& m, const std::vector<int>& deg, int singer, int phraseStep,
                  int turnIndex, const std::vector<SyllableSound>& words, bool harmony = false) {
        const VoiceType vt = singer == OPPONENT ? plan_.opponentVoice : plan_.playerVoice;
        int lo, hi;
        VoiceRange(vt, lo, hi);
        // The lowest tonic at least 3 semitones above the bottom of the range: an alto (55 to 74)
        // in C gets 60. Instruments use fixed floors instead, with the player's higher than the
        // opponent's.
        int tonicMidi = Above(plan_.tonic, lo + 3);
        if (score_.melodyIsLead) tonicMidi = Above(plan_.tonic, singer == OPPONENT ? 62 : 67);
        const double stepSec = 15.0 / plan_.tempo;
        for (size_t i = 0; i < m.rhythm.size(); ++i) {
            const RhythmNote rn = m.rhythm[i];
            int d = deg[i];
            if (harmony) {
                // Two degrees down is a third below. When that falls under the range, adding 4
                // gives two degrees up, a third above the tune.
                d -= 2;
                if (DegreeMidi(d, tonicMidi) < lo) d += 4;
            }
            // Notes may go 2 semitones beyond the comfortable range on either side and are held at
            // that limit.
            const int midi = std::clamp(DegreeMidi(d, tonicMidi), lo - 2, hi + 2);
            const bool last = i + 1 == m.rhythm.size();
            const int startStep = phraseStep + rn.step;
            const int64_t on = Sample(startStep);
            const int64_t end = Sample(startStep + rn.dur);
            // A breath after each syllable, a longer one before the other singer's turn.
            const int64_t gap = std::min<int64_t>(
                static_cast<int64_t>((last ? 0.12 : 0.08) * SAMPLE_RATE), (end - on) / 3);
            const SyllableSound& w = words[i % words.size()];
            SungNote n{};
            n.onset = on;
            // The breath is capped at a third of the note, so even a very short one keeps two
            // thirds of its length. Both ends come from Sample, so swing lengthens one note by
            // what it takes from its neighbour.
            n.length = end - on - gap;
            n.midi = midi;
            n.singer = singer;
            n.turn = turnIndex;
            n.syllableStart = true;
            n.strong = rn.step % (8 * mel_) == 0;
            n.phraseEnd = last;
            n.harmony = harmony;
            n.vowel = w.vowel;
            n.consonant = w.consonant;
            n.glide = w.glide;
            n.coda = w.coda;
            n.word = WordIndex(w.text);
            n.velocity = static_cast<float>((n.strong ? 0.95 : 0.85) * (harmony ? 0.62 : 1.0));
            // The harmony leaves before the ornament draws, so singing along doesn't change the
            // random sequence of the melody.
            if (harmony) {
                score_.sung.push_back(n);
                continue;
            }
            // Grace note from above into a long note, or a turn around a held last note.
            const int graceSteps = (mel_ * stepSec >= 0.125) ? mel_ : 2 * mel_;
            // An ornament takes one grid step where that lasts at least 0.125 s, otherwise two:
            // one 16th at 120 BPM, two at 130. The main note must keep at least two grid steps
            // after it.
            const bool longNote = rn.dur >= 4 * mel_ && rn.dur >= graceSteps + 2 * mel_;
            // Ornaments only where every part stays long enough to sing (and to tap) after swing.
            auto secs = [&](int a, int b) {
                return static_cast<double>(Sample(b) - Sample(a)) / SAMPLE_RATE;
            };
            const bool graceFits = secs(startStep, startStep + graceSteps) >= 0.125 &&
                                   secs(startStep + graceSteps, startStep + rn.dur) >= 0.2;
            const int t1 = startStep + rn.dur / 2;
            const bool turnFits = secs(startStep, t1) >= 0.2 &&
                                  secs(t1, t1 + graceSteps) >= 0.125 &&
                                  secs(t1 + graceSteps, startStep + rn.dur) >= 0.25;
            // The draw comes last in the condition and happens only when the note qualifies, so
            // changing one of the limits also alters the random choices for the rest of the song.
            if (i > 0 && longNote && !last && graceFits && melodyRng_.Chance(style_.ornamentRate)) {
                // Splits the note in two. The grace note, one degree higher, carries the
                // syllable's start and its beat; the main note follows without a gap as a new
                // pitch in the same syllable. Glide and coda stay with the main note, and the
                // breath comes after it.
                SungNote g = n;
                g.midi = std::clamp(DegreeMidi(deg[i] + 1, tonicMidi), lo - 2, hi + 2);
                g.length = Sample(startStep + graceSteps) - on;
                g.glide = 0;
                g.coda = 0;
                score_.sung.push_back(g);
                n.onset = g.onset + g.length;
                n.length = end - n.onset - gap;
                n.syllableStart = false;
                n.strong = false;
                score_.sung.push_back(n);
                continue;
            }
            // The turn has three joined parts: main note, the degree below, main note again. At
            // 100 BPM an 8-step note splits into 0.6 s, 0.15 s and 0.45 s, the breath being taken
            // from the last part. Just the first part starts the syllable.
            if (last && rn.dur >= 8 * mel_ && turnFits &&
                melodyRng_.Chance(style_.ornamentRate * 0.8)) {
                SungNote a = n;
                a.length = Sample(t1) - on;
                score_.sung.push_back(a);
                SungNote b = n;
                b.syllableStart = false;
                b.strong = false;
                b.onset = Sample(t1);
                b.length = Sample(t1 + graceSteps) - b.onset;
                b.midi = std::clamp(DegreeMidi(deg[i] - 1, tonicMidi), lo - 2, hi + 2);
                score_.sung.push_back(b);
                SungNote c = n;
                c.syllableStart = false;
                c.strong = false;
                c.onset = b.onset + b.length;
                c.length = end - c.onset - gap;
                score_.sung.push_back(c);
                continue;
            }
            score_.sung.push_back(n);
        }
    }

    void VocalBlock(const Section& sec) {
        Motif* base = sec.name == "chorus" ? &chorusMotif_ : &verseMotif_;
        bool& have = sec.name == "chorus" ? haveChorus_ : haveVerse_;
        // The motifs are made at the first verse and the first chorus and then reused, so the tune
        // returns in later sections of the same name.
        if (!have) {
            *base = MakeMotif(melodyRng_);
            answerMotif_[sec.name] = MakeMotif(melodyRng_);
            have = true;
        }
        // The chorus is centred two scale degrees above the verse.
        const int center = sec.name == "chorus" ? 4 : 2;
        // In the last chorus both singers sing every phrase, the one whose turn it is on the tune.
        const bool together = sec.name == "chorus" && sec.firstBar == lastChorusBar_ &&
                              !tutorial_ && !score_.melodyIsLead;
        if (sec.name == "chorus") chorusCursor_ = 0;
        // Four turns of one phrase fill the block that PlanSections gave the section. Opponent and
        // player alternate, and the endings run open, half, open, closed.
        for (int t = 0; t < 4; ++t) {
            const int singer = t % 2 == 0 ? OPPONENT : PLAYER;
            const bool answer = singer == PLAYER;
            Motif m = *base;
            // In about a third of the answers the player sings a different motif, rhythm included,
            // instead of repeating the opponent's.
            if (answer && melodyRng_.Chance(0.35)) m = answerMotif_[sec.name];
            if (t == 2 && melodyRng_.Chance(0.5))
                m.steps = MakeSteps(melodyRng_, m.rhythm.size());  // vary the second call
            const int firstBar = sec.firstBar + t * phraseBars_;
            const Ending ending = t == 3 ? CLOSED : t == 1 ? HALF : OPEN;
            const auto deg = Pitches(m, firstBar, sec, answer, ending, center + (t == 2 ? 1 : 0));
            // Taken before the push, so it is the index of the entry added next. The harmony
            // singer's notes carry the same index, although the turn belongs to the other singer.
            const int turnIndex = static_cast<int>(score_.turns.size());
            score_.turns.push_back(
                {singer, Sample(firstBar * 16), Sample((firstBar + phraseBars_) * 16)});
            const auto words = TurnWords(sec.name, m);
            SingTurn(m, deg, singer, firstBar * 16, turnIndex, words);
            if (together) SingTurn(m, deg, 1 - singer, firstBar * 16, turnIndex, words, true);
        }
    }

    // The break of a song with a voice: the chorus tune on an instrument, not charted.
    void BreakMelody(const Section& sec) {
        // There is no tune to quote when the break comes before the first chorus, as in a song
        // with a single block.
        if (!haveChorus_ || score_.melodyIsLead) return;
        for (int t = 0; t < sec.bars / phraseBars_; ++t) {
            const int firstBar = sec.firstBar + t * phraseBars_;
            const auto deg =
                Pitches(chorusMotif_, firstBar, sec, t % 2 == 1, t % 2 ? CLOSED : OPEN, 4);
            const int tonicMidi = Above(plan_.tonic, 67);
            for (size_t i = 0; i < chorusMotif_.rhythm.size(); ++i)
                AddNote(firstBar * 16 + chorusMotif_.rhythm[i].step,
                        chorusMotif_.rhythm[i].dur * 0.9, DegreeMidi(deg[i], tonicMidi), 0.5f,
                        style_.breakLead, 0.2f);
        }
    }

    void ArrangeSection(const Section& sec) {
        // Backing first, bar by bar. next is read from the same section's progression, so in the
        // last bar it is the chord the section would go on with, not the first chord of the
        // following one.
        for (int b = 0; b < sec.bars; ++b) {
            const int bar = sec.firstBar + b;
            const Chord ch = ChordAt(sec.name, b);
            const Chord next = ChordAt(sec.name, b + 1);
            const bool fill = b == sec.bars - 1 && sec.name != "outro";
            Drums(sec, b, bar * 16, fill);
            Bass(sec, b, bar * 16, ch, next);
            Chords(sec, b, bar * 16, ch);
        }
        if (sec.name == "verse" || sec.name == "chorus") VocalBlock(sec);
        if (sec.name == "break") BreakMelody(sec);
    }

    // Ends on a plain tonic triad even in styles with sevenths, doubled softly an octave higher.
    // Its voicing still follows from the last chord of the outro.
    void FinalHit() {
        const int step = finalBar_ * 16;
        Chord tonic;
        tonic.seventh = false;
        const auto v = Voicing(tonic, 53, 72);
        // At 120 BPM this is 17.6 steps.
        const double ring = 2.2 * plan_.tempo / 15.0;  // 2.2 s in steps
        for (size_t i = 0; i < v.size(); ++i) {
            // The chip arpeggio is replaced by a lead sound for the held chord, rock keeps its
            // power chord and the other styles ring on electric piano.
            AddNote(step, ring, v[i], 0.7f,
                    style_.chordInst == Instrument::ChipArp      ? Instrument::LeadSquare
                    : style_.chordInst == Instrument::PowerChord ? Instrument::PowerChord
                                                                 : Instrument::EPiano,
                    (i % 2 ? 0.4f : -0.4f));
            AddNote(step, ring, v[i] + 12, 0.3f,
                    plan_.style == "chip" ? Instrument::LeadPulse : Instrument::Strings, 0);
        }
        AddNote(step, ring, BassNote(tonic, 33), 0.9f, style_.bassInst);
        AddDrum(step, Drum::Kick, 1.0f);
        AddDrum(step, Drum::Crash, 0.9f);
    }

    const SongPlan& plan_;
    const StyleDef& style_;
    bool tutorial_;
    Rng rng_, drumRng_, melodyRng_;
    Score score_;
    int unit_ = 1, phraseBars_ = 2, finalBar_ = 0, lastChorusBar_ = -1;
    int mel_ = 1;  // 16ths per step of the melody's rhythm cells
    std::vector<SyllableSound> verseWords_, chorusWords_;
    std::vector<size_t> verseLineStart_, chorusLineStart_;
    size_t verseCursor_ = 0, chorusCursor_ = 0;
    std::vector<int> verseProg_, chorusProg_;
    // Notes of the last chord played, lowest first; empty until the first call of Voicing.
    std::vector<int> lastVoicing_;
    Motif verseMotif_, chorusMotif_;
    std::map<std::string, Motif> answerMotif_;
    bool haveVerse_ = false, haveChorus_ = false;
};

}  // namespace

// Works from the absolute step number, so each position is rounded once and the error stays under
// one sample: at 120 BPM steps 1 and 2 fall on 5512 and 11025.
int64_t StepToSample(int bpm, double swing, int step) {
    // Exact integer arithmetic for the grid: one 16th is 44100 * 15 / bpm samples.
    const int64_t base = static_cast<int64_t>(step) * SAMPLE_RATE * 15 / bpm;
    // Swing delays just the offbeat eighth of each beat, by twice swing in 16ths. With 0.1 at 120
    // BPM step 2 moves 1102 samples later, which leaves 4410 instead of 5512 before step 3. A
    // value of 0.5 would put it on top of step 3, so swing must stay below that.
    if (swing <= 0 || step % 4 != 2) return base;
    return base + static_cast<int64_t>(swing * 2.0 * SAMPLE_RATE * 15 / bpm);
}

// The Composer is a temporary used for this one run. The Score comes back by value.
Score Compose(const SongPlan& plan) {
    return Composer(plan).Run();
}

}  // namespace songforge
