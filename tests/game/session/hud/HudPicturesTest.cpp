// Headless pictures of the session's interface over a real stage, saved for a look
// (bin/pictures/hud-*.png): the HUD during play, the count-in, the pause popup, the replay
// screen, the game-over panel, and the result and revival panels. Each also checks the one
// thing that must show.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/ImageAnimate.h"
#include "game/session/hud/TextScoreBonusEffect.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/session/stage/MapData.h"
#include "game/session/stage/StageBuilder.h"
#include "tests/game/session/hud/HudFixture.h"

using namespace brindle;

namespace {

constexpr const char* SONG = "may-trang_nang-som-ben-hien";

class HudPicturesTest : public ::testing::Test {
protected:
    HudPicturesTest() : h(hud_test::Options()) {}
    // A skip here ends the test before its body runs, with the pointers below still null. The
    // song, the fake session and the stored best score are in place before GameUI is made, since
    // the texts checked later are filled from them.
    void SetUp() override {
        GameConfig::ResetToDefaults();
        // The pixel positions in the tests are worked out for this 540 x 960 size, so changing it
        // means changing them too.
        renderer = engine::InstallOffscreenRenderer(h, 540, 960);
        if (!renderer) GTEST_SKIP() << "no offscreen renderer";
        audio = hud_test::RecordingAudio::Install();
        level = hud_test::LevelWithSong(8200);
        session = hud_test::FakeSession::Create();
        session->score = 4321;
        session->misses = 2;
        session->passed = 57;
        GameStatic::saveHighScore("nang-som", 15750);

        // The session's camera and stage, as its set-up places them.
        auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        cam->gameObject()->SetTag("MainCamera");
        // Dividing by the aspect ratio, 540 / 960 = 0.5625, gives about 5.69 for half the view's
        // height, which makes half its width 3.2 units. The four lanes in Tiles(), 1.6 units
        // apart, then fill the screen from side to side.
        cam->orthographicSize = 3.2f / (540.0f / 960.0f);
        engine::GameObject* stageRoot = StageBuilder::BuildFromResource(SONG, nullptr);
        ASSERT_NE(stageRoot, nullptr);
        stage = stageRoot->GetComponent<MapData>();
        tapArea = StageBuilder::BuildTapArea(StageBuilder::DefaultTapArea(), nullptr, "test");
        tapArea->transform()->SetLocalPosition({0, GameConfig::LINE_POS_Y, 0});

        ui = GameUI::Create();
        ASSERT_NE(ui, nullptr);
        ui->SetHost(session);
        h.Step();
        ui->healthBar->Reset(stage);
        // Every frame is drawn in software: long frames keep the waits below cheap.
        h.SetFrameSeconds(0.1);
    }
    void TearDown() override { GameConfig::ResetToDefaults(); }

    // A few tiles on their way down: heads in lanes, some at the line.
    void Tiles() {
        // The lane indexes xs and also picks the sprite, so it must stay within 0 to 3: {3, 0.9f}
        // stands at x = 2.4 and shows art/notes/head_3.
        struct Tile {
            int lane;
            float y;
        } tiles[] = {{0, -2.6f}, {2, -1.2f}, {3, 0.9f}, {1, 2.6f}, {0, 3.9f}};
        const float xs[4] = {-2.4f, -0.8f, 0.8f, 2.4f};
        for (const Tile& t : tiles) {
            auto* go = engine::GameObject::Create("Tile");
            go->transform()->SetLocalPosition({xs[t.lane], t.y, 0});
            auto* head = go->AddComponent<engine::SpriteRenderer>();
            head->SetSprite(engine::Sprite::Load("art/notes/head_" + std::to_string(t.lane)));
            head->sortingOrder = 47;
        }
    }

    // Reads the last drawn frame, so step the harness before calling it. The image returned is the
    // one written, so a check looks at the same pixels as the picture. A failed write is reported
    // without ending the test.
    engine::PixelImage Save(const std::string& name) {
        engine::PixelImage shot = renderer->ReadPixels();
        std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/hud-" + name + ".png";
        EXPECT_TRUE(shot.SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
        return shot;
    }
    static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }

    // Owns the world the tests run in. The raw pointers below are set in SetUp and nothing in the
    // fixture deletes them.
    engine::Harness h;
    engine::SdlRenderer* renderer = nullptr;
    hud_test::RecordingAudio* audio = nullptr;
    LevelController* level = nullptr;
    hud_test::FakeSession* session = nullptr;
    MapData* stage = nullptr;
    engine::GameObject* tapArea = nullptr;
    GameUI* ui = nullptr;
};

}  // namespace

