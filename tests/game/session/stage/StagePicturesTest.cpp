// Headless pictures of the stages and the singers, saved for a look (bin/pictures/session-*.png)
// and checked for what must show: the singers drawn where their bounds say, a miss turning the
// player purple, the focus sliding the stage, and every pose of every singer on its frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/Harness.h"
#include "game/session/tile/BoxBase.h"
#include "game/session/tile/BoxTemplate.h"
#include "game/session/stage/CameraFocus.h"
#include "game/session/stage/Dialog.h"
#include "game/session/stage/StageBuilder.h"
#include "game/session/stage/TestCharacterController.h"

namespace brindle::test {
namespace {

// Renders stages, a conversation and the singers' poses offscreen, then reads the pixels back.
// SetUp installs the renderer and a camera, or skips the test where no renderer is available. A
// test builds its scene, steps the engine so that a frame is drawn, and takes the picture; ShotOf
// then finds a singer's own colour by drawing the scene once more without it. Checks compare
// colours, positions and frame names, and the pictures are joined and saved for people to look at.
constexpr int W = 540, H = 960;
// The height of the tap line in world units, shared by the tiles and the tap area so that the two
// meet.
constexpr float LINE = -2.9f;

// Offscreen fixture. The picture size is held in members so that a derived fixture can choose
// another in its constructor, which runs before SetUp reads it.
class StagePicturesTest : public ::testing::Test {
protected:
    StagePicturesTest() : h(engine::HarnessOptions{1.0 / 60.0, true, BRINDLE_TEST_ASSETS_DIR}) {}
    void SetUp() override {
        renderer = engine::InstallOffscreenRenderer(h, width, height);
        // The skip returns from SetUp before the camera is made, and the test body does not run,
        // so the tests may use the renderer and the camera without null checks.
        if (!renderer) GTEST_SKIP() << "no offscreen renderer";
        camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        camera->gameObject()->SetTag("MainCamera");
        // The orthographic size is half the visible height: 3.2 / 0.5625 = 5.69, so 11.38 units
        // high and, at 540 to 960, 6.4 across.
        camera->orthographicSize = 3.2f / (540.0f / 960.0f);  // 6.4 world units across
    }
    static void Save(const engine::PixelImage& shot, const std::string& name) {
        const std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/session-" + name + ".png";
        EXPECT_TRUE(shot.SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
    }
    // Side by side, 10 white pixels apart.
    static engine::PixelImage Row(const std::vector<engine::PixelImage>& shots) {
        // Needs at least one picture. The gap is added after each one and the last is taken off
        // again: three pictures 540 wide give 3 x 550 - 10 = 1640.
        int w = 0, hgt = 0;
        for (const auto& s : shots) {
            w += s.width + 10;
            hgt = std::max(hgt, s.height);
        }
        // White shows in the gaps and below any picture shorter than the tallest.
        engine::PixelImage out(w - 10, hgt, engine::Color::White());
        int x0 = 0;
        for (const auto& s : shots) {
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x) out.Set(x0 + x, y, s.At(x, y));
            x0 += s.width + 10;
        }
        return out;
    }
    // The screen rectangle (pixels, y down) of a singer's sprite.
    engine::Rect ScreenBox(const Character* c) const {
        // The lower world corner has the larger y on a screen that counts downwards, so the
        // corners are sorted and the sizes taken as absolute values.
        const engine::Bounds b = c->spriteRenderer->bounds();
        const engine::Vector3 lo = camera->WorldToScreenPoint(b.min());
        const engine::Vector3 hi = camera->WorldToScreenPoint(b.max());
        return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x),
                std::fabs(hi.y - lo.y)};
    }
    // Mean colour of the pixels a sprite covers: those that differ from the picture without it.
    static engine::Color SpriteColour(const engine::PixelImage& with,
                                      const engine::PixelImage& without, engine::Rect r) {
        float sum[3] = {0, 0, 0};
        int n = 0;
        // Every second pixel in both directions is enough for a mean and reads a quarter of the
        // box.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); y += 2)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); x += 2) {
                const engine::Color p = with.At(x, y), q = without.At(x, y);
                // Pixels whose three channels differ by less than 0.1 in total count as
                // background, so the empty corners of the box do not dilute the colour.
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) < 0.1f)
                    continue;
                sum[0] += p.r;
                sum[1] += p.g;
                sum[2] += p.b;
                ++n;
            }
        // Nothing differed, so the sprite was not seen. The clear colour has zero alpha, which the
        // caller can test for, and the division by zero is avoided.
        if (!n) return engine::Color::Clear();
        return {sum[0] / n, sum[1] / n, sum[2] / n, 1};
    }
    // The picture now, and the sprite's colour in it.
    engine::Color ShotOf(Character* c, engine::PixelImage& shot) {
        shot = renderer->ReadPixels();
        // The scene has to be drawn again without the sprite, hence the step. It also moves time
        // on by a frame, so other things that move behind the singer may count as a difference
        // too.
        c->spriteRenderer->SetEnabled(false);
        h.Step();
        const engine::PixelImage without = renderer->ReadPixels();
        // Switched back on, but not drawn until the next step; a picture read straight after this
        // would lack the singer.
        c->spriteRenderer->SetEnabled(true);
        return SpriteColour(shot, without, ScreenBox(c));
    }

    engine::Harness h;
    int width = W, height = H;
    engine::SdlRenderer* renderer = nullptr;
    engine::Camera* camera = nullptr;
};

