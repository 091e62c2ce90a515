// Singers: the direction swap, the fallback of directions 4-7 to 0-3, the hold triggers, the
// idle speed on the beat, the miss tint, the focus and foot points, and swapping the two
// singers of a stage.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "game/progress/LevelController.h"
#include "game/session/stage/Character.h"
#include "game/session/stage/MapData.h"
#include "tests/game/session/SessionFakes.h"

namespace brindle::test {
namespace {

// Checks singers by calling their methods and reading back what those leave on the animator, the
// sprite and the transform. The rule tests call static functions without an engine; the fixture
// tests run on a harness, where the level's swap flag is set just before the call it should
// affect. Trigger checks go through Fired, which lists what is pending and clears it, so a later
// check sees the later calls alone. The last test moves up to the stage, which exchanges two
// singers.
void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

class CharacterTest : public ::testing::Test {
protected:
    // The harness is a member, so it is already up when this body creates the level object. No
    // singer is handed the level: the tests just set its flag and expect the singers to follow.
    CharacterTest() {
        level = engine::GameObject::Create("Level")->AddComponent<LevelController>();
    }
    // The triggers set on `c`, cleared afterwards.
    std::string Fired(Character* c) {
        // Names come out in the order of the controller's parameters, not the order they were set.
        // Nothing pending gives an empty string, which is how a test states that a call had no
        // effect.
        std::string out;
        for (const auto& p : c->animator->controller()->parameters)
            if (p.type == engine::AnimatorControllerParameterType::Trigger && Pending(c, p.name))
                out += (out.empty() ? "" : " ") + p.name;
        // Without the clearing, a trigger from one case would show up in the next, as the loops
        // reuse one singer.
        ClearTriggers(c);
        return out;
    }