TEST_F(HudPicturesTest, DuringPlay) {
    Tiles();
    auto lanes = ImageAnimate::ForTapArea(tapArea);
    // Must hold before lanes[0] is used: one animation for each of the four lanes.
    ASSERT_EQ(lanes.size(), 4u);
    lanes[0]->PlayOnce();
    ui->UpdateScoreInfo();
    // Three times 2 adds 6 to the 15 the bar starts with. 21 of 30 leaves 9 / 30 = 30 % for the
    // opponent.
    for (int i = 0; i < 3; ++i) ui->healthBar->Increase(2);  // 21: the player is ahead
    TextScoreBonusEffect::ForStage(*stage)->PlayEffectByState(TextScoreBonusEffect::PERFECT, " x3");
    h.StepSeconds(0.6);
    engine::PixelImage shot = Save("play");
    // Found at 0 means the line starts with this text; whatever follows it is left open.
    EXPECT_EQ(ui->textInfo->text.find("Mây Trắng | Nắng sớm bên hiên"), 0u);
    // The health bar: red on the left of the split, green on the right (30 % red at 21).
    // The bar's middle is 124 px above the bottom (its bottom edge at 100 px).
    engine::Color red = shot.At(270 - 200, 960 - 124);
    engine::Color green = shot.At(270 + 150, 960 - 124);
    EXPECT_GT(red.r, red.g + 0.3f) << "opponent's side";
    EXPECT_GT(green.g, green.r + 0.2f) << "player's side";
}

TEST_F(HudPicturesTest, CountDown) {
    ui->StartGameCount();
    h.StepSeconds(1.1);  // the "2"
    Save("countdown-2");
    h.StepSeconds(1.0);  // "GO"
    engine::PixelImage go = Save("countdown-go");
    // Entry 0 is the one showing at "GO", so the list runs down towards its front.
    EXPECT_TRUE(ui->listCountDown[0]->activeSelf());
    EXPECT_EQ(audio->Names().back(), "intro4");
}

TEST_F(HudPicturesTest, PausePopup) {
    h.Step();
    // Taken before the popup opens and at the same point as the later reading, so the check
    // compares the stage with itself dimmed: 0.6 would have to fall below 0.3.
    const float before = Brightness(renderer->ReadPixels().At(200, 130));
    ui->OnPauseButtonClick(ui->pausePopup.get());
    h.StepSeconds(0.2);
    engine::PixelImage shot = Save("pause");
    EXPECT_LT(Brightness(shot.At(200, 130)), before * 0.5f) << "the dim covers the stage";
}

TEST_F(HudPicturesTest, ReplayScreen) {
    ui->ShowReplayScreen();
    h.StepSeconds(0.2);
    Save("replay");
    // The score comes from the fake session and the best from the one saved in SetUp.
    EXPECT_EQ(ui->replayScoreText->text, "Điểm: 4321");
    EXPECT_EQ(ui->replayBestText->text, "Điểm cao: 15750");
}

TEST_F(HudPicturesTest, GameOver) {
    // Opened first so that the game-over panel has a replay screen to close.
    ui->ShowReplayScreen();
    ui->ShowGameOver();
    h.StepSeconds(0.2);
    Save("gameover");
    EXPECT_FALSE(ui->gReplayScreen->activeSelf());
}

TEST_F(HudPicturesTest, ResultPanel) {
    // The 2 is the number of stars, so the second is lit and the third is not. The 15 is the speed
    // in tenths, shown as x1.5.
    ui->gameResult->ShowResult("Nắng sớm bên hiên", 12540, 15750, 2, 15, [] {});
    h.StepSeconds(1.5);
    engine::PixelImage shot = Save("result");
    EXPECT_EQ(ui->gameResult->speedText->text, "Tốc độ: x1.5");
    EXPECT_TRUE(ui->gameResult->star2->activeSelf());
    EXPECT_FALSE(ui->gameResult->star3->activeSelf());
}

TEST_F(HudPicturesTest, RevivalPanel) {
    ui->gameResult->showRevivalDialog("Nắng sớm bên hiên", 4321, 15750, 1, 15);
    h.SetFrameSeconds(0.25);
    h.StepSeconds(6);
    Save("revival");
    // After 6 s of a 20 s countdown 14 s are left. One 0.25 s frame moves the fill by 0.0125, so
    // the tolerance allows for one frame more or less but not two.
    EXPECT_NEAR(ui->gameResult->timeImage->fillAmount, 14.0f / 20.0f, 0.02f);
}

TEST_F(HudPicturesTest, FullHealthKeepsTheFacesOnScreen) {
    // 30 is the whole bar, so this push and the one back each drive the split towards one end,
    // where a face comes closest to the screen's edge.
    ui->healthBar->Increase(30);
    h.StepSeconds(0.6);
    Save("health-full");
    engine::Vector3 corners[4];
    ui->healthBar->opIcon->rectTransform()->GetWorldCorners(corners);
    // Corner 0 gives the left edge and corner 2, below, the right one, both in screen pixels from
    // 0 to 540.
    EXPECT_GE(corners[0].x, 0) << "the opponent's face is not cut by the screen's edge";
    ui->healthBar->Decrease(30);
    h.StepSeconds(0.6);
    Save("health-empty");
    ui->healthBar->myIcon->rectTransform()->GetWorldCorners(corners);
    EXPECT_LE(corners[2].x, 540);
}
