// Tiles: the marker tests, hit, hold and release of player tiles, misses at the bottom marker,
// the opponent's tiles playing themselves, the camera focus rules, AUTO_PLAY and the pool.
//
// The tile container falls 8 world units a second, moved before each frame as the session
// loop moves it. The tap line is at -2.9, the bottom marker at -4.5, the top one at 5.5.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "game/progress/GameConfig.h"
#include "game/session/tile/BoxBase.h"
#include "game/session/tile/BoxTemplate.h"
#include "tests/game/session/SessionFakes.h"

namespace brindle::test {
namespace {

constexpr float LINE = -2.9f;

class BoxBaseTest : public ::testing::Test {
protected:
    BoxBaseTest() {
        GameConfig::ResetToDefaults();
        host = engine::GameObject::Create("Game")->AddComponent<FakeHost>();
        container = engine::GameObject::Create("Boxes");
        host->container = container->transform();
        auto* stage = engine::GameObject::Create("Stage")->AddComponent<MapData>();
        stage->myPlayer = MakeSinger("Bim", 1.6f);
        stage->opPlayer = MakeSinger("Papa", -1.6f);
        host->map = stage;
        h.Step();
    }
    ~BoxBaseTest() override { GameConfig::ResetToDefaults(); }

    Character* me() { return host->map->myPlayer.get(); }
    Character* op() { return host->map->opPlayer.get(); }

    // A tile as the spawner makes it: bottom edge at local height y of the container.
    BoxBase* Spawn(bool opponent, float y, float sizeY, int lane = 1, bool shown = true,
                   std::vector<MusicNoteData> notes = {MusicNoteData(0, 1, 0, 0.1f)}) {
        const bool isLong = BoxBase::IsLongNote(0, sizeY);
        BoxBase* box = BuildTile(container->transform(), TileArt{}, isLong);
        box->setInfo(host, &pool);
        box->initBox(++ids, isLong ? 2 : 1, 1, sizeY / 8, notes, {}, 0.8f * lane - 1.2f, y, 1, lane,
                     lane, opponent, shown);
        box->setScaleBox(sizeY, isLong ? 2 : 1);
        return box;
    }
    // One frame of the session: the container falls, then everything updates.
    void Frame() {
        engine::Vector3 p = container->transform()->LocalPosition();
        p.y -= host->speed * static_cast<float>(h.frameSeconds());
        container->transform()->SetLocalPosition(p);
        h.Step();
    }
    void FramesUntil(const std::function<bool()>& done, int max = 600) {
        for (int i = 0; i < max && !done(); ++i) Frame();
        ASSERT_TRUE(done()) << "did not happen within " << max << " frames";
    }
    // The session's hold step for a finger on `box`: progress is the line less the tile.
    void Hold(BoxBase* box) {
        if (box->canTouchLong) box->longTouchedBox(LINE - box->worldHeight());
    }

