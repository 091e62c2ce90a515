// Tile spawning: when a row is handed out, where its tiles stand, how high, in which lane, for
// whom, and whether they show.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/progress/LevelController.h"
#include "game/session/gameplay/PoolSceneObject.h"
#include "tests/game/session/gameplay/SessionRig.h"

namespace brindle::test {
namespace {

constexpr float D = 0.05f + 0.175f;  // the two delays, s

BoxBase* Newest(GameController& gc) {
    BoxBase* out = nullptr;
    for (BoxBase* t : gc.TilesInUse())
        if (!out || t->boxID > out->boxID) out = t;
    return out;
}

TEST(Spawn, RowIsDueAtItsStartAndMeetsTheLineDelaysLater) {
    // Speed 8, lanes 8 units above the line: the look-ahead is 1 s. The row starting at 10 s
    // comes out when the look-ahead clock reaches 10 (chart time 9), also when that frame is
    // late, and its tile then meets the line at chart time 10.225 whatever the lateness.
    for (float look : {9.99f, 10.0f, 10.05f}) {
        SessionRig rig(ChartText({{{10, 0.1f, 1, true}}}));
        GameController& gc = *rig.gc;
        EXPECT_FLOAT_EQ(gc.timeMoving, 1.0f);
        gc.currentTimePlayNote = 20;  // tiles have moved 20 s: the container stands at -160
        gc.boxsContainer->transform()->SetLocalPosition({0, -160, 0});
        gc.currentTimePlayMusic = look;
        gc.GenerateNote();
        if (look < 10) {
            EXPECT_EQ(gc.numBoxGen, 0);
            continue;
        }
        ASSERT_EQ(gc.numBoxGen, 1);
        BoxBase* tile = Newest(gc);
        // Chart time now is currentTimePlayMusic - timeMoving; the fall left takes
        // (height above the line) / speed.
        const float chartNow = gc.currentTimePlayMusic - gc.timeMoving;
        const float meets = chartNow + (tile->worldHeight() - rig.line()) / 8;
        EXPECT_NEAR(meets, 10 + D, 1e-4) << "look-ahead " << look;
        EXPECT_EQ(tile->lane, 1);
        EXPECT_FLOAT_EQ(tile->transform()->LocalPosition().x, GameScene::LANE_X[1]);
    }
}

TEST(Spawn, HeightsPoolsAndRowsShareTheFirstTilesHeight) {
    struct Case {
        float length;
        float height;
        bool isLong;
    } cases[] = {{0.1f, 1.6f, false}, {0.2f, 1.6f, false}, {0.35f, 2.8f, true}, {1.0f, 8, true}};
    for (const Case& c : cases) {
        SessionRig rig(ChartText({{{1, c.length, 0, true}}}));
        rig.gc->currentTimePlayMusic = 1;
        rig.gc->GenerateNote();
        BoxBase* tile = Newest(*rig.gc);
        ASSERT_NE(tile, nullptr);
        EXPECT_NEAR(tile->sizeY, c.height, 1e-5) << c.length;
        EXPECT_EQ(tile->isLong(), c.isLong) << c.length;
        EXPECT_EQ(rig.gc->boxSquareLongPool.inUseCount(), c.isLong ? 1u : 0u);
    }
    // The groups of one row stand at the first tile's height, whatever their own start.
    SessionRig rig(
        ChartText({{{2, 0.1f, 0, true}, {2.3f, 0.1f, 2, false}, {2.6f, 0.5f, 3, true}}}));
    rig.gc->currentTimePlayMusic = 2;
    rig.gc->GenerateNote();
    auto tiles = rig.gc->TilesInUse();
    ASSERT_EQ(tiles.size(), 3u);
    for (BoxBase* t : tiles) EXPECT_FLOAT_EQ(t->worldHeight(), tiles.front()->worldHeight());
}

TEST(Spawn, LanesSidesAndOpponentVisibility) {
    // note_id 6 for the player logs the error and plays lane 2 with animation 6; a negative
    // one plays lane 0. With the characters swapped a player's section becomes the opponent's.
    SessionRig rig(ChartText({{{1, 0.1f, 6, true}}, {{1.2f, 0.1f, -1, false}}}));
    rig.gc->currentTimePlayMusic = 5;
    rig.gc->GenerateNote();
    rig.gc->GenerateNote();
    auto tiles = rig.gc->TilesInUse();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->lane, 2);
    EXPECT_EQ(tiles[0]->animIndex, 6);
    EXPECT_FALSE(tiles[0]->isOpponent);
    EXPECT_EQ(tiles[1]->lane, 0);
    EXPECT_TRUE(tiles[1]->isOpponent);
    EXPECT_TRUE(rig.h.log().Contains("Anim index error 6"));
    EXPECT_TRUE(rig.h.log().Contains("Anim index error -1"));

