// Touches on the harness clock: scripted fingers through the real input path, judged by the
// session controller. While playing, the tile container moves 8/60 world units each frame
// before the touches are read, so a tile meant to be `d` above the line at the touch is
// placed d + STEP above it.
//
//   tile   ----[####]----        the tile's bottom `d` over the line
//   line   ======^=======        the finger: anywhere in the lane, only its lane counts
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoreRules.h"
#include "tests/game/session/gameplay/SessionRig.h"

namespace brindle::test {
namespace {

constexpr float STEP = 8.0f / 60.0f;  // world units the tiles fall in one frame

TEST(Touch, EmptyTapCostsHealthOnlyNearTheLine) {
    struct Case {
        float above;  // world units over the line
        int health;
        int emptyTaps;
    } cases[] = {{0.5f, 13, 1}, {-0.9f, 13, 1}, {1.5f, 15, 0}, {-1.5f, 15, 0}};
    for (const Case& c : cases) {
        SessionRig rig;
        rig.Play();
        rig.gc->perfectContinueCount = 4;
        rig.in.PressFingerNext(0, rig.LaneAt(0, c.above));
        rig.h.Step();
        EXPECT_EQ(rig.bar->currentHealth, c.health) << c.above;
        EXPECT_EQ(rig.gc->emptyTapCount, c.emptyTaps) << c.above;
        EXPECT_EQ(rig.gc->missCount, 0);  // an empty tap is not a missed tile
        EXPECT_EQ(rig.gc->perfectContinueCount, c.emptyTaps ? 0 : 4);
    }
}

TEST(Touch, OnlyTheLaneDecidesAndTheLowerTileIsHit) {
    SessionRig rig;
    rig.Play();
    BoxBase* low = rig.TileAt(1, -0.3f + STEP);
    BoxBase* high = rig.TileAt(1, 0.6f + STEP);
    BoxBase* other = rig.TileAt(2, STEP);
    // A finger at the top of the screen in lane 1: the tile at the line is hit all the same.
    rig.in.PressFingerNext(0, rig.Screen(GameScene::LANE_X[1], 5.5f));
    rig.h.Step();
    EXPECT_TRUE(low->isTouched);
    EXPECT_FALSE(high->isTouched);
    EXPECT_FALSE(other->isTouched);
    EXPECT_EQ(rig.gc->judgementCounts[BoxBase::PERFECT], 1);
    EXPECT_EQ(rig.bar->currentHealth, 16);
    EXPECT_EQ(rig.gc->emptyTapCount, 0);
}

TEST(Touch, JudgementByDistanceFromTheLine) {
    // Long tiles 6 high (0.75 s at 8 units/s) can be hit from 1 unit over the line down to
    // their top, so every judgement can be reached.
    struct Case {
        float above;
        int state;
    } cases[] = {{0.9f, BoxBase::PERFECT}, {-1.0f, BoxBase::PERFECT}, {-1.5f, BoxBase::GOOD},
                 {-2.0f, BoxBase::GOOD},   {-3.9f, BoxBase::COOL},    {-4.5f, BoxBase::BAD}};
    for (const Case& c : cases) {
        SessionRig rig;
        rig.Play();
        BoxBase* tile = rig.TileAt(3, c.above + STEP, 0.75f);
        rig.in.PressFingerNext(0, rig.LaneAt(3, 0));
        rig.h.Step();
        ASSERT_TRUE(tile->isTouched) << c.above;
        EXPECT_EQ(tile->boxTouchedState, c.state) << c.above;
    }
}

TEST(Touch, PerfectRunRaisesTheBonus) {
    // Three short tiles one after another, each PERFECT, at normal: 5, 6 and 7 points; a
    // GOOD one breaks the run and scores 2 + 1 + 1.
    SessionRig rig;
    rig.Play();
    const float lift = 0.5f;  // a tile 0.5 over the line: still PERFECT
    for (int i = 0; i < 3; ++i) {
        rig.TileAt(i, lift + STEP);
        rig.in.PressFingerNext(i, rig.LaneAt(i, 0));
        rig.h.Step();
        rig.in.ReleaseFingerNext(i);
        rig.h.Step();
    }
    EXPECT_EQ(rig.gc->perfectContinueCount, 3);
    EXPECT_EQ(rig.gc->score, 5 + 6 + 7);
    rig.TileAt(3, -1.5f + STEP, 0.75f);  // a long tile judged GOOD, released at once
    rig.in.PressFingerNext(3, rig.LaneAt(3, 0));
    rig.h.Step();
    rig.in.ReleaseFingerNext(3);
    rig.h.Step();
    EXPECT_EQ(rig.gc->perfectContinueCount, 0);
    EXPECT_EQ(rig.gc->judgementCounts[BoxBase::GOOD], 1);
}

// The ball chosen in the store pops at the tap line in the lane of every hit of the player's
// (not only a PERFECT one), in its picture and tint; the PERFECT sparks take its tint too.
TEST(Touch, EveryHitOfThePlayersPopsTheirBallAtTheLine) {
    SessionRig rig;
    engine::Prefs::SetInt(PrefKeys::BALL_ID, 3);
    rig.Play();
    auto balls = [] {
        std::vector<engine::ParticleSystem*> out;
        for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>())
            if (ps->gameObject()->name() == "BallEffect" && ps->isPlaying()) out.push_back(ps);
        return out;
    };
    rig.TileAt(2, -1.5f + STEP, 0.75f);  // GOOD
    rig.TileAt(1, STEP, 0.1f, false);    // the opponent's, sung by itself
    rig.in.PressFingerNext(0, rig.LaneAt(2, 0));
    rig.h.Step();
    ASSERT_EQ(rig.gc->judgementCounts[BoxBase::GOOD], 1);
    rig.h.Step(3);
    const auto shown = balls();
    ASSERT_EQ(shown.size(), 1u) << "one ball, for the player's hit";
    const engine::ParticleSystem& ball = *shown.front();
    ASSERT_NE(ball.sprite, nullptr);
    EXPECT_EQ(ball.sprite->name(), "ball_3");
    EXPECT_EQ(ball.startColor, StoreRules::DefaultBallColors()[3]);
    const engine::Vector3 at = ball.transform()->Position();
    EXPECT_NEAR(at.x, GameScene::LANE_X[2], 0.01f);
    EXPECT_NEAR(at.y, rig.line(), 0.01f);
    rig.in.ReleaseFingerNext(0);
    rig.h.Step();

