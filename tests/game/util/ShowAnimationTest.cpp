/*
 * Checks the animations that play when an object becomes active. The tests give an object a
 * resting pose, let the component start from the hidden pose that belongs to its type, and advance
 * the clock until the resting pose is back. One variant works on rectangles, the other on any
 * plain transform.
 */
#include "game/util/ShowAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"

using brindle::ShowAnimation;
using brindle::ShowAnimationTranform;
using brindle::ShowAnimType;
using engine::Vector2;
using engine::Vector3;

namespace {
class ShowAnimationTest : public ::testing::Test {
protected:
    engine::RectTransform* MakeRect() {
        auto* rt = engine::GameObject::Create("Panel")->ReplaceTransform<engine::RectTransform>();
        // No value here is a default, so a pose that is reset rather than restored shows up in the
        // checks.
        rt->SetAnchoredPosition({100, 50});
        rt->SetLocalScale({2, 2, 1});
        return rt;
    }
    engine::Harness h;
};
}  // namespace

TEST_F(ShowAnimationTest, EachTypeStartsFromItsHiddenPoseAndEndsAtRest) {
    struct Case {
        ShowAnimType type;
        Vector3 startScale;
        Vector2 startPosition;
    };
    // Zooming in starts at five times the resting scale, {2, 2, 1} to {10, 10, 5}. The moves start
    // 3000 units away along one axis: from the bottom 50 − 3000 = −2950, from the right 100 + 3000
    // = 3100.
    const std::vector<Case> cases = {
        {ShowAnimType::ZOOM_IN, {10, 10, 5}, {100, 50}},
        {ShowAnimType::ZOOM_OUT, {0, 0, 0}, {100, 50}},
        {ShowAnimType::SHAKE, {2, 2, 1}, {100, 50}},
        {ShowAnimType::MOVE_FROM_BOTTOM, {2, 2, 1}, {100, -2950}},
        {ShowAnimType::MOVE_FROM_TOP, {2, 2, 1}, {100, 3050}},
        {ShowAnimType::MOVE_FROM_LEFT, {2, 2, 1}, {-2900, 50}},
        {ShowAnimType::MOVE_FROM_RIGHT, {2, 2, 1}, {3100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        engine::RectTransform* rt = MakeRect();
        // The type has to be set before the animation starts. On an active object, adding the
        // component would already start it with the default type.
        rt->gameObject()->SetActive(false);
        auto* anim = rt->gameObject()->AddComponent<ShowAnimation>();
        anim->showAnimType = c.type;
        rt->gameObject()->SetActive(true);  // created, then shown
        EXPECT_EQ(rt->LocalScale(), c.startScale);
        EXPECT_EQ(rt->anchoredPosition(), c.startPosition);
        h.StepSeconds(0.55);
        EXPECT_EQ(rt->LocalScale(), (Vector3{2, 2, 1}));
        EXPECT_EQ(rt->anchoredPosition(), (Vector2{100, 50}));
        EXPECT_FLOAT_EQ(rt->LocalRotation(), 0);
    }
}

TEST_F(ShowAnimationTest, ZoomOutFromNothingGrowsEveryTimeItIsShown) {
    engine::RectTransform* rt = MakeRect();
    // The object is active, so the default type, growing from nothing, starts right here.
    rt->gameObject()->AddComponent<ShowAnimation>();
    EXPECT_EQ(rt->LocalScale(), (Vector3{0, 0, 0}));
    h.StepSeconds(0.25);
    float mid = rt->LocalScale().x;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 2);
    h.StepSeconds(0.3);
    rt->gameObject()->SetActive(false);
    EXPECT_EQ(rt->LocalScale(), (Vector3{0, 0, 0})) << "hidden: back to nothing at once";
    // Showing it again must aim for the original scale of 2. If the resting scale were read anew
    // now, it would be 0 and nothing would grow.
    rt->gameObject()->SetActive(true);
    h.StepSeconds(0.25);
    EXPECT_NEAR(rt->LocalScale().x, mid, 0.05f);
    h.StepSeconds(0.3);
    EXPECT_EQ(rt->LocalScale(), (Vector3{2, 2, 1}));
}

TEST_F(ShowAnimationTest, TheRectVariantLeavesAPlainTransformAloneTheTransformVariantMovesIt) {
    auto* plain = engine::GameObject::Create("Sprite");
    plain->transform()->SetLocalPosition({1, 2, 0});
    plain->AddComponent<ShowAnimation>()->showAnimType = ShowAnimType::ZOOM_OUT;
    EXPECT_EQ(plain->transform()->LocalScale(), (Vector3{1, 1, 1}));

    auto* other = engine::GameObject::Create("Sprite2");
    other->transform()->SetLocalPosition({1, 2, 0});
    other->SetActive(false);
    auto* anim = other->AddComponent<ShowAnimationTranform>();
    anim->showAnimType = ShowAnimType::MOVE_FROM_LEFT;
    // The distance is set to 10 here, so the move starts at 1 − 10 = −9.
    anim->maxWidth = 10;
    other->SetActive(true);
    EXPECT_EQ(other->transform()->LocalPosition(), (Vector3{-9, 2, 0}));
    h.StepSeconds(0.55);
    EXPECT_EQ(other->transform()->LocalPosition(), (Vector3{1, 2, 0}));
}
