// The ads a desktop player sees and clicks through, the --ads modes, and headless pictures of
// an interstitial and a rewarded video (saved as bin/pictures/ads-*.png).
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/testing/RenderTesting.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/SimulatedAdPresenter.h"
#include "game/ui/ScreenKit.h"
#include "tests/game/ads/AdsFixture.h"

using brindle::AdScreenView;
using brindle::AdsManager;
using brindle::ScreenKit;
using brindle::SimulatedAdPresenter;
using engine::GameObject;

namespace ads_test {
namespace {

// A world whose manager is placed as the game places it: with the presenter.
struct PresentedWorld : AdsWorld {
    explicit PresentedWorld(Networks n = {}) : AdsWorld(n) {}
    AdsManager* Place() {
        manager = AdsManager::Place();
        h.Step();
        return manager;
    }
    AdScreenView* View() const {
        auto* p = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
        GameObject* screen = p ? p->adScreen() : nullptr;
        return screen ? screen->GetComponent<AdScreenView>() : nullptr;
    }
    static bool Shows(const engine::Ref<engine::Button>& b) {
        return b && b->gameObject()->activeInHierarchy();
    }
};

// Interstitial of network A, 2 s long, closable after 1 s:
//   0 s  opens, no close button       1 s  close button       tap → closed
TEST(AdsPresenter, InterstitialIsClosedWithItsButton) {
    PresentedWorld w;
    w.Place();
    ASSERT_NE(engine::AdsDisplay::presenter(), nullptr);
    w.Settle();
    int closes = 0;
    w.manager->ShowAds(true, nullptr, [&] { ++closes; });
    w.h.Step(2);
    AdScreenView* view = w.View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(w.Shows(view->closeButton));
    EXPECT_FALSE(view->skipButton);
    w.h.StepSeconds(1.0);
    ASSERT_TRUE(w.Shows(view->closeButton));
    EXPECT_NE(view->status->text.find("Ad ends in"), std::string::npos);
    view->closeButton->Press();
    w.h.Step(3);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(w.View(), nullptr);
    EXPECT_FALSE(engine::AdsDisplay::IsShowing());
}

// Without a tap the ad stays up after its end: a player must close it.
TEST(AdsPresenter, RewardedVideoOffersSkipUntilItsEndThenClose) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        PresentedWorld w;
        w.Place();
        w.Settle();
        RewardOutcome out;
        w.Rewarded(out);
        w.h.StepSeconds(1.2);
        AdScreenView* view = w.View();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(w.Shows(view->skipButton));
        EXPECT_FALSE(w.Shows(view->closeButton));
        EXPECT_NE(view->status->text.find("Reward in"), std::string::npos);
        if (skip) {
            view->skipButton->Press();
        } else {
            w.h.StepSeconds(2.5);
            EXPECT_EQ(out.total(), 0);  // still waiting for the tap
            EXPECT_EQ(view->status->text, "Reward earned!");
            EXPECT_FALSE(w.Shows(view->skipButton));
            ASSERT_TRUE(w.Shows(view->closeButton));
            view->closeButton->Press();
        }
        w.h.StepSeconds(0.5);
        EXPECT_EQ(out.total(), 1);
        EXPECT_EQ(out.skip, skip ? 1 : 0);
        EXPECT_EQ(out.success, skip ? 0 : 1);
        EXPECT_EQ(w.View(), nullptr);
    }
}

TEST(AdsPresenter, CommandLineModes) {
    struct Row {
        const char* mode;
        bool accepted;
        bool interstitial;  // shows
        int success, fail;  // of a rewarded request, after a moment
    } rows[] = {
        {"instant", true, true, 1, 0},
        {"none", true, false, 0, 1},
        {"bogus", false, true, 1, 0},  // stays on the test networks
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        PresentedWorld w;
        EXPECT_EQ(AdsManager::ApplyCommandLineMode(r.mode), r.accepted);
        w.Place();
        w.Settle(2);
        bool shown = false;
        int closes = 0;
        w.manager->ShowAds(
            true, [&](bool s) { shown = s; }, [&] { ++closes; });
        EXPECT_EQ(shown, r.interstitial);
        if (!r.accepted) {  // a real-looking ad: someone has to close it
            w.h.StepSeconds(1.2);
            ASSERT_NE(w.View(), nullptr);
            w.View()->closeButton->Press();
        }
        w.h.Step(10);  // an instant ad closes itself
        EXPECT_EQ(closes, r.interstitial ? 1 : 0);
        w.h.StepSeconds(6);  // the main gap
        RewardOutcome out;
        w.Rewarded(out);
        if (!r.accepted) {
            w.h.StepSeconds(2.5);
            ASSERT_NE(w.View(), nullptr);
            w.View()->closeButton->Press();
        }
        w.h.Step(10);
        EXPECT_EQ(out.success, r.success);
        EXPECT_EQ(out.fail, r.fail);
        EXPECT_EQ(out.total(), 1);
    }
}

