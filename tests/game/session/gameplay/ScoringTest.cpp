// The session's arithmetic as tables: judgement windows, the PERFECT run and its bonus, tile
// scores, health, the bar's portraits, stars, accuracy and the texts built from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/GameConfig.h"
#include "game/session/chart/LevelData.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/tile/BoxBase.h"
#include "game/util/CommonFunction.h"

using namespace brindle;
using namespace brindle::Scoring;

namespace {

class ScoringTest : public ::testing::Test {
protected:
    void SetUp() override { GameConfig::ResetToDefaults(); }
    void TearDown() override { GameConfig::ResetToDefaults(); }
};

}  // namespace

TEST_F(ScoringTest, JudgementWindowsAreInclusiveOnBothSides) {
    struct Row {
        float d;  // tile height − line height, world units
        int state;
    } rows[] = {{0, PERFECT},  {1, PERFECT}, {-1, PERFECT}, {1.01f, GOOD},
                {-1.5f, GOOD}, {2, GOOD},    {-2, GOOD},    {2.01f, COOL},
                {4, COOL},     {-4, COOL},   {4.01f, BAD},  {-7, BAD}};
    for (const Row& r : rows) EXPECT_EQ(GetBoxTouchedState(r.d), r.state) << "d = " << r.d;
}

TEST_F(ScoringTest, TapWindowsTakeTheTileItselfOrAWiderBandScaledWithTheSpeed) {
    // A short tile (1.6 high) with its bottom edge at 0: the exact window is −0.8 … 0.8 up the
    // line and 0.79 sideways; the wide one reaches 1 below at the default speed 8 and 2 at 16,
    // up to the top or that far above, and 1.09 sideways.
    // A hold 5 high takes the line anywhere up to its top.
    struct Row {
        float dx, line, sizeY, speed;
        bool exact, wide;
    } rows[] = {
        {0, 0, 1.6f, 8, true, true},        {0, -0.8f, 1.6f, 8, true, true},
        {0, -0.81f, 1.6f, 8, false, true},  {0, -1, 1.6f, 8, false, true},
        {0, -1.01f, 1.6f, 8, false, false}, {0, 1.6f, 1.6f, 8, true, true},
        {0, 1.61f, 1.6f, 8, false, false},  {0, -2, 1.6f, 16, false, true},
        {0, 1.9f, 1.6f, 16, false, true},   {0.79f, 0, 1.6f, 8, true, true},
        {-0.8f, 0, 1.6f, 8, false, true},   {1.09f, 0, 1.6f, 8, false, true},
        {1.1f, 0, 1.6f, 8, false, false},   {0, 4.9f, 5, 8, true, true},
        {0, 5.1f, 5, 8, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "dx " << r.dx << " line " << r.line << " size "
                                        << r.sizeY << " speed " << r.speed);
        EXPECT_EQ(InExactTapWindow(r.dx, r.line, 0, r.sizeY), r.exact);
        EXPECT_EQ(InWideTapWindow(r.dx, r.line, 0, r.sizeY, r.speed), r.wide);
    }
}

TEST_F(ScoringTest, PerfectRunLabelsAndBonus) {
    // Hits in order, the run after each, its label suffix and the bonus when finished then.
    struct Row {
        int state;
        int run;
        const char* suffix;
        int bonus;
    } rows[] = {
        {PERFECT, 1, "", 3}, {PERFECT, 2, " x2", 4}, {PERFECT, 3, " x3", 5}, {GOOD, 0, "", 2},
        {PERFECT, 1, "", 3}, {COOL, 0, "", 1},       {BAD, 0, "", 0},        {PERFECT, 1, "", 3},
    };
    int run = 0;
    for (const Row& r : rows) {
        run = NextPerfectRun(run, r.state);
        EXPECT_EQ(run, r.run);
        EXPECT_EQ(StreakSuffix(run), r.suffix);
        EXPECT_EQ(GetScoreTouchedBonus(r.state, run), r.bonus);
    }
}

TEST_F(ScoringTest, TileScores) {
    const int easy = 0, normal = 1, hard = 2;
    // Third PERFECT in a row, short, normal: bonus 3 + 2, + 1 + 1.
    EXPECT_EQ(BoxBase::TileScore(false, 0, GetScoreTouchedBonus(PERFECT, 3), normal), 7);
    EXPECT_EQ(BoxBase::TileScore(false, 0, GetScoreTouchedBonus(GOOD, 0), easy), 3);
    EXPECT_EQ(BoxBase::TileScore(false, 0, GetScoreTouchedBonus(BAD, 0), hard), 3);
    // A long PERFECT with a run of 1 held 4.0 units at hard: ceil(2.5) + (1 + 2) + 2.
    EXPECT_EQ(BoxBase::TileScore(true, 4.0f, GetScoreTouchedBonus(PERFECT, 1), hard), 8);
    // Its health: +1 at the hit, + (hold units of 4.0) − 1 = +1 at the release.
    EXPECT_EQ(BoxBase::calculateLength(4.0f) - 1, 1);
}

