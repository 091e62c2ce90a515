#include "game/session/gameplay/Scoring.h"
#include "game/util/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Math.h"
#include "game/progress/GameConfig.h"
#include "game/session/chart/LevelData.h"
#include "game/util/CommonFunction.h"

namespace brindle::Scoring {

int GetBoxTouchedState(float d) {
    const float a = std::fabs(d);
    if (a <= OFFSET_BOX_TOUCHED_PERFECT) return PERFECT;
    if (a <= OFFSET_BOX_TOUCHED_GOOD) return GOOD;
    if (a <= OFFSET_BOX_TOUCHED_COOL) return COOL;
    return BAD;
}

bool InExactTapWindow(float dx, float line, float tileY, float sizeY) {
    const float half = 0.5f * GameConfig::DEFAULT_BOX_SIZE;
    if (std::fabs(dx) > TAP_HALF_WIDTH) return false;
    return line >= tileY - half && line <= tileY + std::max(half, sizeY);
}

bool InWideTapWindow(float dx, float line, float tileY, float sizeY, float boxSpeed) {
    const float w = GameConfig::OFFSET_BOX_TOUCHED * boxSpeed / GameConfig::DEFAULT_BOX_SPEED;
    if (std::fabs(dx) > TAP_HALF_WIDTH + TAP_EXTRA_WIDTH) return false;
    return line >= tileY - w && line <= tileY + std::max(w, sizeY);
}

int NextPerfectRun(int run, int state) {
    return state == PERFECT ? run + 1 : 0;
}

std::string StreakSuffix(int run) {
    return run >= 2 ? " x" + std::to_string(run) : std::string();
}

int GetScoreTouchedBonus(int state, int perfectContinueCount) {
    switch (state) {
        case PERFECT:
            return perfectContinueCount + 2;
        case GOOD:
            return 2;
        case COOL:
            return 1;
        default:
            return 0;
    }
}

int StartHealth() {
    return GameConfig::MAX_HEALTH / 2;
}

int HealthAfterIncrease(int health, int n) {
    return std::clamp(health + n * GameConfig::HEALTH_INCREASE_AMOUNT, 0, GameConfig::MAX_HEALTH);
}

int HealthAfterDecrease(int health, int n) {
    return std::clamp(health - n * GameConfig::HEALTH_DESCREASE_AMOUNT, 0, GameConfig::MAX_HEALTH);
}

float HealthBarShare(int health) {
    const int max = GameConfig::MAX_HEALTH;
    if (max <= 0) return 0;  // a broken remote value: show an even bar rather than divide by 0
    return std::clamp(static_cast<float>(max - health) / static_cast<float>(max), 0.0f, 1.0f);
}

HealthIcons HealthIconRule(int health) {
    const int max = GameConfig::MAX_HEALTH;
    HealthIcons icons;
    if (health > max / 4) {
        icons.opDefeated = health >= 3 * max / 4;
    } else {
        icons.myDefeated = true;
    }
    return icons;
}

int getGameStar(int score, int star1, int star2, int star3) {
    if (score >= star3) return 3;
    if (score > star2) return 2;
    if (score > star1) return 1;
    return 0;
}

int getGameStar(int score, const LevelData& levelData) {
    return getGameStar(score, levelData.scoreStar1, levelData.scoreStar2, levelData.scoreStar3);
}

int AccuracyHundredths(int passed, int missCount) {
    if (passed <= 0) return 10000;
    // A missed tile is counted at the bottom marker, before it has left the screen, so for a
    // few frames the misses can outnumber the tiles passed; the share stays within 0…100%.
    const int64_t hit = std::clamp<int64_t>(int64_t{passed} - missCount, 0, passed);
    return static_cast<int>(hit * 10000 / passed);
}

float GetAccuracy(int passed, int missCount) {
    return static_cast<float>(AccuracyHundredths(passed, missCount)) / 100.0f;
}

namespace {
// A non-negative amount in hundredths as a plain decimal without trailing zeros.
std::string Hundredths(int h) {
    const int whole = h / 100, frac = h % 100;
    if (frac == 0) return std::to_string(whole);
    if (frac % 10 == 0) return fmt::format("{}.{}", whole, frac / 10);
    return fmt::format("{}.{:02}", whole, frac);
}
}  // namespace

std::string AccuracyText(int passed, int missCount) {
    return Hundredths(AccuracyHundredths(passed, missCount));
}

std::string ScoreInfoText(const std::string& singer, const std::string& songName, int runTotal,
                          int missCount, int passed) {
    return Texts::Format("hud.info",
                         {CommonFunction::getNumberDot(runTotal), std::to_string(missCount),
                          AccuracyText(passed, missCount), singer, songName});
}

std::string SpeedText(float speedTenths) {
    // Speeds are authored in tenths; round to hundredths of the shown value so 15 reads 1.5,
    // not 1.4999999.
    // A song's speed comes from the song list (the server's too): held within int's range.
    const int h = engine::Mathf::RoundToInt(static_cast<double>(speedTenths) * 10.0);
    const std::string sign = h < 0 ? "-" : "";
    return Texts::Format("result.speed", {sign + Hundredths(h < 0 ? -std::max(h, -INT32_MAX) : h)});
}

std::string HighScoreText(int best) {
    return Texts::Format("hud.highscore", {CommonFunction::getNumberDot(best)});
}

}  // namespace brindle::Scoring
