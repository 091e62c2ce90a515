/*
 * Synthesizes the game's sounds in code and returns them as encoded files in memory, leaving the
 * writing to the caller. The three music loops start as a Score, are rendered, folded into a loop
 * and mastered, then become MP3. Short effects are drawn note by note into a Clip, whose Finish
 * must come last, and become WAV. The button melody feeds both a JSON table and one clip per
 * distinct pitch, so the two cannot drift apart. The resource names at the end repeat the effect
 * names by hand, so a new effect has to be added in both places.
 */
#include "tools/songforge/Sounds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Master.h"
#include "tools/songforge/Rng.h"
#include "tools/songforge/Score.h"
#include "tools/songforge/Synth.h"

namespace songforge {
namespace {

// The renders and the random blips below all start from this one constant, so no run depends on
// the clock or on earlier runs.
constexpr uint64_t SEED = 20240611;

// Drops the fraction rather than rounding: 0.0001 s is 4.41 samples and gives 4.
int64_t Sec(double s) {
    return static_cast<int64_t>(s * SAMPLE_RATE);
}

// A short stereo buffer whose length is fixed at construction, so notes have to be timed to fit
// inside it. Call Finish once, after the last Tone or Hit: it works in place, and a second call
// would fade the end again.
struct Clip {
    Stereo pcm;
    explicit Clip(double seconds) : pcm(static_cast<size_t>(Sec(seconds))) {}
    void Tone(double at, double dur, int midi, float vel, Instrument inst, float pan = 0) {
        Stereo send(pcm.size());
        // The reverb send is dropped when this returns, so clips stay dry. The note lasts at least
        // one sample even if its duration truncates to 0, and the seed depends on the pitch.
        RenderNote({Sec(at), std::max<int64_t>(1, Sec(dur)), midi, vel, inst, pan}, pcm, send,
                   SEED + midi);
    }
    void Hit(double at, Drum d, float vel, Kit kit = Kit::Acoustic) {
        RenderDrumHit({Sec(at), d, vel}, kit, pcm, SEED);
    }
    // Scales to a peak of -3 dBFS and fades the last 10 ms so nothing clicks at the end.
    Stereo Finish() {
        const size_t n = pcm.size();
        // 441 samples are 10 ms at 44100 Hz; a shorter clip is faded over its whole length.
        const size_t fade = std::min<size_t>(n, 441);
        // Runs backwards from the end: i = 0 silences the very last sample, and i = 440 leaves the
        // first faded one at 440/441 of its level.
        for (size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            pcm.l[n - 1 - i] *= g;
            pcm.r[n - 1 - i] *= g;
        }
        // Measured after the fade, so a peak that sat in the faded part does not hold the level
        // down. A peak of -9 dBFS needs +6 dB, a gain of about 2.0.
        const double peak = PeakDb(pcm);
        const float g = static_cast<float>(std::pow(10.0, (-3.0 - peak) / 20.0));
        for (size_t i = 0; i < n; ++i) pcm.l[i] *= g, pcm.r[i] *= g;
        return pcm;
    }
};

// A loop: the score is rendered with a tail, and the tail is folded back onto the start so the
// end runs seamlessly into the beginning when the clip repeats.
Stereo Loop(const Score& score, int64_t loopLength, double loudness) {
    // Four extra seconds give notes near the end of the loop room to ring out.
    Stereo full(static_cast<size_t>(loopLength + Sec(4.0)));
    RenderBacking(score, SEED, full);
    Stereo loop(static_cast<size_t>(loopLength));
    // The remainder puts each sample past the end back at the start. For the 2 s typing loop
    // (88200 samples) the render has 264600, so three passes are summed and sample 88205 lands on
    // 5. The loop length must not be 0.
    for (size_t i = 0; i < full.size(); ++i) {
        const size_t at = i % static_cast<size_t>(loopLength);
        loop.l[at] += full.l[i];
        loop.r[at] += full.r[i];
    }
    // Mastering comes after the fold because the folded tail adds to the level.
    MasterTracks(loop, nullptr, loudness, -1.5);
    return loop;
}

Score MenuScore() {
    // 8 bars in F major at 104 bpm: F - Dm - Bb - C twice, electric piano, bass, soft drums and a
    // bell tune of our own.
    Score s;
    s.bpm = 104;
    const int prog[4][3] = {{65, 69, 72}, {62, 65, 69}, {58, 62, 65}, {60, 64, 67}};
    const int bass[4] = {41, 38, 46, 48};
    const int tune[32] = {72, 0, 74, 76, 77, 0,  76, 74, 72, 0,  69, 0,  70, 72, 74, 0,
                          72, 0, 74, 76, 77, 79, 81, 0,  79, 77, 76, 74, 72, 0,  0,  0};
    // Sixteen steps make a bar here. Onsets go through this for every step while durations
    // multiply one step's length, so any rounding in that length cannot make the beat drift.
    auto at = [&](int step) { return StepToSample(s.bpm, 0, step); };
    const int64_t step = at(1);
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        // The chord on step 6 lasts only two steps because the next one falls on step 8. Each
        // chord also stops 200 samples early, which leaves a small gap before the same keys are
        // struck again.
        for (int k : {0, 6, 8, 12})
            for (int m : prog[c])
                s.notes.push_back({at(bar * 16 + k), step * (k == 6 ? 2 : 4) - 200, m, 0.55f,
                                   Instrument::EPiano, 0});
        s.notes.push_back({at(bar * 16), step * 7, bass[c], 0.8f, Instrument::BassFinger, 0});
        // Halfway through the bar the bass moves up a fifth, 7 semitones: 41 becomes 48 in the
        // first bar.
        s.notes.push_back(
            {at(bar * 16 + 8), step * 6, bass[c] + 7, 0.6f, Instrument::BassFinger, 0});
        s.drums.push_back({at(bar * 16), Drum::Kick, 0.7f});
        s.drums.push_back({at(bar * 16 + 10), Drum::Kick, 0.5f});
        s.drums.push_back({at(bar * 16 + 4), Drum::Rim, 0.5f});
        s.drums.push_back({at(bar * 16 + 12), Drum::Snare, 0.45f});
        for (int k = 0; k < 16; k += 2)
            s.drums.push_back({at(bar * 16 + k), Drum::Shaker, k % 4 ? 0.3f : 0.45f});
    }
    // A 0 is a rest. Each entry takes two steps, starting at step 32, and the second half is
    // pushed back by another 32: entry 15 falls on step 62 and entry 16 on step 96. The tune thus
    // plays in bars 3-4 and 7-8 and leaves the others to the accompaniment.
    for (int i = 0; i < 32; ++i)
        if (tune[i])
            s.notes.push_back({at(32 + i * 2 + (i >= 16 ? 32 : 0)), step * 3, tune[i], 0.6f,
                               Instrument::Bell, 0.15f});
    // The tune was appended after the accompaniment of all eight bars, so the list has to be put
    // back into time order.
    std::sort(s.notes.begin(), s.notes.end(),
              [](const Note& a, const Note& b) { return a.onset < b.onset; });
    return s;
}

Score GameOverScore() {
    // 4 slow bars in A minor at 72 bpm: Am - F - Dm - E, strings and a falling bell line.
    Score s;
    s.bpm = 72;
    const int prog[4][3] = {{57, 60, 64}, {57, 60, 65}, {57, 62, 65}, {56, 59, 64}};
    const int bass[4] = {45, 41, 38, 40};
    const int tune[8] = {76, 72, 77, 72, 74, 69, 71, 68};
    auto at = [&](int step) { return StepToSample(s.bpm, 0, step); };
    const int64_t step = at(1);
    // Within a bar the notes on the first beat are added before the one on step 8, so this list is
    // already in time order and needs no sort.
    for (int bar = 0; bar < 4; ++bar) {
        for (int m : prog[bar])
            s.notes.push_back({at(bar * 16), step * 15, m, 0.5f, Instrument::Strings, 0});
        s.notes.push_back({at(bar * 16), step * 15, bass[bar], 0.7f, Instrument::BassSub, 0});
        // Two tune notes per bar: bar index 2 takes entries 4 and 5, which are 74 and 69.
        s.notes.push_back({at(bar * 16), step * 7, tune[bar * 2], 0.5f, Instrument::Bell, 0.2f});
        s.notes.push_back(
            {at(bar * 16 + 8), step * 7, tune[bar * 2 + 1], 0.45f, Instrument::Bell, 0.2f});
    }
    return s;
}

Score TypingScore() {
    // Two seconds of soft chip blips, one every 0.1 s, on a pentatonic scale.
    Score s;
    // A quarter of a beat at 150 bpm is 0.1 s, the spacing of the blips, but their onsets are set
    // in seconds and not from the tempo.
    s.bpm = 150;
    // A fixed seed picks the same notes on every run.
    Rng r(SEED, 9);
    const int scale[5] = {72, 74, 76, 79, 81};
    for (int i = 0; i < 20; ++i)
        s.notes.push_back(
            {Sec(0.1 * i), Sec(0.03), scale[r.Int(0, 4)], 0.5f, Instrument::ChipArp, 0});
    return s;
}

struct Effect {
    std::string name;  // under Audio/
    Stereo pcm;
};

std::vector<Effect> Effects() {
    std::vector<Effect> out;
    // Finish changes the clip it is given, so add has to be the last use of each clip.
    auto add = [&](const std::string& name, Clip& c) { out.push_back({name, c.Finish()}); };
    {
        Clip c(0.45);
        c.Tone(0, 0.1, 76, 0.7f, Instrument::Bell);
        c.Tone(0.08, 0.25, 81, 0.8f, Instrument::Bell);
        add("confirmMenu", c);
    }
    {
        Clip c(0.06);
        c.Hit(0, Drum::Rim, 0.6f);
        add("clickText", c);
    }
    {
        Clip c(1.1);
        c.Tone(0, 0.2, 67, 0.7f, Instrument::Bell);
        c.Tone(0.18, 0.2, 64, 0.65f, Instrument::Bell);
        c.Tone(0.36, 0.5, 60, 0.6f, Instrument::Bell);
        add("gameOverEnd", c);
    }
    // The counter goes only into the name: all three clips hold the same beep.
    for (int i = 1; i <= 3; ++i) {
        Clip c(0.2);
        c.Tone(0, 0.05, 81, 0.8f, Instrument::Bell);
        c.Hit(0, Drum::Rim, 0.5f);
        add("intro" + std::to_string(i), c);
    }
    {
        Clip c(0.45);
        for (int m : {81, 85, 88}) c.Tone(0, 0.2, m, 0.7f, Instrument::Bell);
        add("intro4", c);
    }
    {
        Clip c(0.5);
        c.Hit(0.0, Drum::Crash, 0.4f);
        add("intro5", c);
    }
    for (int i = 1; i <= 3; ++i) {
        Clip c(0.3);
        const int m[3] = {45, 43, 47};
        c.Tone(0, 0.12, m[i - 1], 0.8f, Instrument::BassSynth);
        // A second voice 13 semitones up, an octave plus a semitone, clashes with the bass note:
        // 58 over 45 in the first clip.
        c.Tone(0, 0.1, m[i - 1] + 13, 0.4f, Instrument::LeadSquare);
        c.Hit(0, Drum::TomLow, 0.4f);
        add("missnote" + std::to_string(i), c);
    }
    {
        Clip c(0.08);
        c.Tone(0, 0.03, 84, 0.6f, Instrument::ChipArp);
        add("se_bt", c);
    }
    {
        Clip c(0.22);
        c.Tone(0, 0.05, 79, 0.6f, Instrument::ChipArp);
        c.Tone(0.06, 0.09, 84, 0.7f, Instrument::ChipArp);
        add("se_bt_ok", c);
    }
    {
        Clip c(0.22);
        c.Tone(0, 0.05, 79, 0.6f, Instrument::ChipArp);
        c.Tone(0.06, 0.09, 72, 0.6f, Instrument::ChipArp);
        add("se_bt_cancel", c);
    }
    // The sound holder's clips.
    const int lanes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        Clip c(0.25);
        c.Tone(0, 0.06, lanes[i], 0.7f, Instrument::Bell);
        add("boxTrigger" + std::to_string(i + 1), c);
    }
    {
        Clip c(0.06);
        c.Hit(0, Drum::Rim, 0.5f);
        c.Tone(0, 0.02, 96, 0.3f, Instrument::ChipArp);
        add("buttonClick", c);
    }
    {
        Clip c(1.0);
        const int m[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) c.Tone(0.08 * i, 0.35, m[i], 0.7f, Instrument::Bell);
        add("addBallMusic", c);
    }
    {
        Clip c(1.8);
        for (int m : {60, 64, 67}) c.Tone(0, 0.12, m, 0.7f, Instrument::EPiano);
        const int run[5] = {72, 76, 79, 84, 88};
        for (int i = 0; i < 5; ++i) c.Tone(0.12 + 0.09 * i, 0.4, run[i], 0.65f, Instrument::Bell);
        for (int m : {72, 76, 79}) c.Tone(0.6, 0.8, m, 0.6f, Instrument::EPiano);
        c.Hit(0.6, Drum::Crash, 0.5f);
        add("newSong", c);
    }
    for (int i = 1; i <= 3; ++i) {
        Clip c(0.9);
        const int m[3] = {79, 84, 88};
        c.Tone(0, 0.4, m[i - 1], 0.8f, Instrument::Bell);
        // A softer copy an octave higher enters 0.05 s later and brightens the bell.
        c.Tone(0.05, 0.3, m[i - 1] + 12, 0.35f, Instrument::Bell);
        add("starResult" + std::to_string(i), c);
    }
    return out;
}

