// Stages: every shipped stage file builds into a MapData with its cast, sequences, labels and
// templates; the tutorial's cast stands where its file says; a faulty file is built around;
// the camera focus slides the stage to the singer over half a second.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/Harness.h"
#include "game/session/stage/CameraFocus.h"
#include "game/session/stage/Dialog.h"
#include "game/session/stage/MapData.h"
#include "game/session/stage/StageBuilder.h"
#include "game/session/tile/BoxBase.h"
#include "game/session/tile/TapLaneFrames.h"

namespace brindle::test {
namespace {

using engine::LogLevel;

// Turns stage descriptions into object trees and checks the MapData at their root. Stage registers
// a template when it is first asked for, instantiates it and hands back that component; the tests
// then step the engine so that components have started before their state is read. The shipped
// files must build without a log entry, while a deliberately broken description must still give a
// usable stage. The last test lets the camera focus move a finished stage and measures where the
// singers end up.
class StageBuilderTest : public ::testing::Test {
protected:
    StageBuilderTest() : h(engine::HarnessOptions{1.0 / 60.0, true, BRINDLE_TEST_ASSETS_DIR}) {}

    // The template is registered just once, so a test can ask for a stage that RegisterStages has
    // already added. Gives null when the template cannot be instantiated, which is why the callers
    // assert on it.
    MapData* Stage(const std::string& id, engine::Transform* parent = nullptr) {
        if (!engine::Templates::Has("maps/" + id)) StageBuilder::RegisterStage(id);
        engine::GameObject* root = engine::Templates::Instantiate("maps/" + id, parent);
        return root ? root->GetComponent<MapData>() : nullptr;
    }
    // Art that failed to load may still come as a placeholder sprite, so a plain null check would
    // not notice it.
    static bool Real(const engine::SpritePtr& s) { return s && !s->isPlaceholder(); }

    engine::Harness h;
};

TEST_F(StageBuilderTest, EveryShippedStageBuildsWhole) {
    const int count = StageBuilder::RegisterStages();
    const auto files = engine::Files::List(std::string(BRINDLE_TEST_ASSETS_DIR) + "/maps");
    int expected = 0;
    // The folder may hold other files beside the stages, so names are filtered by ending. The
    // length check leaves out a file called just ".json", which would have an empty id.
    for (const auto& f : files) expected += f.size() > 5 && f.ends_with(".json");
    // With an empty folder the loop below would run zero times and the test would pass without
    // checking a stage.
    ASSERT_GT(expected, 0) << "no stages in the assets";
    EXPECT_EQ(count, expected);

    for (const auto& f : files) {
        if (!f.ends_with(".json")) continue;
        const std::string id = f.substr(0, f.size() - 5);
        SCOPED_TRACE(id);
        // The log is emptied for each stage, so that the counts below belong to the stage named in
        // the trace.
        h.log().Clear();
        MapData* map = Stage(id);
        ASSERT_NE(map, nullptr);
        // Counting after a step also catches errors raised when the components first run, not just
        // those from building.
        h.Step();
        EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
        EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
        for (Character* c : {map->myPlayer.get(), map->opPlayer.get()}) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->idleClip);
            EXPECT_TRUE(Real(c->icon) && Real(c->iconDie));
            EXPECT_TRUE(Real(c->spriteRenderer->sprite()));
            EXPECT_TRUE(c->animator->HasParameter("Sing3"));
            EXPECT_TRUE(c->footTranform);
        }
        // The third singer is optional; a stage without one is accepted.
        if (Character* third = map->girlFriendPlayer.get()) {
            EXPECT_TRUE(third->idleClip);
        }
        EXPECT_FALSE(map->listStartAnimation.empty());
        EXPECT_FALSE(map->listEndAnimation.empty());
        EXPECT_FALSE(map->listLoseAnimation.empty());
        for (auto* list :
             {&map->listStartAnimation, &map->listEndAnimation, &map->listLoseAnimation}) {
            for (const auto& entry : *list) {
                ASSERT_TRUE(entry);
                EXPECT_FALSE(entry->activeSelf()) << entry->name() << " starts hidden";
                auto* animator = entry->GetComponent<engine::Animator>();
                // A sequence entry needs something to play: an animator with a controller, or a
                // conversation. Without either, it would have nothing to run.
                EXPECT_TRUE((animator && animator->controller()) || entry->GetComponent<Dialog>())
                    << entry->name();
            }
        }
        const JudgementLabels& labels = map->textScoreBonusEffect;
        EXPECT_TRUE(labels.gTextPerfect && labels.gTextGood && labels.gTextCool &&
                    labels.gTextBad && labels.mainText);
        // Each badge carries its word in the stage's colour; the streak is white by default.
        engine::TextMesh* word =
            labels.gTextPerfect
                ? labels.gTextPerfect->GetComponentInChildren<engine::TextMesh>(true)
                : nullptr;
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->text, "PERFECT");
        // White would mean that the stage's colour did not reach the word.
        EXPECT_NE(word->color, engine::Color::White());
        EXPECT_TRUE(labels.mainTextShadow);