// A few tiles falling towards the tap line, the way the session lays them out.
void Tiles(engine::Transform* parent, const TileArt& art) {
    // The height, the size and the lane are in the session's world layout. The held tile starts
    // 1.2 below the line, the same distance that is later passed as already held.
    struct Tile {
        int lane;
        float y, size;
        bool opponent, held;
    } tiles[] = {{0, -1.6f, 1.6f, false, false},
                 {1, LINE - 1.2f, 4.8f, false, true},
                 {2, 1.4f, 1.6f, false, false},
                 {3, 3.4f, 1.6f, true, false},
                 {0, 4.6f, 3.2f, true, false}};
    // Lane centres are 1.6 apart, so four lanes fill the 6.4 units the camera shows.
    const float laneX[4] = {-2.4f, -0.8f, 0.8f, 2.4f};
    for (const auto& t : tiles) {
        // Decides both how the tile is built and the type numbers given to it below, so the two
        // cannot disagree.
        const bool isLong = BoxBase::IsLongNote(0, t.size);
        BoxBase* box = BuildTile(parent, art, isLong);
        box->initBox(1, isLong ? 2 : 1, 1, t.size / 8, {MusicNoteData(0, 1, 0, 0.1f)}, {},
                     laneX[t.lane], t.y, 1, t.lane, t.lane, t.opponent, true);
        box->setScaleBox(t.size, isLong ? 2 : 1);
        if (t.held) {
            // Hit at the line and held since: 1.2 units have gone below it. No session here, so
            // the body's copy is put at the line by hand.
            box->touchedBox(0, 0);
            box->longTouchedBox(1.2f);
            box->cloneLineObj->transform()->SetPosition({laneX[t.lane], LINE, 0});
        }
    }
}