    engine::Harness h;
    FakeHost* host = nullptr;
    engine::GameObject* container = nullptr;
    FakePool pool;
    int ids = 0;
};

TEST(BoxBaseRules, ScoresAndHoldUnits) {
    struct Case {
        bool isLong;
        float held;  // world units
        int bonus, difficulty, score;
    } cases[] = {
        {false, 0, 2, 0, 3},    // GOOD short tile at easy
        {false, 0, 0, 2, 3},    // BAD short tile at hard
        {false, 0, 5, 1, 7},    // third PERFECT in a row at normal: 3 + 2 + 1 + 1
        {true, 4.0f, 3, 2, 8},  // PERFECT hold of 4 units at hard: ceil(2.5) + 3 + 2
        {true, 0, 0, 1, 1},     // a hold let go at once
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxBase::TileScore(c.isLong, c.held, c.bonus, c.difficulty), c.score)
            << c.isLong << " " << c.held;

    struct Units {
        float size;
        int units;
    } units[] = {{0, 1},  {1.6f, 1},  {3.2f, 1},     {4.0f, 2},   {6.4f, 2}, {8.0f, 3},
                 {20, 3}, {1e30f, 3}, {INFINITY, 3}, {-1e30f, 1}, {NAN, 1}};
    for (const auto& u : units) EXPECT_EQ(BoxBase::calculateLength(u.size), u.units) << u.size;

    // A hold from a downloaded chart can be any float: its points stop at int's end.
    EXPECT_EQ(BoxBase::TileScore(true, 1e30f, 5, 2), std::numeric_limits<int>::max());
    EXPECT_EQ(BoxBase::TileScore(true, INFINITY, 5, 2), std::numeric_limits<int>::max());
    EXPECT_EQ(BoxBase::TileScore(true, NAN, 5, 2), 7);

    EXPECT_FALSE(BoxBase::IsLongNote(2, 2.79f));
    EXPECT_TRUE(BoxBase::IsLongNote(1, 2.8f));
}

TEST(BoxBaseRules, MarkerTestsCompareTheMarkerWithTheTilesBottomEdge) {
    EXPECT_TRUE(BoxBase::EnteredTop(5.5f, 5.5f));
    EXPECT_FALSE(BoxBase::EnteredTop(5.5f, 5.6f));
    EXPECT_TRUE(BoxBase::AtTapLine(LINE, LINE));
    EXPECT_FALSE(BoxBase::AtTapLine(LINE, LINE + 0.01f));
    EXPECT_TRUE(BoxBase::ReachedBottom(-4.5f, -4.5f));
    EXPECT_FALSE(BoxBase::LeftBottom(-4.5f, -5.0f, 1.6f));  // half a tile still above
    EXPECT_TRUE(BoxBase::LeftBottom(-4.5f, -6.2f, 1.6f));
}

TEST(BoxBaseRules, FocusFollowsTheTurns) {
    using V = BoxBase::FocusView;
    using M = BoxBase::FocusMove;
    auto later = [](bool self, bool next, float ahead, float waited) {
        V v;
        v.hasPrevious = true;
        v.hasNext = true;
        v.isOpponent = self;
        v.nextIsOpponent = next;
        v.height = -2.9f;
        v.nextHeight = -2.9f + ahead;
        v.now = 10;
        v.lastFocusTime = 10 - waited;
        v.isOpponentFocus = self;
        return v;
    };
    V first;  // the session's first tile, an opponent one; the opponent has the focus
    first.isOpponent = true;
    EXPECT_EQ(BoxBase::DecideFocus(first, 1, 1), M::None) << "alone: the focus stays";
    first.hasNext = true;
    first.metLineBefore = true;
    EXPECT_EQ(BoxBase::DecideFocus(first, 1, 1), M::ToNext) << "every frame at the line";

    EXPECT_EQ(BoxBase::DecideFocus(later(true, false, 2, 1.5f), 1, 1), M::ToNext);
    EXPECT_EQ(BoxBase::DecideFocus(later(true, false, 2, 0.5f), 1, 1), M::None) << "too soon";
    EXPECT_EQ(BoxBase::DecideFocus(later(true, false, 0.5f, 1.5f), 1, 1), M::None)
        << "next too close";
    EXPECT_EQ(BoxBase::DecideFocus(later(true, true, 2, 1.5f), 1, 1), M::None) << "same side";
    V met = later(true, false, 2, 1.5f);
    met.metLineBefore = true;
    EXPECT_EQ(BoxBase::DecideFocus(met, 1, 1), M::None) << "only the first frame at the line";
    V elsewhere = later(false, false, 2, 1.5f);  // a player tile followed by another
    elsewhere.isOpponentFocus = true;
    EXPECT_EQ(BoxBase::DecideFocus(elsewhere, 1, 1), M::ToSelf);
}

TEST_F(BoxBaseTest, PlayerTapAtTheLineScoresSingsAndGoesBackToThePool) {
    //  tile  -----[##]-----------   short, lane 2
    //  touch       ^0.2 above the line (PERFECT)    bottom: no miss    exit: pool
    BoxBase* box = Spawn(false, 0, 1.6f, 2);
    FramesUntil([&] { return box->worldHeight() <= LINE + 0.2f; });
    EXPECT_EQ(host->inScreen, 1);
    EXPECT_TRUE(box->touchedBox(LINE - box->worldHeight(), 0));
    EXPECT_FALSE(box->touchedBox(0, 0)) << "a tile is hit once";

    EXPECT_EQ(host->truePresses, std::vector<bool>{false});
    EXPECT_EQ(host->healthUps, std::vector<int>{1});
    EXPECT_EQ(host->judged, 1);
    EXPECT_EQ(host->scores, std::vector<int>{3 + 1 + 1});
    EXPECT_EQ(host->touchAnims, std::vector<int>{2});
    EXPECT_EQ(host->touchEffects.size(), 1u) << "a PERFECT sparkles";
    EXPECT_TRUE(Pending(me(), "Sing2"));
    EXPECT_FALSE(Pending(op(), "Sing2"));
    EXPECT_FALSE(box->icon->enabled()) << "the head goes at the hit";

    FramesUntil([&] { return !box->gameObject()->activeSelf(); });
    EXPECT_TRUE(host->misses.empty());
    EXPECT_EQ(pool.returned, std::vector<engine::GameObject*>{box->gameObject()});
    EXPECT_EQ(host->passed, 1);
    EXPECT_LT(box->worldHeight() + box->sizeY, host->bottom + 0.2f);
}

TEST_F(BoxBaseTest, UntouchedPlayerTilesCostHealthByTheirHeightAtTheBottomMarker) {
    //  tile  -----[####]-----   nobody touches it
    //  bottom marker    ^miss: short 1, 6.4 high 2, 8 high 3 hold units
    BoxBase* tap = Spawn(false, 0, 1.6f, 0);
    BoxBase* hold = Spawn(false, 2, 6.4f, 1);
    BoxBase* longer = Spawn(false, 4, 8.0f, 2);
    BoxBase* theirs = Spawn(true, 6, 6.4f, 3);
    FramesUntil([&] { return longer->isTriggerEnterBottom; });
    EXPECT_EQ(host->misses, (std::vector<int>{1, 2, 3}));
    FramesUntil([&] { return theirs->isTriggerEnterBottom; });
    EXPECT_TRUE(theirs->isTouched) << "the opponent's tile played itself at the line";
    EXPECT_EQ(host->misses.size(), 3u);
    EXPECT_TRUE(tap->isTriggerExitBottom && hold->isTriggerEnterBottom);
}

TEST_F(BoxBaseTest, PlayerHoldEndsByItselfWhenItsTopReachesTheLine) {
    //  tile  -----[##############]-----   6.4 high, lane 1
    //  touch      ^down          ^top at the line: finished without a release
    BoxBase* box = Spawn(false, 0, 6.4f, 1);
    FramesUntil([&] { return box->worldHeight() <= LINE; });
    box->touchedBox(LINE - box->worldHeight(), 0);
    EXPECT_TRUE(box->canTouchLong);
    EXPECT_TRUE(box->cloneLineObj->activeSelf());
    EXPECT_FALSE(box->line->enabled());
    EXPECT_TRUE(Pending(me(), "SingLongStart1"));
    EXPECT_EQ(host->loopStarts, std::vector<int>{1});
    EXPECT_TRUE(host->scores.empty()) << "a hold scores at its end";

    FramesUntil([&] {
        Hold(box);
        return box->isCalculateScore;
    });
    EXPECT_EQ(box->maxSizeTouchY, 6.4f) << "its height exactly, not the last frame's overshoot";
    EXPECT_EQ(host->scores, std::vector<int>{BoxBase::TileScore(true, box->maxSizeTouchY, 3, 1)});
    EXPECT_EQ(host->healthUps,
              (std::vector<int>{1, BoxBase::calculateLength(box->maxSizeTouchY) - 1}));
    EXPECT_EQ(host->loopStops, std::vector<int>{1});
    EXPECT_TRUE(Pending(me(), "SingLongEnd1"));
    EXPECT_FALSE(box->cloneLineObj->activeSelf());
    FramesUntil([&] { return box->isTriggerExitBottom; });
    EXPECT_TRUE(host->misses.empty());
    EXPECT_EQ(host->scores.size(), 1u);
}

TEST_F(BoxBaseTest, PlayerHoldReleasedHalfwayScoresAndHealsByTheProgressReached) {
    //  tile  -----[######|#######]-----   6.4 high
    //  touch      ^down  ^up (3.2 held)
    BoxBase* box = Spawn(false, 0, 6.4f, 3);
    FramesUntil([&] { return box->worldHeight() <= LINE; });
    box->touchedBox(LINE - box->worldHeight(), 0);
    FramesUntil([&] {
        Hold(box);
        return box->maxSizeTouchY >= 3.2f;
    });
    box->touchEnd();
    const float held = box->maxSizeTouchY;
    EXPECT_LT(held, 3.2f + 0.2f);
    EXPECT_EQ(host->scores, std::vector<int>{BoxBase::TileScore(true, held, 3, 1)});
    EXPECT_LT(host->scores[0], BoxBase::TileScore(true, 6.4f, 3, 1));
    EXPECT_EQ(host->healthUps, (std::vector<int>{1, BoxBase::calculateLength(held) - 1}));
    EXPECT_TRUE(Pending(me(), "SingLongEnd3"));

    FramesUntil([&] { return box->isTriggerExitBottom; });
    box->longTouchedBox(6.4f);  // a finger still there changes nothing now
    EXPECT_EQ(host->scores.size(), 1u);
    EXPECT_TRUE(host->misses.empty()) << "it was hit";
}

TEST_F(BoxBaseTest, OpponentHoldPlaysItselfAndItsCloneShrinksByTheDistanceTravelled) {
    //  tile  -----[########]-----   opponent, 4 high, lane 0
    //  line       ^hit     ^top at the line: SingLongEnd
    BoxBase* box = Spawn(true, 0, 4.0f, 0);
    FramesUntil([&] { return box->isTouched; });
    EXPECT_LE(box->worldHeight(), LINE);
    EXPECT_GT(box->worldHeight(), LINE - 8.0f / 60 - 1e-4f) << "hit on its first frame there";
    EXPECT_EQ(host->truePresses, std::vector<bool>{true});
    EXPECT_TRUE(Pending(op(), "SingLongStart0"));
    EXPECT_FALSE(Pending(me(), "SingLongStart0"));

    Frame();
    Frame();
    Frame();
    const float travelled = box->startTouchPositionY - box->worldHeight();
    EXPECT_NEAR(travelled, 3 * 8.0f / 60, 1e-4f);
    engine::Transform* clone = box->cloneLineObj->transform();
    EXPECT_NEAR(clone->LocalScale().y, 4.0f - travelled, 1e-4f);
    EXPECT_NEAR(clone->Position().y, LINE, 1e-4f);
    EXPECT_FALSE(Pending(op(), "SingLongEnd0"));

    FramesUntil([&] { return box->isCalculateScore; });
    EXPECT_GE(LINE, box->getTopAnchor());
    EXPECT_TRUE(Pending(op(), "SingLongEnd0"));
    EXPECT_TRUE(host->scores.empty() && host->healthUps.empty()) << "the opponent scores nothing";
    EXPECT_TRUE(host->loopStarts.empty() && host->loopStops.empty());
}

TEST_F(BoxBaseTest, HiddenOpponentTileStillSingsAtTheLine) {
    BoxBase* box = Spawn(true, 0, 1.6f, 2, /*shown=*/false);
    h.Step(3);  // past the settle
    EXPECT_FALSE(box->icon->enabled());
    FramesUntil([&] { return box->isTouched; });
    EXPECT_TRUE(Pending(op(), "Sing2"));
    EXPECT_EQ(host->truePresses, std::vector<bool>{true});
    EXPECT_TRUE(host->scores.empty());
}

TEST_F(BoxBaseTest, FocusGoesToWhoeverSingsNext) {
    //  tiles  [me]     [op]     [me]      5 and 4 units apart
    //  the first tile hands the focus to the opponent every frame it is at or below the line;
    //  the opponent's tile hands it back to the player once, on its first frame there
    BoxBase* first = Spawn(false, 0, 1.6f, 0);
    BoxBase* second = Spawn(true, 5, 1.6f, 3);
    BoxBase* third = Spawn(false, 9, 1.6f, 1);
    first->nextBox = second;
    second->previousBox = first;
    second->nextBox = third;
    third->previousBox = second;
    FramesUntil([&] { return first->isTriggerPerfect; });
    Frame();
    ASSERT_EQ(host->focusCalls.size(), 2u);
    for (Character* c : host->focusCalls) EXPECT_EQ(c, op());
    EXPECT_TRUE(host->isOpponentFocus);

    FramesUntil([&] { return first->isTriggerExitBottom; });
    host->focusCalls.clear();
    host->lastFocusTime = engine::Time::time() - 5;
    FramesUntil([&] { return second->isTriggerPerfect; });
    Frame();
    ASSERT_EQ(host->focusCalls.size(), 1u);
    EXPECT_EQ(host->focusCalls[0], me());
    EXPECT_FALSE(host->isOpponentFocus);
    EXPECT_NEAR(host->lastFocusTime, engine::Time::time() - 1.0f / 60, 1e-4f);
}

TEST_F(BoxBaseTest, NothingHappensWhileTheSessionIsNotPlaying) {
    BoxBase* box = Spawn(true, 0, 1.6f);
    host->playing = false;
    container->transform()->SetLocalPosition({0, -20, 0});
    h.Step(3);
    EXPECT_FALSE(box->isTouched);
    EXPECT_EQ(host->inScreen, 0);
    EXPECT_TRUE(host->misses.empty() && pool.returned.empty());
}

TEST_F(BoxBaseTest, AutoPlayHitsPlayerTilesAtTheRaisedBottomMarkerAndNeverMissesTheOpponents) {
    GameConfig::AUTO_PLAY = true;
    host->bottom = -2.85f;  // just above the line, as the session places it for AUTO_PLAY
    BoxBase* tap = Spawn(false, 0.07f, 1.6f, 0);  // lands between the marker and the line
    BoxBase* hold = Spawn(false, 3, 4.8f, 1);
    BoxBase* theirs = Spawn(true, 9, 1.6f, 2);
    FramesUntil([&] { return tap->isTouched; });
    EXPECT_LE(tap->worldHeight(), -2.85f);
    EXPECT_GT(tap->worldHeight(), LINE) << "hit just above the line";
    FramesUntil([&] { return hold->isCalculateScore; });
    EXPECT_GE(hold->maxSizeTouchY, 4.8f - 0.2f) << "held to its end";
    FramesUntil([&] { return theirs->isTriggerExitBottom; });
    EXPECT_TRUE(host->misses.empty());
    EXPECT_EQ(host->scores.size(), 2u);
}

TEST_F(BoxBaseTest, ATileHitInTheFrameItSpawnsIsNotReset) {
    BoxBase* box = Spawn(false, LINE, 1.6f);
    box->touchedBox(0, 0);
    h.Step(4);  // several physics steps: the spawn's settle has run
    EXPECT_TRUE(box->isTouched && box->isCalculateScore);
    EXPECT_FALSE(box->icon->enabled());
    EXPECT_FALSE(box->touchedBox(0, 0));
    EXPECT_EQ(host->scores.size(), 1u);
}

TEST_F(BoxBaseTest, ATileBackFromThePoolForgetsItsLastLife) {
    BoxBase* a = Spawn(true, 0, 4.0f);
    BoxBase* b = Spawn(true, 3, 1.6f);
    a->nextBox = b;
    b->previousBox = a;
    FramesUntil([&] { return a->isTriggerExitBottom; });
    a->gameObject()->SetActive(true);  // the pool hands it out again
    a->initBox(99, 1, 1, 0.2f, {MusicNoteData(0, 1, 0, 0.1f)}, {}, 0, 10, 1, 0, 0, false, true);
    a->setScaleBox(1.6f, 1);
    EXPECT_FALSE(a->nextBox || a->previousBox);
    EXPECT_FALSE(a->isTouched || a->isCalculateScore || a->isTriggerPerfect);
    EXPECT_FALSE(a->lineObj->activeSelf()) << "a short tile shows no body";
    EXPECT_TRUE(a->icon->enabled());
}

TEST_F(BoxBaseTest, HeldSubNotesAreHandedOutOnceEach) {
    std::vector<MusicNoteData> notes = {MusicNoteData(0, 1, 0, 1, 0, 0),
                                        MusicNoteData(1, 1, 0, 1, 0, 1.6f),
                                        MusicNoteData(2, 1, 0, 1, 0, 3.2f)};
    BoxBase* box = Spawn(false, 0, 4.8f, 0, true, notes);
    box->startTouchSizeY = 0.2f;
    EXPECT_EQ(box->getListNotes(2.0f).size(), 2u);  // up to 1.8 held
    EXPECT_TRUE(box->getListNotes(2.0f).empty());
    auto last = box->getListNotes(-3.5f);  // the size counts by its magnitude
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].id, 2);
}

}  // namespace
}  // namespace brindle::test