        // An empty name means that the stage brings no tap area of its own, so there is nothing to
        // check.
        if (!map->tapArea.empty()) {
            engine::GameObject* tap = engine::Templates::Instantiate(map->tapArea);
            ASSERT_NE(tap, nullptr);
            auto lanes = tap->GetComponentsInChildren<TapLaneFrames>();
            ASSERT_EQ(lanes.size(), 4u);
            for (auto* lane : lanes) EXPECT_EQ(lane->spriteList.size(), 6u);
            // The instance is removed again, so that it is not around when the next stage is
            // stepped.
            engine::Destroy(tap);
        }
        for (const std::string& name : {map->shortNote, map->longNote}) {
            if (name.empty()) continue;
            engine::GameObject* tile = engine::Templates::Instantiate(name);
            ASSERT_NE(tile, nullptr) << name;
            auto* box = tile->GetComponent<BoxBase>();
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->iconSpriteList.size(), 4u);
            for (const auto& s : box->iconSpriteListOpponent) EXPECT_TRUE(Real(s));
            // The line object has to be on the long tile and missing from the short one; its
            // presence is compared with the name being tested.
            EXPECT_EQ(static_cast<bool>(box->lineObj), name == map->longNote);
            engine::Destroy(tile);
        }
        // The conversation is listed among the roots the stage owns, so destroying the stage has
        // to take it along.
        const size_t owned = map->ownedRoots.size();
        // The reference is taken before the stage goes, and reads as false once its object is
        // destroyed. A stage with no owned roots gives an empty reference, and the check passes.
        engine::Ref<engine::GameObject> dialog = owned ? map->ownedRoots[0] : nullptr;
        engine::Destroy(map->gameObject());
        // The step lets the destruction take effect before the reference is looked at.
        h.Step();
        EXPECT_FALSE(dialog) << "the conversation goes with its stage";
    }
    EXPECT_TRUE(engine::Templates::Has("maps/tutorial"));
}

