#pragma once
// Scoring: the session's arithmetic as plain functions, no scene needed. The session controller
// (GameController) calls these from its methods of the same names; the HUD uses the same ones
// for its summary line and result panel, so both always agree.
//
//   Judgement      tile height − tap-line height, world units → PERFECT / GOOD / COOL / BAD
//   Streak         run of consecutive PERFECTs and its label suffix " x3"
//   Score bonus    PERFECT: run + 2, GOOD 2, COOL 1, BAD 0 (added to the tile's own points)
//   Health         0…MAX_HEALTH, hits heal HEALTH_INCREASE_AMOUNT per unit, misses hurt
//                  HEALTH_DESCREASE_AMOUNT per unit; the bar shows the opponent's share
//   Stars          0…3 from the chart's thresholds
//   Accuracy       hundredths of a percent, truncated, from tiles passed and misses
#include <string>

namespace brindle {

class LevelData;

// The judgement of a hit: the one list of them. Tiles, the judgement label and the session's
// counters name them through their own scopes too (BoxBase::PERFECT, Scoring::PERFECT).
enum STATE : int { PERFECT = 0, GOOD = 1, COOL = 2, BAD = 3 };

namespace Scoring {

using enum STATE;

// Judgement windows, world units either side of the tap line (both bounds inclusive).
constexpr float OFFSET_BOX_TOUCHED_PERFECT = 1;
constexpr float OFFSET_BOX_TOUCHED_GOOD = 2;
constexpr float OFFSET_BOX_TOUCHED_COOL = 4;

// Judgement of a hit with the tile's bottom edge `d` world units above (+) or below (−) the line.
int GetBoxTouchedState(float d);

// ---- tap windows ----
// Whether a touch may play a tile: the touch is `dx` world units beside the tile's centre, the
// tap line is at height `line`, the tile's bottom edge at `tileY` and the tile is `sizeY` high
// (world units). The exact window is the tile itself: from half a short tile below its bottom
// edge up to its top (at least half a short tile up), TAP_HALF_WIDTH either side. The wide
// window, tried only when no tile is in an exact one, reaches OFFSET_BOX_TOUCHED below the
// bottom edge and above it (scaled with `boxSpeed` against the default speed, so a faster tile
// keeps the same time to tap) and TAP_EXTRA_WIDTH further sideways. Both bounds inclusive.
constexpr float TAP_HALF_WIDTH = 0.79f;  // half a lane's hit width
constexpr float TAP_EXTRA_WIDTH = 0.3f;  // what the wide window adds either side
bool InExactTapWindow(float dx, float line, float tileY, float sizeY);
bool InWideTapWindow(float dx, float line, float tileY, float sizeY, float boxSpeed);
// The PERFECT run after a hit judged `state`: one longer on PERFECT, 0 on anything else.
int NextPerfectRun(int run, int state);
// Label suffix for a run: " x" + run from 2 on, else empty.
std::string StreakSuffix(int run);
// Bonus points of a judgement; `perfectContinueCount` is the run when the tile is finished.
int GetScoreTouchedBonus(int state, int perfectContinueCount);

// ---- health (units of the bar; the GameConfig values at the time of the call) ----
int StartHealth();                           // MAX_HEALTH / 2
int HealthAfterIncrease(int health, int n);  // clamp(health + n × increase, 0, MAX_HEALTH)
int HealthAfterDecrease(int health, int n);  // clamp(health − n × decrease, 0, MAX_HEALTH)
// The opponent's share of the bar, 0–1: (MAX_HEALTH − health) / MAX_HEALTH. The fill image
// shows this; the icon slider sits at 1 − share.
float HealthBarShare(int health);
// Which portraits show: the player's defeated one at health ≤ MAX/4, the opponent's defeated
// one at health ≥ 3 × MAX/4 (integer divisions: 7 and 22 with MAX 30).
struct HealthIcons {
    bool myDefeated = false;
    bool opDefeated = false;
    bool operator==(const HealthIcons&) const = default;
};
HealthIcons HealthIconRule(int health);

// ---- stars and accuracy ----
// 3 if score ≥ star3; else 2 if score > star2; else 1 if score > star1; else 0.
int getGameStar(int score, int star1, int star2, int star3);
int getGameStar(int score, const LevelData& levelData);  // the chart's scoreStar1..3
// Accuracy in hundredths of a percent (10000 = 100%): 10000 before any tile has passed,
// else truncate((passed − missCount) / passed × 10000), kept within 0…10000. Integer maths,
// so 193 of 200 is exactly 9650, never 9649.
int AccuracyHundredths(int passed, int missCount);
// The same as a percentage: 96.5, 66.66, 100.
float GetAccuracy(int passed, int missCount);
// The accuracy written as a plain decimal with no trailing zeros: "96.5", "66.66", "100".
std::string AccuracyText(int passed, int missCount);

// ---- texts ----
// The HUD's summary line: "{singer} | {song}\n Score:{total} | Misses:{m} | Accuracy:{a}%",
// the total grouped by thousands.
std::string ScoreInfoText(const std::string& singer, const std::string& songName, int runTotal,
                          int missCount, int passed);
// "Tốc độ: x" + speed / 10 as a plain decimal (speed in tenths: 15 → "Tốc độ: x1.5").
std::string SpeedText(float speedTenths);
// "Highscore: " + best grouped by thousands.
std::string HighScoreText(int best);

}  // namespace Scoring
}  // namespace brindle
