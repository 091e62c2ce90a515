// Headless pictures of the framework's overlays, saved for a look (bin/pictures/screens-*.png)
// and checked for the few things that must show: the overlay covering the screen as it fades,
// the popup panel over a dimmed screen, the toast strip under its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/testing/RenderTesting.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/ToastManager.h"
#include "game/util/Texts.h"
#include "tests/game/ui/ScreenFixture.h"

using namespace brindle;

namespace {

class PicturesTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        renderer = engine::InstallOffscreenRenderer(h, 540, 960);
        if (!renderer) GTEST_SKIP() << "no offscreen renderer";
        canvas = MakeCanvas();
        // A screen to draw over: the home backdrop and a line of text.
        auto* bg = ScreenKit::NewImage("Backdrop", canvas, "art/ui/home_bg", {0, 0});
        ScreenKit::Stretch(bg->rectTransform());
        auto* title = ScreenKit::NewText("Title", canvas, "Brindle", 120, {900, 200},
                                         engine::TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
        title->rectTransform()->SetAnchoredPosition({0, 600});
    }
    engine::PixelImage Save(const std::string& name) {
        engine::PixelImage shot = renderer->ReadPixels();
        std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/screens-" + name + ".png";
        EXPECT_TRUE(shot.SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
        return shot;
    }
    static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }
    engine::SdlRenderer* renderer = nullptr;
    engine::RectTransform* canvas = nullptr;
};

}  // namespace

TEST_F(PicturesTest, LoadingOverlayMidFade) {
    h.Step();
    engine::Color before = renderer->ReadPixels().At(270, 880);
    AlphaLoading::Instance()->StartLoading();
    h.StepSeconds(0.2);
    AlphaLoading::Current()->loadStatus = 42;  // a number worth reading in the picture
    h.Step();
    float alpha = AlphaLoading::Current()->bg->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.95f);
    engine::PixelImage mid = Save("loading-midfade");
    EXPECT_NE(mid.At(270, 880), before) << "the overlay is over the screen";
    h.StepSeconds(1);
    Save("loading-full");
}

TEST_F(PicturesTest, CommonPopupOverTheScreen) {
    auto* controller =
        engine::GameObject::Create("Controller")->AddComponent<SceneControllerBase>();
    auto* manager = PopupWindowManager::CreateIn(canvas, controller);
    h.Step();
    auto* popup = manager->Get<CommonPopupWindow>();
    ASSERT_NE(popup, nullptr);
    popup->Show(
        Texts::Get(CommonPopupWindow::NOTICE_TITLE), "Bài hát mới đã được mở khoá!\nChơi ngay nhé?",
        [] {}, [] {}, nullptr, [] {}, "Chơi", "Để sau");
    h.StepSeconds(0.6);
    engine::PixelImage shot = Save("popup");
    // The panel's deep purple in the middle, the dim darkening the corners.
    engine::Color middle = shot.At(270, 430);
    EXPECT_LT(Brightness(middle), 0.35f);
    EXPECT_FALSE(middle.r > 0.9f && middle.b > 0.9f && middle.g < 0.1f) << "not the placeholder";
}

TEST_F(PicturesTest, ToastRising) {
    ToastHolder::CreateIn(canvas);
    ToastManager::Instance()->showToast("Đã thêm vào danh sách yêu thích");
    h.StepSeconds(0.8);
    engine::PixelImage shot = Save("toast");
    // The strip sits 400 canvas units below the centre, risen a little (0.5 px per unit).
    engine::Color strip = shot.At(270, 480 + 200 - 10);
    EXPECT_LT(Brightness(strip), 0.5f);
}
