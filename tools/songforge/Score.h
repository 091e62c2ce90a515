#pragma once
// A composed song before it is rendered: every note, drum hit and sung note with its time in
// samples. The charts are made from the sung notes, so they land exactly where the voice sings.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/songforge/SongPlan.h"

namespace songforge {

enum class Instrument {
    EPiano,      // FM electric piano
    Pluck,       // plucked string (Karplus-Strong)
    Pad,         // detuned saws, slow attack
    Strings,     // pad with vibrato and a slower attack
    Organ,       // three drawbar sines
    PowerChord,  // driven saws
    ChipArp,     // thin pulse wave
    SuperSaw,    // wide saw pad for dance
    Bell,        // FM bell
    BassFinger,  // plucked bass
    BassSynth,   // filtered saw bass
    BassSub,     // round sine bass
    BassChip,    // triangle bass
    LeadSquare,  // square lead (songs without a voice track)
    LeadPulse,   // narrow pulse lead
    LeadFlute,   // breathy sine lead
    LeadBell,    // vibraphone-like lead
};

enum class Drum {
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Crash,
    Rim,
    TomHigh,
    TomLow,
    Shaker,
    Count
};

struct Note {
    int64_t onset;   // samples from the start of the audio
    int64_t length;  // samples until the key is released
    int midi;        // MIDI note number, 69 = A4 = 440 Hz
    float velocity;  // 0..1
    Instrument inst;
    float pan;  // -1 left .. 1 right
};

struct DrumHit {
    int64_t onset;
    Drum kind;
    float velocity;
    bool heard = false;  // set once the backing is rendered: the hit stands out of the mix
};

enum Singer { OPPONENT = 0, PLAYER = 1 };

// One pitch of the melody line: sung on the voice track, or played by the lead instrument when the
// song has no voice track. A syllable may hold several pitches (a run); the first starts it.
struct SungNote {
    int64_t onset;   // samples: where the vowel (or the new pitch of a run) starts
    int64_t length;  // samples until the release starts
    int midi;
    int singer;          // OPPONENT or PLAYER
    int turn;            // index into Score::turns
    bool syllableStart;  // false: a pitch change inside a syllable (an ornament)
    bool strong;         // on a strong beat of the bar
    bool phraseEnd;      // last syllable of the turn
    bool harmony;        // the other singer singing along in harmony: heard, never charted
    char vowel;          // the sounds of the syllable, as in SyllableSound (Lyrics.h)
    char consonant;
    char glide;
    char coda;
    int word;  // index into Score::words: the syllable as written; -1 for none
    float velocity;
};

// One singer's turn: a phrase the chart turns into one segment.
struct Turn {
    int singer;
    int64_t start;  // samples
    int64_t end;
};

struct Section {
    std::string name;  // "intro", "verse", "chorus", "break", "outro"
    int firstBar;
    int bars;
};

struct Score {
    int bpm = 120;
    int64_t totalSamples = 0;
    bool melodyIsLead = false;  // no voice track: the lead instrument plays the melody
    Instrument leadOpponent = Instrument::LeadSquare;
    Instrument leadPlayer = Instrument::LeadPulse;
    std::vector<Note> notes;
    std::vector<DrumHit> drums;
    std::vector<SungNote> sung;  // in time order
    std::vector<Turn> turns;
    std::vector<Section> sections;
    std::vector<std::string> words;  // the sung syllables as written, for the pictures
    bool vinylCrackle = false;
    std::string style;  // the song's style: the band's drum kit
    double swing = 0;   // fraction of an eighth by which off-beat eighths are late
};

// Composes the whole song; the same plan gives the same score.
Score Compose(const SongPlan& plan);

// Sample index of a 16th-note step (bar b starts at step 16 b), swing included.
int64_t StepToSample(int bpm, double swing, int step);

}  // namespace songforge
