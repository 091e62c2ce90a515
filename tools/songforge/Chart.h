#pragma once
// Charts: which sung notes become tiles at each difficulty, in which lane, which are held, and the
// chart file the game loads (JSON written with the loader's two-character short keys).
#include <string>
#include <vector>

#include "tools/songforge/Score.h"

namespace songforge {

enum Difficulty { EASY = 0, NORMAL = 1, HARD = 2 };
constexpr int DIFFICULTIES = 3;
const char* DifficultyName(int difficulty);
// "Level/<fileId>.json" for normal, "Level/<fileId>-easy.json" and "-hard.json" otherwise.
std::string ChartPath(const std::string& fileId, int difficulty);

constexpr float DEFAULT_BOX_SPEED = 8.f;   // world units per second
constexpr float DEFAULT_BOX_SIZE = 1.6f;   // world units, a short tile
constexpr float LONG_NOTE_SIZE = 2.8f;     // world units, the smallest long tile
constexpr double SHORT_NOTE_LENGTH = 0.1;  // seconds written for a tap

// What a tile is placed on: the start of a sung syllable, a new pitch inside a syllable (a run),
// or a drum hit the arrangement brings forward where the singing is too sparse.
enum class Onset { Syllable, Pitch, Drum };

// Player taps a second the chart of `difficulty` asks in its sections in a song of `week`
// (0 is the tutorial).
double TargetTapRate(int difficulty, int week);
// Drum hits loud enough to carry a tile: kicks, snares and claps played firmly.
bool ChartableDrum(const DrumHit& hit);

struct ChartNote {
    double time;    // seconds from the play-start point (Song.timeStart)
    double length;  // seconds; SHORT_NOTE_LENGTH for a tap
    int lane;       // 0..3, also the singer's direction
    bool player;    // mustHitSection
    bool hold;
    int turn;
    int midi;
    int64_t onsetSample;  // where it is heard, samples from the start of the audio
    Onset kind;
    bool chord;  // the second tile of a row (two lanes at once)
};

struct ChartSegment {
    bool player;
    int64_t startMs, endMs;  // from the play-start point
    size_t first, count;     // notes of the segment
};

struct Chart {
    int difficulty = NORMAL;
    float tileSpeed = DEFAULT_BOX_SPEED;  // world units per second at this difficulty
    std::vector<ChartNote> notes;
    std::vector<ChartSegment> segments;
    int star1 = 0, star2 = 0, star3 = 0;
};

Chart BuildChart(const Score& score, const SongPlan& plan, int difficulty);
std::string ChartToJson(const Chart& chart, const SongPlan& plan, const Score& score);

// The loader's replacement of short keys by long ones, in its order, over the whole text.
std::string ExpandShortKeys(std::string text);
// True when the text holds one of the short keys (it would be rewritten by the loader).
bool ContainsShortKey(const std::string& text);

// A chart file read back the way the game reads it, for the checks.
struct LoadedChart {
    std::string songName, singer;
    int bpm = 0, numNote = 0, star1 = 0, star2 = 0, star3 = 0;
    struct Group {
        double start, length;
        int noteId;
        bool mustHit;
        size_t subNotes;
        size_t segment;
    };
    std::vector<std::vector<Group>> rows;  // all segments' rows in file order
    size_t segments = 0;
    std::vector<bool> segmentPlayer;  // mustHitSection of each segment's first tile
    std::vector<double> segmentStartMs, segmentEndMs;
    std::vector<size_t> segmentFirstRow;
};
// Throws std::runtime_error when the text is not a chart the game can play.
LoadedChart LoadChartText(const std::string& text);

// Taps closer than this (seconds) in one lane make a jack.
constexpr double JACK_GAP = 0.5;

// What a chart asks of the player, measured from the file as the game reads it.
struct ChartFigures {
    int tiles = 0, holds = 0;  // every tile of both sides
    int playerTaps = 0;        // the player's tiles (a chord is two)
    int playerHolds = 0, chords = 0;
    int longestJack = 0;       // most rows in a row using one lane, each within JACK_GAP
    double playerSeconds = 0;  // length of the player's sections
    double tapRate = 0;        // playerTaps / playerSeconds
    double gapMs[4] = {0, 0, 0,
                       0};  // between the player's rows in a section: min, 10 %, median, 90 %
};
ChartFigures MeasureChart(const LoadedChart& chart, float tileSpeed);

}  // namespace songforge
