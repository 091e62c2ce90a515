// Headless pictures of the two screens, saved for a look (bin/pictures/home-*.png) and checked
// for what must show: the art rather than placeholders, the start button on an open week and
// the lock on a closed one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/testing/RenderTesting.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/home/ModeSelectController.h"
#include "game/progress/home/WeekSelect.h"
#include "game/progress/GameStatic.h"
#include "game/progress/UserLocalData.h"
#include "tests/game/progress/home/HomeFixture.h"

namespace {

// Builds the real home and mode-select scenes through the shared fixture, draws them into a 540 by
// 960 offscreen picture and checks a few pixels of it. A test sets the stored values first, opens
// the scene, steps time so that what moves has settled, and then calls Save, which reads back the
// current frame, writes it as a PNG and returns it for the checks. The fixture's setup has to run
// before the renderer is installed, and without a renderer the tests are skipped.
class HomePicturesTest : public home_test::HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        renderer = engine::InstallOffscreenRenderer(h, 540, 960);
        if (!renderer) GTEST_SKIP() << "no offscreen renderer";
    }
    engine::PixelImage Save(const std::string& name) {
        engine::PixelImage shot = renderer->ReadPixels();
        std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/home-" + name + ".png";
        EXPECT_TRUE(shot.SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
        return shot;
    }
    // Is any pixel of the picture the magenta of a missing picture?
    static bool HasPlaceholder(const engine::PixelImage& img) {
        // Looks at every third pixel both ways, 180 by 320 samples for a 540 by 960 shot, so a
        // solid patch of 3 by 3 pixels or more cannot slip between them. The thresholds leave room
        // for small rounding in the drawing.
        for (int y = 0; y < img.height; y += 3)
            for (int x = 0; x < img.width; x += 3) {
                engine::Color c = img.At(x, y);
                if (c.r > 0.95f && c.b > 0.95f && c.g < 0.05f) return true;
            }
        return false;
    }
    // The screen pixel (y down) at the centre of a named object's rectangle.
    static engine::Vector2 CentreOf(const char* name) {
        for (auto* rt : engine::FindObjectsOfType<engine::RectTransform>())
            if (rt->gameObject()->name() == name)
                return engine::RectTransform::ScreenPointFromWorld(rt->worldRect().center());
        // The failure is not fatal: the caller goes on with a default point, so a pixel check
        // after it may fail as well.
        ADD_FAILURE() << "nothing shown is named " << name;
        return {};
    }
    // How far green stands above the mean of red and blue: (0.2, 0.8, 0.2) gives 0.6, while any
    // grey or white gives 0 however bright it is.
    static float Green(engine::Color c) { return c.g - (c.r + c.b) / 2; }
    engine::SdlRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(HomePicturesTest, Home) {
    brindle::UserLocalData::SetNumberTimePlayGame(3);
    Open("Home");
    h.StepSeconds(1.5);  // the banner has come in
    engine::PixelImage shot = Save("home");
    EXPECT_FALSE(HasPlaceholder(shot));
}

TEST_F(HomePicturesTest, ModeChoiceAndWeeks) {
    brindle::GameStatic::saveHighScore("mode-story", 48250);
    brindle::GameStatic::saveHighScore("week-1", 23900);
    // Weeks up to this number are open, so week 1 shows its start button and week 3, two presses
    // further on, shows the lock.
    SetInt(brindle::PrefKeys::CURRENT_WEEK_UNLOCK, 1);
    Open("ModeSelect");
    h.StepSeconds(0.5);
    EXPECT_FALSE(HasPlaceholder(Save("modes")));

    auto* controller = engine::FindObjectOfType<brindle::ModeSelectController>();
    ASSERT_NE(controller, nullptr);
    Level().currentWeek = 1;
    Press("StoryModeButton");
    h.StepSeconds(1.5);
    engine::PixelImage open = Save("week-open");
    EXPECT_FALSE(HasPlaceholder(open));
    engine::Vector2 start = CentreOf("StartGameButton");
    // Screen y runs down, so this samples ten pixels above the button's centre.
    EXPECT_GT(Green(open.At(static_cast<int>(start.x), static_cast<int>(start.y) - 10)), 0.15f)
        << "the green start button";

    Press("NextWeekButton");
    Press("NextWeekButton");
    h.StepSeconds(0.5);
    ASSERT_EQ(Level().currentWeek, 3);
    engine::PixelImage locked = Save("week-locked");
    EXPECT_FALSE(HasPlaceholder(locked));
    EXPECT_TRUE(controller->weekSelect->gLockWeek->activeInHierarchy());
    engine::Vector2 plate = CentreOf("Plate");
    EXPECT_LT(Green(locked.At(static_cast<int>(plate.x), static_cast<int>(plate.y))), 0.1f)
        << "no green start where the lock is";

    Press("NextModeButton");
    h.StepSeconds(0.3);
    Save("week-locked-hard");

    Press("BackButton");
    Press("FreePlayButton");
    h.StepSeconds(0.6);
    EXPECT_FALSE(HasPlaceholder(Save("free-play-coming")));
}