TEST_F(StageBuilderTest, TheTutorialCastStandsWhereItsFileSays) {
    MapData* map = Stage("tutorial");
    ASSERT_NE(map, nullptr);
    Character* me = map->myPlayer.get();
    Character* op = map->opPlayer.get();
    Character* third = map->girlFriendPlayer.get();
    ASSERT_TRUE(me && op && third);
    EXPECT_EQ(me->gameObject()->name(), "Bim");
    EXPECT_EQ(me->transform()->LocalPosition(), engine::Vector3(1.6f, -0.25f, 0));
    EXPECT_FLOAT_EQ(me->transform()->LocalScale().x, 1.15f);
    // The foot mark sits on the character's origin here, so the position in the stage file is also
    // where the feet stand.
    EXPECT_EQ(me->GetFootPosition(), me->transform()->Position());
    // The player is sorted just above the opponent and both above the third singer, which settles
    // who covers whom when sprites overlap.
    EXPECT_EQ(me->GetSortingOrder(), 21);
    EXPECT_EQ(op->GetSortingOrder(), 20);
    EXPECT_EQ(third->GetSortingOrder(), 10);
    EXPECT_EQ(me->idleClip->name, "bim_idle");
    EXPECT_FLOAT_EQ(me->offsetShowCam, 1);
    EXPECT_EQ(me->colorChangeWhenMiss, engine::Color::FromBytes(85, 40, 193));
    EXPECT_EQ(me->spriteRenderer->sprite()->name(), "idle_0");
    EXPECT_EQ(map->clearColor, engine::Color::FromBytes(0x3d, 0x24, 0x30));
    // The tutorial names no tap area or tiles, so all three template names stay empty.
    EXPECT_TRUE(map->tapArea.empty() && map->shortNote.empty() && map->longNote.empty());
    ASSERT_EQ(map->listStartAnimation.size(), 2u);
    EXPECT_EQ(map->listStartAnimation[0]->name(), "CurtainOpen");
    auto* dialog = map->listStartAnimation[1]->GetComponent<Dialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->opPlayer && dialog->myPlayer && dialog->dialogText);
    // Minus one stands for a conversation that has not begun; the first line has index 0.
    EXPECT_EQ(dialog->currentTalk, -1);

    h.Step();
    dialog->Load("maps/tutorialDialogue", nullptr);
    EXPECT_GE(dialog->conversation.size(), 2u);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->opPlayer->activeSelf()) << "the tutorial opens with the opponent";

    // Read before the swap, because the opponent must land on the spot the player is about to
    // leave.
    const engine::Vector3 myFoot = me->GetFootPosition();
    map->SwapCharacter();
    EXPECT_EQ(map->myPlayer.get(), op);
    EXPECT_EQ(op->GetFootPosition(), myFoot);
}

TEST_F(StageBuilderTest, AFaultyStageIsBuiltAroundItsFaults) {
    // One fault of each sort: text where a list belongs, a singer without art, a number for a
    // singer, a number and an unknown kind among the sequences, lanes that are not objects, and a
    // long note with one head picture.
    const nlohmann::json stage = {
        {"background", "not a list"},
        {"characters", {{"myPlayer", {{"name", "NoArt"}, {"position", {1, 0}}}}, {"opPlayer", 7}}},
        {"startAnimation", {5, {{"kind", "weird"}}, {{"kind", "animated"}}}},
        {"tapArea", {{"lanes", {1, 2}}}},
        {"longNote", {{"heads", {"art/notes/head_0"}}}}};
    engine::GameObject* root = StageBuilder::Build(stage, nullptr, "faulty");
    ASSERT_NE(root, nullptr);
    h.Step();
    auto* map = root->GetComponent<MapData>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->myPlayer);
    EXPECT_FALSE(map->opPlayer);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "needs both myPlayer and opPlayer"));
    // Three entries went in and one remains; those that cannot be built are left out and do not
    // leave empty places in the list.
    EXPECT_EQ(map->listStartAnimation.size(), 1u);
    map->myPlayer->Sing(2);  // a singer without a controller does nothing, quietly
    map->myPlayer->Idle(120);
    map->SwapCharacter();  // nothing to swap with
    EXPECT_EQ(map->myPlayer->transform()->LocalPosition().x, 1);
    // The tap area and the long note were faulty too, but each still yields a template that can be
    // instantiated.
    EXPECT_NE(engine::Templates::Instantiate(map->tapArea), nullptr);
    EXPECT_NE(engine::Templates::Instantiate(map->longNote), nullptr);

    // The top level has to be an object; a list gives no stage at all.
    EXPECT_EQ(StageBuilder::Build(nlohmann::json::array(), nullptr, "list"), nullptr);
    // An id that climbs out of the maps folder is refused, and an unknown id gives null.
    EXPECT_FALSE(StageBuilder::RegisterStage("../secrets"));
    EXPECT_EQ(StageBuilder::BuildFromResource("no-such-stage", nullptr), nullptr);
}