// The button melody: a tune of our own on C major pentatonic, one group per click; a group may
// sound two notes together. note_id is a MIDI note, length the seconds the note should ring.
struct MelodyNote {
    int noteId;
    double length;
};
std::vector<std::vector<MelodyNote>> ButtonMelody() {
    const int tune[24] = {72, 76, 79, 76, 74, 72, 69, 72, 74, 76, 74, 72,
                          79, 81, 79, 76, 74, 76, 72, 69, 67, 69, 72, 72};
    std::vector<std::vector<MelodyNote>> groups;
    // The tune falls into phrases of six. The sixth note rings twice as long and is doubled an
    // octave lower: entry 5 becomes 72 together with 60.
    for (int i = 0; i < 24; ++i) {
        std::vector<MelodyNote> g = {{tune[i], i % 6 == 5 ? 0.6 : 0.3}};
        if (i % 6 == 5) g.push_back({tune[i] - 12, 0.6});
        groups.push_back(g);
    }
    return groups;
}

std::string MelodyJson() {
    std::string o = "{\"notes\":[\n";
    const auto groups = ButtonMelody();
    for (size_t i = 0; i < groups.size(); ++i) {
        o += " [";
        for (size_t k = 0; k < groups[i].size(); ++k) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "{\"note_id\":%d,\"length\":%.1f}", groups[i][k].noteId,
                          groups[i][k].length);
            o += buf;
            // JSON allows no comma after the last element, hence the test here and the one that
            // closes each group.
            if (k + 1 < groups[i].size()) o += ",";
        }
        o += i + 1 < groups.size() ? "],\n" : "]\n";
    }
    return o + "]}\n";
}