    rig.TileAt(0, STEP);  // PERFECT: the sparks too, in the ball's tint
    rig.in.PressFingerNext(1, rig.LaneAt(0, 0));
    rig.h.Step();
    engine::ParticleSystem* sparks = nullptr;
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>())
        if (ps->gameObject()->name() == "TouchEffect") sparks = ps;
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->startColor, StoreRules::DefaultBallColors()[3]);
    EXPECT_EQ(balls().size(), 2u);
}

TEST(Touch, SlidingOutOfTheLaneReleasesAHeldTile) {
    //  tile  ---[##########]---
    //  touch    ^down  ^slides to the next lane: released in that frame
    SessionRig rig;
    rig.Play();
    BoxBase* tile = rig.TileAt(1, STEP, 1.0f);  // 8 high
    rig.in.PressFingerNext(0, rig.LaneAt(1, 0));
    rig.h.Step(3);
    EXPECT_TRUE(tile->canTouchLong);
    EXPECT_FALSE(tile->isCalculateScore);
    EXPECT_GT(tile->maxSizeTouchY, 0);
    rig.in.MoveFingerNext(0, rig.LaneAt(3, 0));
    rig.h.Step();
    EXPECT_TRUE(tile->isCalculateScore);
    EXPECT_GT(rig.gc->score, 0);
}

TEST(Touch, TwoEmptyTapsAtLowHealthEndTheAttemptOnce) {
    SessionRig rig;
    rig.Play();
    rig.bar->currentHealth = 2;
    rig.in.PressFingerNext(0, rig.LaneAt(0, 0.2f));
    rig.in.PressFingerNext(1, rig.LaneAt(3, -0.2f));
    rig.h.Step();
    EXPECT_EQ(rig.gc->gameState, GameController::PRE_GAME_OVER);
    int endings = 0;
    for (const auto& e : rig.h.log().Entries()) endings += e.message == "PreGameOver" ? 1 : 0;
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(rig.gc->emptyTapCount, 1);
    // Nothing counts once the attempt is over: a tile reaching the bottom is no miss.
    rig.gc->MissNote(1);
    EXPECT_EQ(rig.gc->missCount, 0);
}

TEST(Touch, UnhitTilesHurtByTheirHoldUnits) {
    // A short tile costs 2, a long tile 2 per hold unit (8 high: 3 units, clamped), once each.
    struct Case {
        float length;
        int health;
    } cases[] = {{0.1f, 13}, {0.8f, 11}, {1.0f, 9}};
    for (const Case& c : cases) {
        SessionRig rig;
        rig.Play();
        rig.TileAt(0, -1.4f, c.length);  // just over the bottom marker
        rig.h.StepSeconds(0.5);
        EXPECT_EQ(rig.bar->currentHealth, c.health) << c.length;
        EXPECT_EQ(rig.gc->missCount, 1);
    }
}

}  // namespace
}  // namespace brindle::test
