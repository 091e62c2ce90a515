/*
 * Checks how the canvas scaler chooses between matching the screen's width and its height.
 * MatchFor is tested alone as a plain function of the screen size, then the component is tested on
 * a canvas while the resolution changes beneath it.
 */
#include "game/util/CanvasScaleMatchModifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/RenderTesting.h"
#include "engine/render/Screen.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"

using brindle::CanvasScaleMatchModifier;

TEST(CanvasScaleMatchModifierTest, PhonesMatchWidthSquatterScreensMatchHeight) {
    struct Case {
        int w, h;
        float match;
    };
    // The limit is a width to height ratio of 1080/1920 = 0.5625, which itself still gives 0. A
    // 1080x2340 phone has about 0.46 and gives 0; 540x900 has 0.6 and gives 1, as does any
    // landscape size here. A 0x0 screen gives 0.
    const std::vector<Case> cases = {
        {1080, 1920, 0},                                                     // exactly 16:9: width
        {720, 1280, 0},  {1080, 2340, 0}, {1440, 3200, 0}, {1536, 2048, 1},  // a tablet
        {540, 900, 1},   {1920, 1080, 1}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanvasScaleMatchModifier::MatchFor(c.w, c.h), c.match) << c.w << "x" << c.h;
}

TEST(CanvasScaleMatchModifierTest, FollowsTheScreenAsItChangesEitherSide) {
    engine::Harness h;
    engine::InstallNullRenderer(h, 1536, 2048);
    auto* go = engine::GameObject::Create("Canvas");
    go->AddComponent<engine::Canvas>();
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<CanvasScaleMatchModifier>();
    // The match is right as soon as the component is added, before any frame is stepped.
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);

    engine::Screen::SetResolution(1080, 1920);
    h.Step();
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    // The width stays at 1080, so watching the width alone would miss this. The ratio becomes
    // 0.72, which is past the limit.
    engine::Screen::SetResolution(1080, 1500);  // only shorter: the shape changed all the same
    h.Step();
    EXPECT_EQ(scaler->matchWidthOrHeight, 1);
    // With the match at 1 the scale comes from the height alone: 1500 / 1920 = 0.78125.
    EXPECT_NEAR(go->GetComponent<engine::Canvas>()->scaleFactor(), 1500.0f / 1920.0f, 1e-4);
}
