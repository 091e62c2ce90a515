#pragma once
// SessionResult: what one attempt at a song came to, for the result line of a headless run
// and the end-to-end tests. The session fills it as it ends (GameController::lastResult).
#include <array>
#include <string>
#include <vector>

namespace brindle {

// One player tile of an attempt, for the hit-error graph: the note's chart time (s), how late
// the press was against the tile's exact crossing of the line (ms; negative: early) and its
// judgement (STATE 0..3), or MISSED with no error.
struct TileHit {
    static constexpr int MISSED = -1;
    float time = 0;
    float errorMs = 0;
    int state = MISSED;
};

struct SessionResult {
    std::string songId;
    std::string songName;
    std::string difficulty;  // "easy", "normal", "hard"
    std::string mode;        // "story", "free"
    // "playing" (not over yet), "end" (the song was finished), "failed" (health ran out),
    // "gameover", "home" (left), "load-failed" (its audio or chart could not be had).
    std::string outcome = "playing";
    std::string notice;  // what the player was told, when something went wrong
    int score = 0;
    int stars = 0;
    float accuracy = 100;             // percent
    std::array<int, 4> judgements{};  // PERFECT, GOOD, COOL, BAD
    int misses = 0;                   // unhit player tiles
    int emptyTaps = 0;                // taps near the line that hit nothing
    int tilesPassed = 0;              // tiles that left the screen, both sides
    int attempts = 0;                 // sessions started in this run of the program
    std::vector<TileHit> hits;        // the player's tiles, in the order they were played
    int offsetMs = 0;                 // the player's audio offset the attempt ran with
};

}  // namespace brindle