TEST(StageColours, HexAndChannelLists) {
    using nlohmann::json;
    // Magenta matches none of the valid results, so falling back to it by mistake would show.
    const engine::Color def = engine::Color::Magenta();
    // Two hex digits a channel: ff is 255, 80 is 128, 00 is 0. The next case has capitals.
    EXPECT_EQ(StageBuilder::ReadColor("#ff8000", def), engine::Color::FromBytes(255, 128, 0));
    EXPECT_EQ(StageBuilder::ReadColor("#FFD23F", def), engine::Color::FromBytes(255, 210, 63));
    // A list may carry a fourth channel for opacity; with 255 it equals the colour made from
    // three.
    EXPECT_EQ(StageBuilder::ReadColor(json::array({85, 40, 193, 255}), def),
              engine::Color::FromBytes(85, 40, 193));
    EXPECT_EQ(StageBuilder::ReadColor(json::array({0, 0, 0}), def), engine::Color::Black());
    // Five digits, no hash sign, letters outside hex, a bare number, two channels, and text inside
    // a channel. One bad channel spoils the whole colour: the default comes back, not a mix.
    for (const json& bad : {json("#12345"), json("ff8000"), json("#gg0000"), json(3),
                            json::array({1, 2}), json::array({1, "x", 3})})
        EXPECT_EQ(StageBuilder::ReadColor(bad, def), def) << bad.dump();
}

TEST_F(StageBuilderTest, FocusSlidesTheStageToTheSingerOverHalfASecond) {
    // The stage hangs under this transform, and sliding it moves the stage with its singers.
    auto* background = engine::GameObject::Create("Background")->transform();
    MapData* map = Stage("tutorial", background);
    ASSERT_NE(map, nullptr);
    h.Step();
    Character* me = map->myPlayer.get();
    Character* op = map->opPlayer.get();
    const float start = me->GetLeftPosition().x;  // where the player's focus point stands

    // At half the time the eased progress is 1 - (1 - 0.5)^2 = 0.75, so a quarter of the starting
    // distance is left. The tolerance allows for the frame on which the reading falls.
    FocusCharacter(background, map, me);
    h.StepSeconds(0.25);
    // Out-quad: three quarters of the way at half the time.
    EXPECT_NEAR(me->GetLeftPosition().x, start * 0.25f, 0.03f);
    // 0.25 + 0.3 = 0.55 s, a little beyond the half second, so the slide has surely finished.
    h.StepSeconds(0.3);
    EXPECT_NEAR(me->GetLeftPosition().x, 0, 1e-4f);
    // The focus point ends at zero because the background went the same distance the other way.
    EXPECT_NEAR(background->Position().x, -start, 1e-4f);

    FocusCharacter(background, map, op);  // the opponent's point is right of its centre
    h.StepSeconds(0.1);
    // The second slide starts from wherever the stage stands after 0.1 s. Had the first kept
    // running, the two would write the same position on each frame.
    FocusCharacter(background, map, op);  // again mid-way: the first slide stops
    h.StepSeconds(0.55);
    EXPECT_NEAR(op->GetRightPosition().x, 0, 1e-4f);

    // Without a singer the focus goes back to the middle: the background returns to x 0.
    FocusCharacter(background, map, nullptr);
    h.StepSeconds(0.55);
    EXPECT_NEAR(background->Position().x, 0, 1e-4f);
    EXPECT_FALSE(FocusCharacter(nullptr, map, me)) << "no background, no slide";
}

}  // namespace
}  // namespace brindle::test