TEST_F(ScoringTest, HealthChanges) {
    EXPECT_EQ(StartHealth(), 15);
    // Unhit long tiles cost 2 per hold unit, the units clamped to 1…3.
    EXPECT_EQ(StartHealth() - HealthAfterDecrease(StartHealth(), BoxBase::calculateLength(6.4f)),
              4);
    EXPECT_EQ(StartHealth() - HealthAfterDecrease(StartHealth(), BoxBase::calculateLength(8.0f)),
              6);
    EXPECT_EQ(StartHealth() - HealthAfterDecrease(StartHealth(), BoxBase::calculateLength(1.6f)),
              2);
    // Eight unhit short tiles empty a fresh bar; the seventh leaves 1.
    int health = StartHealth();
    for (int miss = 1; miss <= 8; ++miss) {
        health = HealthAfterDecrease(health, 1);
        EXPECT_EQ(health, miss < 8 ? 15 - 2 * miss : 0) << "miss " << miss;
    }
    EXPECT_EQ(HealthAfterDecrease(0, 1), 0);
    EXPECT_EQ(HealthAfterIncrease(29, 3), 30);
    EXPECT_EQ(HealthAfterIncrease(0, 1), 1);
    // The remote configuration's values apply.
    GameConfig::HEALTH_DESCREASE_AMOUNT = 3;
    EXPECT_EQ(HealthAfterDecrease(15, 2), 9);
}

TEST_F(ScoringTest, BarShareAndPortraits) {
    struct Row {
        int health;
        float share;  // the opponent's part of the bar
        bool myDefeated, opDefeated;
    } rows[] = {{30, 0.0f, false, true},      {22, 8 / 30.f, false, true},
                {21, 9 / 30.f, false, false}, {15, 0.5f, false, false},
                {8, 22 / 30.f, false, false}, {7, 23 / 30.f, true, false},
                {0, 1.0f, true, false}};
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(HealthBarShare(r.health), r.share) << r.health;
        EXPECT_EQ(HealthIconRule(r.health), (HealthIcons{r.myDefeated, r.opDefeated})) << r.health;
    }
}

TEST_F(ScoringTest, StarsFromTheChartThresholds) {
    LevelData chart;
    chart.scoreStar1 = 10;
    chart.scoreStar2 = 20;
    chart.scoreStar3 = 1000;
    // Three stars from the threshold itself; one and two only above theirs.
    struct Row {
        int score, stars;
    } rows[] = {{1000, 3}, {5000, 3}, {999, 2}, {21, 2}, {20, 1}, {11, 1}, {10, 0}, {0, 0}};
    for (const Row& r : rows) EXPECT_EQ(getGameStar(r.score, chart), r.stars) << r.score;
}

TEST_F(ScoringTest, Accuracy) {
    struct Row {
        int passed, misses;
        int hundredths;
        const char* text;
    } rows[] = {
        {0, 0, 10000, "100"},        // before any tile has passed
        {0, 3, 10000, "100"},        // misses counted before their tiles have left
        {200, 7, 9650, "96.5"},      // exactly, not 96.49 from float rounding
        {3, 1, 6666, "66.66"},       // truncated, not rounded
        {7, 1, 8571, "85.71"},       //
        {10, 1, 9000, "90"},         //
        {200, 0, 10000, "100"},      //
        {1, 2, 0, "0"},              // a second miss before the first tile left: not −100
        {200000, 1, 9999, "99.99"},  // long sessions do not overflow
    };
    for (const Row& r : rows) {
        EXPECT_EQ(AccuracyHundredths(r.passed, r.misses), r.hundredths)
            << r.passed << " passed, " << r.misses << " missed";
        EXPECT_EQ(AccuracyText(r.passed, r.misses), r.text);
    }
    EXPECT_FLOAT_EQ(GetAccuracy(200, 7), 96.5f);
}

TEST_F(ScoringTest, Texts) {
    EXPECT_EQ(ScoreInfoText("Mây Trắng", "Nắng sớm", 1234, 1, 3),
              "Mây Trắng | Nắng sớm\n Score:" + CommonFunction::getNumberDot(1234) +
                  " | Misses:1 | Accuracy:66.66%");
    EXPECT_EQ(ScoreInfoText("", "", 0, 0, 0), " | \n Score:0 | Misses:0 | Accuracy:100%");
    EXPECT_EQ(SpeedText(15), "Tốc độ: x1.5");
    EXPECT_EQ(SpeedText(10), "Tốc độ: x1");
    EXPECT_EQ(SpeedText(12.5f), "Tốc độ: x1.25");
    EXPECT_EQ(SpeedText(-15), "Tốc độ: x-1.5");
    EXPECT_EQ(SpeedText(3e38f), "Tốc độ: x21474836.47");  // a song list's speed of any size
    EXPECT_EQ(HighScoreText(1234567), "Highscore: " + CommonFunction::getNumberDot(1234567));
    EXPECT_NE(CommonFunction::getNumberDot(1234567), "1234567") << "grouped by thousands";
}