    // Opponent tiles show only 0.5 s after the player's last note has ended.
    EXPECT_FALSE(GameController::ShowOpponentNote(1.45f, 1.0f, true, false));
    EXPECT_TRUE(GameController::ShowOpponentNote(1.55f, 1.0f, true, false));
    EXPECT_FALSE(GameController::ShowOpponentNote(9, 1.0f, false, false));  // switched off
    EXPECT_FALSE(GameController::ShowOpponentNote(9, 1.0f, true, true));    // the tutorial
    SessionRig vis(
        ChartText({{{1, 0.5f, 0, true}}, {{1.9f, 0.1f, 1, false}}, {{2.2f, 0.1f, 2, false}}}));
    vis.gc->currentTimePlayMusic = 5;
    for (int i = 0; i < 3; ++i) vis.gc->GenerateNote();
    auto shown = vis.gc->TilesInUse();
    ASSERT_EQ(shown.size(), 3u);
    std::sort(shown.begin(), shown.end(),
              [](BoxBase* a, BoxBase* b) { return a->boxID < b->boxID; });
    EXPECT_FLOAT_EQ(vis.gc->lastMyBoxTime, 1.5f);
    EXPECT_FALSE(shown[1]->isShowNote);  // 0.4 s after the player's note ended
    EXPECT_TRUE(shown[2]->isShowNote);   // 0.7 s after
}

TEST(Spawn, SwappedCharactersTradeSides) {
    SessionRig rig(ChartText({{{1, 0.1f, 0, true}}}));
    auto* levelObj = engine::GameObject::Create("LevelController");
    auto* level = levelObj->AddComponent<LevelController>();
    level->isSwapCharacter = true;
    rig.gc->currentTimePlayMusic = 1;
    rig.gc->GenerateNote();
    EXPECT_TRUE(Newest(*rig.gc)->isOpponent);
}

TEST(Spawn, NoTileAfterTheChartsCount) {
    // numNote 2 with three rows: the third row is never spawned, even mid-row.
    SessionRig rig(
        ChartText({{{1, 0.1f, 0, true}}, {{1.2f, 0.1f, 1, true}, {1.2f, 0.1f, 2, true}}}, 2));
    rig.gc->currentTimePlayMusic = 9;
    for (int i = 0; i < 4; ++i) rig.gc->GenerateNote();
    EXPECT_EQ(rig.gc->numBoxGen, 2);
    EXPECT_TRUE(Newest(*rig.gc)->isLastBox);
}

TEST(Spawn, AHoldLongerThanAnyIntStillCostsItsCappedHealth) {
    // A downloaded chart may hold for 1e30 s: the tile is higher than any float and its hold
    // units pass int's range before they are clamped (the sanitized build checks the casts).
    SessionRig rig(ChartText({{{0.5f, 1e30f, 0, true}}}));
    rig.gc->currentTimePlayMusic = 0.5f;
    rig.gc->GenerateNote();
    BoxBase* tile = Newest(*rig.gc);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->isLong());
    rig.Play();
    const int before = rig.bar->currentHealth;
    ASSERT_TRUE(rig.h.StepUntil([&] { return rig.gc->missCount > 0; }, 60 * 5));
    EXPECT_EQ(before - rig.bar->currentHealth,
              GameConfig::MAX_HEALTH_LONG_NOTE_CHANGE * GameConfig::HEALTH_DESCREASE_AMOUNT);
}

TEST(Pool, ReusesLiveObjectsOnceEach) {
    engine::Harness h;
    PoolSceneObject pool;
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    pool.cacheNew(a);
    pool.cacheNew(b);
    pool.backToCache(a, false);
    pool.backToCache(a, false);  // twice: still one entry
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.availableCount(), 1u);
    EXPECT_EQ(pool.getInCache(), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool.getInCache(), nullptr);
    pool.backToCache(b, false);
    engine::DestroyImmediate(b);  // destroyed behind the pool's back: dropped
    EXPECT_EQ(pool.getInCache(), nullptr);
    pool.deleteAllCurrent();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.availableCount(), 1u);
}

}  // namespace
}  // namespace brindle::test