TEST_F(StagePicturesTest, StagesAtRestSingingAndMissing) {
    for (const std::string id :
         {"tutorial", "ti-hon_man-choi-cuoi-cung", "tia-chop_nhip-tim-toc-do"}) {
        SCOPED_TRACE(id);
        StageBuilder::RegisterStage(id);
        // The stage hangs under the background, which the focus slides; the tap area and the tiles
        // go under a separate field and so stay in place.
        auto* background = engine::GameObject::Create("Background");
        auto* stageRoot = engine::Templates::Instantiate("maps/" + id, background->transform());
        ASSERT_NE(stageRoot, nullptr);
        auto* map = stageRoot->GetComponent<MapData>();
        camera->backgroundColor = map->clearColor;
        auto* field = engine::GameObject::Create("Field");
        engine::GameObject* tap =
            map->tapArea.empty()
                ? StageBuilder::BuildTapArea(StageBuilder::DefaultTapArea(), field->transform(), id)
                : engine::Templates::Instantiate(map->tapArea, field->transform());
        tap->transform()->SetLocalPosition({0, LINE, 0});
        TileArt art = TileArt::Default();
        if (!map->longNote.empty()) {  // the stage's own tiles: its pictures
            // This copy serves just to read the sprite lists of the stage's long tile. It is
            // hidden afterwards, so that it does not appear in the pictures.
            auto* sample = engine::Templates::Instantiate(map->longNote);
            auto* b = sample->GetComponent<BoxBase>();
            // Four lanes, with separate pictures for the player and the opponent; they are copied
            // into the art that builds all the sample tiles.
            for (size_t i = 0; i < 4; ++i) {
                art.heads[i] = b->iconSpriteList[i];
                art.headsOpponent[i] = b->iconSpriteListOpponent[i];
                art.bodies[i] = b->lineSpriteList[i];
                art.ends[i] = b->endSpriteList[i];
                art.endsOpponent[i] = b->endSpriteListOpponent[i];
                art.bodiesOpponent[i] = b->lineSpriteListOpponent[i];
            }
            sample->SetActive(false);
        }
        Tiles(field->transform(), art);
        h.Step(2);

        Character* me = map->myPlayer.get();
        Character* op = map->opPlayer.get();
        engine::PixelImage rest;
        // The player's colour without a tint, kept for comparison with the miss below.
        const engine::Color own = ShotOf(me, rest);
        EXPECT_GT(own.r, own.b) << "a warm red hoodie and skin";
        EXPECT_GT(own.a, 0) << "the player is drawn in its box";

        me->Sing(2);
        FocusCharacter(background->transform(), map, me);
        // Longer than the half-second slide, so the player has arrived in the middle when the
        // position is checked.
        h.StepSeconds(0.6);
        me->Sing(2);  // once more, to be caught in the pose after the slide
        h.Step(2);
        const engine::PixelImage singing = renderer->ReadPixels();
        EXPECT_NEAR(me->GetLeftPosition().x, 0, 1e-3f) << "the player in the middle";

        // Back to the resting place first, so that the miss is measured where the resting colour
        // was.
        FocusCharacter(background->transform(), map, nullptr);
        h.StepSeconds(0.6);
        me->MissNote(0);
        op->Sing(3);
        h.Step(3);
        engine::PixelImage missing;
        // Taken within a few frames of the miss, since the tint goes with the next note or beat.
        const engine::Color tinted = ShotOf(me, missing);
        EXPECT_GT(tinted.b, tinted.r) << "the miss tint is purple";
        // The tutorial's miss colour has green at 40 of 255, about 0.16 of full. The bound of 0.6
        // leaves room for the different pose and for tiles that changed inside the box.
        EXPECT_LT(tinted.g, own.g * 0.6f);
        Save(Row({rest, singing, missing}), "stage-" + id);

        // Both trees are removed and a step is run, so that the next stage is not drawn over this
        // one.
        engine::Destroy(background);
        engine::Destroy(field);
        h.Step();
    }
}