    engine::Harness h;
    LevelController* level = nullptr;
};

TEST(CharacterRules, SwapMirrorsLeftAndRightOnly) {
    // The index is the direction asked for, the value the one sung: 0 and 3 change places, so do 4
    // and 7, and 1, 2, 5 and 6 stay. Swapping twice gives the direction back.
    const int swapped[8] = {3, 1, 2, 0, 7, 5, 6, 4};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(Character::SwapDirection(d, false), d);
        EXPECT_EQ(Character::SwapDirection(d, true), swapped[d]) << d;
    }
}

TEST(CharacterRules, IdleSpeedMakesOneCyclePerBeat) {
    // The expected speed is clip length x scale x bpm / 60. A 0.5 s clip at 188 bpm needs 0.5 x
    // 188 / 60 = 1.5667; a 1 s clip at 120 bpm has to run twice as fast to fit a 0.5 s beat.
    struct Case {
        float clip, scale;
        int bpm;
        float speed;
    } cases[] = {{1, 1, 120, 2},   {0.5f, 1, 120, 1}, {1, 0.5f, 60, 0.5f}, {0.5f, 1, 188, 1.5667f},
                 {1, 1, 0, 0.75f}, {1, 1, -60, 0.75f}};  // no tempo: the last speed (0.75)
    for (const auto& c : cases)
        EXPECT_NEAR(Character::IdleSpeed(c.clip, c.scale, c.bpm, 0.75f), c.speed, 1e-4f)
            << c.clip << " s at " << c.bpm;
}

TEST_F(CharacterTest, SingsTheSwappedDirectionWhileTheSidesAreSwapped) {
    Character* c = MakeSinger("Bim", 0);
    struct Case {
        bool swap;
        int direction;
        const char* fired;
    } cases[] = {{false, 0, "Sing0"}, {false, 3, "Sing3"}, {false, 7, "Sing7"},
                 {true, 0, "Sing3"},  {true, 7, "Sing4"},  {true, 5, "Sing5"}};
    for (const auto& k : cases) {
        level->isSwapCharacter = k.swap;
        c->Sing(k.direction);
        EXPECT_EQ(Fired(c), k.fired) << "swap " << k.swap << ", Sing(" << k.direction << ")";
    }
    level->isSwapCharacter = true;
    // A miss goes through the same swap as a note: 0 becomes 3.
    c->MissNote(0);
    EXPECT_EQ(Fired(c), "MissNote3");
}

TEST_F(CharacterTest, AFourDirectionSingerAnswersDirectionsFourToSevenAsZeroToThree) {
    Character* c = MakeSinger("Papa", 0, /*directions=*/4);
    // Swapping first or folding first comes to the same: 4 swaps to 7 and folds to 3, or folds to
    // 0 and swaps to 3.
    struct Case {
        bool swap;
        const char* op;
        int direction;
        const char* fired;
    } cases[] = {
        {false, "Sing", 6, "Sing2"},
        {false, "SingLongStart", 5, "SingLongStart1"},
        {false, "SingLongEnd", 4, "SingLongEnd0"},
        {true, "Sing", 7, "Sing0"},  // 7 -> 4 is missing; 7 mod 4 = 3 -> 0
        {true, "Sing", 4, "Sing3"},
        {false, "MissNote", 5, ""},  // no fallback for a miss
    };
    for (const auto& k : cases) {
        level->isSwapCharacter = k.swap;
        // Held as a string so that the comparisons below look at the text and not at pointers.
        const std::string op = k.op;
        if (op == "Sing") c->Sing(k.direction);
        if (op == "SingLongStart") c->SingLongStart(k.direction);
        if (op == "SingLongEnd") c->SingLongEnd(k.direction);
        if (op == "MissNote") c->MissNote(k.direction);
        EXPECT_EQ(Fired(c), k.fired) << op << "(" << k.direction << ") swap " << k.swap;
    }
}

TEST_F(CharacterTest, AHoldClearsTheHoldTriggersLeftSet) {
    Character* c = MakeSinger("Bim", 0);
    // Leftovers in directions other than the new one, so the test shows that a hold clears the
    // hold triggers of other lanes too. Sing1 is there to show that plain notes are left alone.
    c->animator->SetTrigger("SingLongStart2");
    c->animator->SetTrigger("SingLongEnd6");
    c->animator->SetTrigger("Sing1");
    c->SingLongStart(1);
    EXPECT_EQ(Fired(c), "Sing1 SingLongStart1");
    // The start is still pending when the end comes; the end removes it, so a very short hold does
    // not leave the singer in the held pose.
    c->SingLongStart(3);
    c->SingLongEnd(3);
    EXPECT_EQ(Fired(c), "SingLongEnd3");
}

TEST_F(CharacterTest, AMissTintsTheSingerUntilItSingsOrTheBeatComes) {
    auto* go = engine::GameObject::Create("Tinted");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    // Set before the Character is added, because the component takes defColor from the sprite, and
    // the check below expects it without a step in between.
    sprite->color = engine::Color(0.9f, 0.8f, 0.7f);  // the sprite's own colour
    go->AddComponent<engine::Animator>()->SetController(SingerController(4));
    Character* c = go->AddComponent<Character>();
    // The miss colour a Character has when nobody sets one.
    const engine::Color purple = engine::Color::FromBytes(85, 40, 193);
    EXPECT_EQ(c->defColor, sprite->color);

    c->MissNote(1);
    EXPECT_EQ(Fired(c), "MissNote1");
    EXPECT_EQ(sprite->color, purple);
    c->SingLongEnd(1);
    EXPECT_EQ(sprite->color, purple) << "a release keeps the tint";
    c->Sing(2);
    EXPECT_EQ(sprite->color, c->defColor);
    c->MissNote(0);
    c->Idle(120);
    EXPECT_EQ(sprite->color, c->defColor);
}

TEST_F(CharacterTest, IdleSetsTheSpeedOfTheBobAndKeepsItWithoutATempo) {
    Character* c = MakeSinger("Bim", 0);  // a 1 s idle clip
    c->Idle(120);
    EXPECT_FLOAT_EQ(c->animator->GetFloat("IdleSpeed"), 2);
    EXPECT_EQ(Fired(c), "Idle");
    // 1 s x 0.5 x 120 / 60 = 1, half the speed set above.
    c->idleSpeedScale = 0.5f;
    c->Tick(120);
    EXPECT_FLOAT_EQ(c->speedIdle, 1);
    // No tempo: the speed stays at the 1 that Tick left, and does not go back to the earlier 2.
    // The Idle trigger is still expected below.
    c->Idle(0);
    EXPECT_FLOAT_EQ(c->speedIdle, 1);
    EXPECT_FLOAT_EQ(c->animator->GetFloat("IdleSpeed"), 1);
    EXPECT_EQ(Fired(c), "Idle");
}

TEST_F(CharacterTest, FocusAndFootPoints) {
    Character* c = MakeSinger("Bim", 1.6f);  // a 1 x 2 box centred on (1.6, 0)
    // The two focus points lie this far to either side of the centre: 1.6 - 1.2 = 0.4 and 1.6 +
    // 1.2 = 2.8.
    c->offsetShowCam = 1.2f;
    EXPECT_FLOAT_EQ(c->GetCenterPosition().x, 1.6f);
    EXPECT_FLOAT_EQ(c->GetLeftPosition().x, 0.4f);
    EXPECT_FLOAT_EQ(c->GetRightPosition().x, 2.8f);
    EXPECT_FLOAT_EQ(c->GetBottomPosition().y, -1);
    EXPECT_EQ(c->GetFootPosition(), engine::Vector3(1.6f, 0, 0)) << "its own position, no foot";

    auto* foot = engine::GameObject::Create("Foot", c->gameObject());
    foot->transform()->SetLocalPosition({0, -1, 0});
    c->footTranform = foot->transform();
    // SetPosition places the foot, not the origin. With the foot one unit below, a target height
    // of 0.5 puts the singer itself at 1.5.
    c->SetPosition({-2, 0.5f, 0});
    ExpectNear(c->GetFootPosition(), {-2, 0.5f, 0});
    ExpectNear(c->transform()->Position(), {-2, 1.5f, 0});
    c->SetSortingOrder(33);
    EXPECT_EQ(c->GetSortingOrder(), 33);
}

TEST_F(CharacterTest, SwappingTheSingersExchangesPlacesOrdersAndFacing) {
    auto* map = engine::GameObject::Create("Stage")->AddComponent<MapData>();
    Character* me = MakeSinger("Bim", 1.6f, 8, map->transform());
    Character* op = MakeSinger("Papa", -1.6f, 8, map->transform());
    me->SetSortingOrder(21);
    op->SetSortingOrder(20);
    auto* foot = engine::GameObject::Create("Foot", me->gameObject());
    // The sideways 0.3 matters because the swap mirrors the singer: the foot then lies 0.3 to the
    // left, so to stand at x -1.6 the origin has to go to -1.3. Moving the origins alone would
    // miss the mark.
    foot->transform()->SetLocalPosition({0.3f, -1, 0});  // a foot off the character's origin
    me->footTranform = foot->transform();
    map->myPlayer = me;
    map->opPlayer = op;
    // Copied before the swap, since the getters follow the singers as they move.
    const engine::Vector3 myFoot = me->GetFootPosition(), opFoot = op->GetFootPosition();

    map->SwapCharacter();
    EXPECT_EQ(map->myPlayer.get(), op);
    EXPECT_EQ(map->opPlayer.get(), me);
    ExpectNear(me->GetFootPosition(), opFoot);
    ExpectNear(op->GetFootPosition(), myFoot);
    EXPECT_EQ(me->transform()->LocalScale().x, -1);
    EXPECT_EQ(op->transform()->LocalScale().x, -1);
    EXPECT_EQ(me->GetSortingOrder(), 20);
    EXPECT_EQ(op->GetSortingOrder(), 21);

    map->SwapCharacter();  // and back
    EXPECT_EQ(map->myPlayer.get(), me);
    ExpectNear(me->GetFootPosition(), myFoot);
    EXPECT_EQ(me->transform()->LocalScale().x, 1);
    EXPECT_EQ(me->GetSortingOrder(), 21);
}

}  // namespace
}  // namespace brindle::test