std::vector<int> MelodyNoteIds() {
    std::vector<int> ids;
    for (const auto& g : ButtonMelody())
        for (const auto& n : g) ids.push_back(n.noteId);
    // std::unique removes only neighbouring duplicates, so the sort must come first. The tune and
    // its low octaves leave nine pitches, from 60 to 81.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

std::vector<OutputFile> MakeSounds() {
    std::vector<OutputFile> files;
    {
        const Score s = MenuScore();
        // 128 steps are the 8 bars of 16 that MenuScore writes; a change in its number of bars
        // must be made here too.
        files.push_back({"Audio/menu.mp3", EncodeMp3(Loop(s, StepToSample(s.bpm, 0, 128), -16))});
    }
    {
        const Score s = GameOverScore();
        files.push_back(
            {"Audio/gameOver.mp3", EncodeMp3(Loop(s, StepToSample(s.bpm, 0, 64), -18))});
    }
    {
        const Score s = TypingScore();
        // Twenty blips 0.1 s apart fill exactly these 2 seconds.
        files.push_back({"Audio/pixelText.mp3", EncodeMp3(Loop(s, Sec(2.0), -22))});
    }
    for (auto& e : Effects()) files.push_back({"Audio/" + e.name + ".wav", EncodeWav(e.pcm)});
    // One clip serves a pitch whatever its length in the table, so the 0.3 s and 0.6 s notes on 72
    // share a file.
    for (int id : MelodyNoteIds()) {
        Clip c(1.2);
        c.Tone(0, 0.5, id, 0.7f, Instrument::Bell);
        files.push_back({"Audio/bgnote_" + std::to_string(id) + ".wav", EncodeWav(c.Finish())});
    }
    const std::string table = MelodyJson();
    files.push_back({"bg_music_data.json", std::vector<uint8_t>(table.begin(), table.end())});
    return files;
}

std::vector<std::string> SoundResourceNames() {
    std::vector<std::string> names = {"Audio/menu", "Audio/gameOver", "Audio/pixelText"};
    // Names carry no extension, unlike the paths MakeSounds returns, and must match those passed
    // to add in Effects.
    for (const char* n :
         {"confirmMenu", "clickText",   "gameOverEnd", "intro1",       "intro2",
          "intro3",      "intro4",      "intro5",      "missnote1",    "missnote2",
          "missnote3",   "se_bt",       "se_bt_ok",    "se_bt_cancel", "boxTrigger1",
          "boxTrigger2", "boxTrigger3", "boxTrigger4", "buttonClick",  "addBallMusic",
          "newSong",     "starResult1", "starResult2", "starResult3"})
        names.push_back(std::string("Audio/") + n);
    for (int id : MelodyNoteIds()) names.push_back("Audio/bgnote_" + std::to_string(id));
    names.push_back("bg_music_data");
    return names;
}

}  // namespace songforge