TEST_F(StagePicturesTest, ConversationOverTheStage) {
    StageBuilder::RegisterStage("tutorial");
    auto* stageRoot = engine::Templates::Instantiate("maps/tutorial");
    ASSERT_NE(stageRoot, nullptr);
    auto* map = stageRoot->GetComponent<MapData>();
    camera->backgroundColor = map->clearColor;
    // Sequences mix animations and conversations, so the dialog is searched for; if there were
    // several, the last would be used.
    Dialog* dialog = nullptr;
    for (const auto& entry : map->listStartAnimation)
        if (auto* d = entry->GetComponent<Dialog>()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    h.Step();
    // The stage with the box still hidden, the reference for showing that the box covers it.
    const engine::PixelImage before = renderer->ReadPixels();
    dialog->Load("maps/tutorialDialogue", nullptr);
    // At 0.05 s a letter this is about six letters, so the saved picture catches the line half
    // typed.
    h.StepSeconds(0.3);
    const engine::PixelImage typing = renderer->ReadPixels();
    dialog->Skip();  // the whole first line
    h.Step();
    const engine::PixelImage opponent = renderer->ReadPixels();
    // The first line is complete, so this tap moves to the next one. No step comes in between, so
    // that line is still being typed, and the second tap completes it.
    dialog->Skip();  // the player answers
    dialog->Skip();
    h.Step();
    const engine::PixelImage player = renderer->ReadPixels();
    // The box (its middle, 150 reference pixels up) covers the stage while it is open.
    EXPECT_NE(opponent.At(W / 2, H - 150), before.At(W / 2, H - 150));
    // The portraits take turns: the opponent's on the left, the player's on the right.
    EXPECT_NE(opponent.At(W / 2 - 150, H - 330), player.At(W / 2 - 150, H - 330));
    // The sample points lie 150 to either side of the middle and 330 up, where the two portraits
    // stand. A change at both shows that one went as the other came.
    EXPECT_NE(opponent.At(W / 2 + 150, H - 330), player.At(W / 2 + 150, H - 330));
    Save(Row({typing, opponent, player}), "conversation-tutorial");
}

// Uses a wide, low picture for a row of seven singers. Setting the size in the constructor works
// because SetUp installs the renderer later.
class SingerPosesTest : public StagePicturesTest {
protected:
    SingerPosesTest() {
        width = 1680;
        height = 480;
    }
};

TEST_F(SingerPosesTest, EverySingerInEveryPose) {
    camera->orthographicSize = 2.2f;  // 4.4 world units high, 15.4 across
    camera->backgroundColor = engine::Color::FromBytes(61, 36, 48);
    // One entry for each place in the row. A hold is expected on the same frame as the plain note
    // of its direction, so hold1 must show sing_1.
    struct Pose {
        const char* name;
        const char* frame;  // the frame it must show ("" any idle frame)
    } poses[] = {{"idle", ""},        {"sing0", "sing_0"}, {"sing1", "sing_1"}, {"sing2", "sing_2"},
                 {"sing3", "sing_3"}, {"hold1", "sing_1"}, {"miss2", "miss_2"}};
    for (const std::string& id : TestCharacterController::CastIds()) {
        SCOPED_TRACE(id);
        // One id of the cast is treated as having no singing poses: its seven copies show the idle
        // clip, and the frame checks are left out for it.
        const bool singer = id != "na";
        std::vector<Character*> cast;
        for (int i = 0; i < 7; ++i) {
            // The resource names are all derived from the id. The places run from -6.6 in steps of
            // 2.2 to 6.6, which fits seven singers into the 15.4 units across.
            const nlohmann::json entry = {{"name", id},
                                          {"sheet", "art/characters/" + id + "_sheet"},
                                          {"sprite", "idle_0"},
                                          {"controller", "anim/" + id},
                                          {"idleClip", id + "_idle"},
                                          {"position", {-6.6 + 2.2 * i, -2.1}},
                                          {"scale", {1.05, 1.05}},
                                          {"order", 20}};
            cast.push_back(StageBuilder::BuildCharacter(entry, nullptr, id));
        }
        // The singers get a frame to start in before any trigger is set on them.
        h.Step();
        for (int i = 0; i < 7; ++i) {
            Character* c = cast[static_cast<size_t>(i)];
            const std::string pose = poses[i].name;
            if (!singer) {
                // Starts the clip at i / 7 of its length, so the row shows the bob from start to
                // end.
                c->animator->Play("Idle", 0, static_cast<float>(i) / 7);  // the bob's phases
                continue;
            }
            // The digit after "sing" is the direction: in "sing2" the character at index 4 is '2',
            // which gives 2.
            if (pose.starts_with("sing")) c->Sing(pose[4] - '0');
            if (pose == "hold1") c->SingLongStart(1);
            if (pose == "miss2") c->MissNote(2);
        }
        // Time for the animator to take the trigger and for the new frame to reach the sprite.
        h.Step(2);
        for (int i = 0; i < 7 && singer; ++i) {
            const std::string frame =
                cast[static_cast<size_t>(i)]->spriteRenderer->sprite()->name();
            // An empty name asks for any idle frame, because which one shows depends on how far
            // the clip has run.
            if (*poses[i].frame)
                EXPECT_EQ(frame, poses[i].frame) << poses[i].name;
            else
                EXPECT_TRUE(frame.starts_with("idle_")) << frame;
        }
        Save(renderer->ReadPixels(), "poses-" + id);
        // The row is cleared before the next id, whose singers stand in the same places.
        for (Character* c : cast) engine::Destroy(c->gameObject());
        h.Step();
    }
}

}  // namespace
}  // namespace brindle::test
