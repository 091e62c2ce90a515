/*
 * Checks the loading percentage and the two screens that show one. The count creeps up by table
 * entries and holds at 99 until the loading is ended, which makes it 100. AlphaLoading fades in,
 * counts, and after EndLoading fades out and removes itself, while SceneLoading stays alive and is
 * shown and hidden. AlphaLoading::Instance makes an overlay when there is none and Current just
 * looks, so checks for removal must use Current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/LoadingProgress.h"
#include "game/ui/SceneLoading.h"
#include "game/ui/ScreenTemplates.h"
#include "game/util/CommonUITools.h"
#include "tests/game/ui/ScreenFixture.h"

using brindle::AlphaLoading;
using brindle::LoadingProgress;
using brindle::SceneLoading;

namespace {
class LoadingTest : public screens_test::ScreenTest {
protected:
    // Both helpers follow Current without a check, so they may be called only while an overlay
    // exists.
    float BgAlpha() { return AlphaLoading::Current()->bg->color.a; }
    std::string Shown() { return AlphaLoading::Current()->loadingText->text; }
};
}  // namespace

TEST(LoadingProgressTest, CreepsUpByTheTableAndStopsAt99) {
    struct Case {
        int status, index, next;
    };
    // Entry 12 adds 0, entry 13 adds 1 and entry 17 adds 5. So 10 becomes 15, while 96 + 5 = 101
    // is cut to 99. A status already at 100 stays there and is not pulled back to the cap.
    const std::vector<Case> cases = {
        {0, 0, 0},    {0, 12, 0},   {0, 13, 1},   {10, 17, 15},
        {96, 17, 99}, {98, 13, 99}, {99, 17, 99}, {100, 17, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadingProgress::Step(c.status, c.index), c.next)
            << c.status << " + entry " << c.index;
    EXPECT_EQ(LoadingProgress::Label(42, "%"), "42%");
}

TEST_F(LoadingTest, FadesInCountsNeverShows100UntilEndedThenFadesOutAndRemovesItself) {
    AlphaLoading::Instance()->StartLoading();
    h.StepSeconds(0.25);
    EXPECT_GT(BgAlpha(), 0.2f);
    EXPECT_LT(BgAlpha(), 1.0f);
    h.StepSeconds(30);  // long enough to reach the cap
    EXPECT_FLOAT_EQ(BgAlpha(), 1.0f);
    EXPECT_EQ(Shown(), "99%");
    EXPECT_TRUE(AlphaLoading::Current()->bg->raycastTarget) << "covers the screen's touches";

    AlphaLoading::Current()->EndLoading();
    h.Step();
    EXPECT_EQ(Shown(), "100%");
    EXPECT_FALSE(AlphaLoading::Current()->bg->raycastTarget);
    // The overlay is still fading 0.15 s after the end and has to keep its 100%; 0.1 s later its
    // object is gone, so the last check asks for Current alone.
    h.StepSeconds(0.15);
    EXPECT_EQ(Shown(), "100%");
    h.StepSeconds(0.1);
    EXPECT_EQ(AlphaLoading::Current(), nullptr);
}

TEST_F(LoadingTest, AStartOnALivingOverlayKeepsCounting) {
    AlphaLoading* overlay = AlphaLoading::Instance();
    overlay->StartLoading();
    h.StepSeconds(3);
    int counted = overlay->loadStatus;
    // A count still at 0 would make the next check pass even if StartLoading had reset it.
    ASSERT_GT(counted, 0);
    overlay->StartLoading();
    EXPECT_EQ(overlay->loadStatus, counted);
    EXPECT_EQ(AlphaLoading::Instance(), overlay);
}

TEST_F(LoadingTest, AStartDuringTheFadeOutCallsTheRemovalOff) {
    AlphaLoading* overlay = AlphaLoading::Instance();
    overlay->StartLoading();
    h.StepSeconds(1);
    overlay->EndLoading();
    // 0.1 s falls inside the fade-out, so the removal is already on its way when the new start
    // comes. That start must cancel it, or the overlay would vanish during the next loading.
    h.StepSeconds(0.1);
    overlay->StartLoading();  // the next scene change comes before the overlay is gone
    h.StepSeconds(1);
    ASSERT_EQ(AlphaLoading::Current(), overlay);
    EXPECT_FALSE(overlay->isEnding());
    EXPECT_LT(overlay->loadStatus, 100) << "counting again, not stuck at 100";
    EXPECT_FLOAT_EQ(BgAlpha(), 1.0f);
}

TEST_F(LoadingTest, EndingWithoutAnOverlayMakesOneThatGoesAtOnce) {
    // This overlay was never started, so its alpha is still 0 and there is nothing to see fading,
    // but it takes the same way out and is gone within 0.25 s.
    AlphaLoading::Instance()->EndLoading();
    h.Step();
    EXPECT_FLOAT_EQ(BgAlpha(), 0.0f);
    h.StepSeconds(0.25);
    EXPECT_EQ(AlphaLoading::Current(), nullptr);
    // The next one starts again from nothing.
    EXPECT_EQ(AlphaLoading::Instance()->loadStatus, 0);
}

TEST_F(LoadingTest, APictureFetchedWithTheOverlayRaisesAndEndsIt) {
    brindle::RegisterScreenTemplates();
    const std::string path = h.dataDir() + "/pic.png";
    ASSERT_TRUE(engine::PixelImage(8, 8).SavePNG(path));
    auto* raw = engine::GameObject::Create("Picture")->AddComponent<engine::RawImage>();
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
    bool done = false;
    // The last argument asks for the overlay. The routine runs up to its first wait inside
    // StartCoroutine, which is why the overlay is up before any frame has been stepped.
    owner->StartCoroutine(brindle::CommonUITools::ImageLoad(
        raw, path, [&] { done = true; }, nullptr, true));
    ASSERT_NE(AlphaLoading::Current(), nullptr) << "up while the picture loads";
    EXPECT_FALSE(AlphaLoading::Current()->isEnding());
    ASSERT_TRUE(h.StepUntil([&] { return done; }, 30));
    // No frame passes after the callback, so the overlay is ending but has not been removed yet.
    EXPECT_TRUE(AlphaLoading::Current()->isEnding());
}

TEST_F(LoadingTest, ItSurvivesASceneLoadAndEndsItselfAfterMaxTimeDestroy) {
    AlphaLoading* overlay = AlphaLoading::Instance();
    // The limit is set before the start. EndLoading is never called here: 2.3 s cover the 2 s
    // limit and the fade-out that follows.
    overlay->maxTimeDestroy = 2;
    overlay->StartLoading();
    h.LoadScene("Game");
    EXPECT_EQ(AlphaLoading::Current(), overlay);
    h.StepSeconds(2.3);
    EXPECT_EQ(AlphaLoading::Current(), nullptr);
}

TEST_F(LoadingTest, ASecondOverlayObjectRemovesItself) {
    AlphaLoading* overlay = AlphaLoading::Instance();
    // A Ref turns false when its object is destroyed, so it can be tested after the removal, where
    // a raw pointer would dangle.
    engine::Ref<engine::GameObject> copy =
        engine::Templates::Instantiate(AlphaLoading::TEMPLATE_NAME);
    ASSERT_TRUE(copy);
    h.Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(AlphaLoading::Current(), overlay);
}

TEST_F(LoadingTest, TheSceneLoadingScreenShowsHidesAndKeepsCountingWhileHidden) {
    SceneLoading* screen = SceneLoading::Instance();
    h.Step();
    EXPECT_FALSE(screen->isShown());
    EXPECT_EQ(screen->loadStatus, 100) << "a new screen is an ended one";
    screen->StartLoading();
    screen->Hide();
    h.StepSeconds(30);
    EXPECT_EQ(screen->loadStatus, 99) << "counts while hidden";

    // Unlike a living AlphaLoading, this screen starts over from 0 on each StartLoading, even
    // after reaching 99.
    screen->StartLoading();
    EXPECT_TRUE(screen->isShown());
    EXPECT_EQ(screen->loadingText->text, "0%");
    screen->End();
    EXPECT_EQ(screen->loadingText->text, "100%");
    h.StepSeconds(0.1);
    // End sets 100% at once but hides the screen later. Show within that delay has to cancel the
    // pending hide, which would otherwise come during the next 0.3 s.
    screen->Show();  // shown again before the hide came: it stays shown
    h.StepSeconds(0.3);
    EXPECT_TRUE(screen->isShown());

    h.LoadScene("Home");
    EXPECT_EQ(SceneLoading::Instance(), screen) << "never replaced, never destroyed";
}