TEST(AdsPresenter, WithThePresenterOffTheViewerSettingEndsTheAds) {
    PresentedWorld w;
    engine::Settings::Override(AdsManager::SETTING_PRESENTER, "off");
    w.Place();
    EXPECT_EQ(engine::AdsDisplay::presenter(), nullptr);
    w.Settle();
    RewardOutcome out;
    w.Rewarded(out);
    w.h.StepSeconds(2.5);  // watched to its end by the invisible viewer
    EXPECT_EQ(out.success, 1);
}

// ---- pictures ----

class AdsPictures : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = engine::InstallOffscreenRenderer(w.h, 540, 960);
        if (!renderer) GTEST_SKIP() << "no offscreen renderer";
        // A screen under the ad: the home backdrop and the game's name.
        auto* canvas = ScreenKit::NewCanvas("Home", 0)->GetComponent<engine::Canvas>();
        auto* bg =
            ScreenKit::NewImage("Backdrop", canvas->rectTransform(), "art/ui/home_bg", {0, 0});
        ScreenKit::Stretch(bg->rectTransform());
        auto* title =
            ScreenKit::NewText("Title", canvas->rectTransform(), "Brindle", 120, {900, 200},
                               engine::TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
        title->rectTransform()->SetAnchoredPosition({0, 600});
        w.Place();
        w.Settle();
    }
    engine::PixelImage Save(const std::string& name) {
        engine::PixelImage shot = renderer->ReadPixels();
        std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        std::string path = dir + "/ads-" + name + ".png";
        EXPECT_TRUE(shot.SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
        return shot;
    }
    static float Brightness(engine::Color c) { return (c.r + c.g + c.b) / 3; }

    PresentedWorld w{Networks{Net(true, 0.5, 5.0), Net(true, 0.5, 5.0), Net(true, 0.5, 5.0)}};
    engine::SdlRenderer* renderer = nullptr;
};

TEST_F(AdsPictures, InterstitialOverTheHomeScreen) {
    engine::PixelImage before = renderer->ReadPixels();
    w.manager->ShowAdsAndLoading(true, nullptr, nullptr);
    w.h.StepSeconds(2.0);
    ASSERT_NE(w.View(), nullptr);
    engine::PixelImage shot = Save("interstitial");
    // The screen under the ad is covered in the ink colour, the banner strip too; the panel
    // is in the middle.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{270, 40}, std::pair{270, 930}})
        EXPECT_NEAR(Brightness(shot.At(x, y)), Brightness(ScreenKit::INK), 0.03f) << x << "," << y;
    EXPECT_NE(shot.At(270, 480), before.At(270, 480));
}

TEST_F(AdsPictures, RewardedVideoWithItsCountdown) {
    RewardOutcome out;
    w.Rewarded(out);
    w.h.StepSeconds(1.5);
    AdScreenView* view = w.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->seconds->text, "4");
    EXPECT_NEAR(view->ring->fillAmount, 3.5 / 5.0, 0.02);
    EXPECT_TRUE(w.Shows(view->skipButton));
    Save("rewarded-countdown");
    w.h.StepSeconds(4);
    Save("rewarded-earned");
    EXPECT_EQ(view->status->text, "Reward earned!");
}

TEST_F(AdsPictures, BannerAlongTheBottom) {
    w.h.Step(2);
    engine::PixelImage shot = Save("banner");
    // 168 / 1080 of the width: 84 pixels at the bottom of a 540-wide screen, in the ink colour.
    for (auto [x, y] : {std::pair{5, 950}, std::pair{535, 950}, std::pair{300, 958}})
        EXPECT_NEAR(Brightness(shot.At(x, y)), Brightness(ScreenKit::INK), 0.03f) << x << "," << y;
    EXPECT_GT(Brightness(shot.At(300, 877)), 0.5f);  // its gold top edge
    auto* p = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->bannerStrip(), nullptr);
    w.manager->hideBannerView();
    w.h.Step(2);
    EXPECT_EQ(p->bannerStrip(), nullptr);
}

}  // namespace
}  // namespace ads_test
