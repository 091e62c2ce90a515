/*
 * Checks text that appears letter by letter, tweens that drive UI properties, and images that are
 * filled, sliced, faded and clipped. The text and polygon functions are called with plain values,
 * while the other tests build a UIRig and move its clock with Step, 60 steps to the second. The
 * drawing tests turn on the renderer's recording and read the latest frame's records, so a changed
 * property shows there only after another Step. Records and taps use screen pixels, half a canvas
 * unit each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UITestRig.h"
#include "engine/anim/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

using namespace engine;

namespace {
// Sums the triangles that share the first point, each half the size of a cross product. Taking the
// absolute value makes either winding count as positive, and fewer than three points give 0.
float PolygonArea(const std::vector<Vector2>& fan) {
    float a = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
        a += std::fabs(u.x * v.y - u.y * v.x) / 2;
    }
    return a;
}
}  // namespace

TEST(RevealText, KeepsTagsWholeAndClosedAndMarksWithTheirLetter) {
    struct Case {
        const char* text;
        int visible;
        const char* shown;
    } cases[] = {
        {"Xin chào", 5, "Xin c"},
        {"Xin chào", 8, "Xin chào"},
        {"a<color=#ff0000>bcd</color>e", 2, "a<color=#ff0000>b</color>"},
        {"a<color=#ff0000>bcd</color>e", 4, "a<color=#ff0000>bcd</color>"},
        {"<b>Hi</b> <size=40>you</size>", 3, "<b>Hi</b> "},
        {"<b>Hi</b> <size=40>you</size>", 4, "<b>Hi</b> <size=40>y</size>"},
        {"a<3 b", 2, "a<"},                  // not a tag: a letter like any other
        {"Vie\xCC\x82t", 3, "Vie\xCC\x82"},  // a decomposed mark stays with its letter
        {"", 3, ""},
    };
    for (auto c : cases)
        EXPECT_EQ(RevealText(c.text, c.visible), c.shown) << c.text << " " << c.visible;
    EXPECT_EQ(VisibleLetterCount("a<color=#ff0000>bcd</color>e"), 5);
    // With false, tag characters count like letters: 3 for the opening tag, 1 for x and 4 for the
    // closing tag.
    EXPECT_EQ(VisibleLetterCount("<b>x</b>", false), 8);
    EXPECT_EQ(RevealText("<b>xy</b>", 4, false), "<b>x");
}

TEST(UITweens, FadeFillValueTextAndAnchoredPositions) {
    UIRig r;
    auto* img = UI::CreateImage(r.root, "Timer", Color::White(), {200, 200});
    img->type = Image::Type::Filled;
    DOFade(img, 0, 1).SetEase(Ease::Linear);
    DOFillAmount(img, 0.25f, 1).SetEase(Ease::Linear);
    auto* slider = UI::CreateSlider(r.root, "Health", {400, 40});
    int changes = 0;
    slider->onValueChanged.AddListener([&](float) { ++changes; });
    DOValue(slider, 1, 0.5f).SetEase(Ease::Linear);
    auto* toast = UI::CreateRect("Toast", r.root, {300, 80});
    DOAnchorPosY(toast, 50, 2.5f);  // out-quad by default
    auto* label = UI::CreateText(r.root, "Dialog", "", 30);
    const std::string line = "Xin <color=#ff0000>chào</color>!";  // 9 letters
    bool typed = false;
    // At 0.05 s a letter the line takes 0.45 s, so it is complete before the check at 0.5 s.
    DOText(label, line, 9 * 0.05f).OnComplete([&] { typed = true; });

    r.h.Step(15);  // 0.25 s: 5 letters typed
    EXPECT_EQ(label->text, "Xin <color=#ff0000>c</color>");
    r.h.Step(15);  // 0.5 s
    EXPECT_NEAR(img->color.a, 0.5f, 1e-3f);
    // Halfway from 1 to 0.25: 1 - 0.75 * 0.5 = 0.625.
    EXPECT_NEAR(img->fillAmount, 0.625f, 1e-3f);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(changes, 30);  // one per frame that moved it
    EXPECT_TRUE(typed);
    EXPECT_EQ(label->text, line);
    // Brings the total to 150 frames, the full 2.5 s of the toast's move, so no earlier tween is
    // still running when the active ones are counted below.
    r.h.Step(120);
    EXPECT_FLOAT_EQ(toast->anchoredPosition().y, 50);

    // A label typing when its object goes away stops without touching it.
    auto* gone = UI::CreateText(r.root, "Gone", "", 30);
    DOText(gone, "a long line of text", 1);
    r.h.Step(5);
    Destroy(gone->gameObject());
    r.h.Step(60);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    // Completing a typing tween shows the whole line at once (tapping through a dialogue).
    auto t = DOText(label, "<b>Skip</b> me", 10);
    r.h.Step(3);
    t.Complete();
    EXPECT_EQ(label->text, "<b>Skip</b> me");
}

TEST(Image, RadialFillCoversItsShareOfTheRectangle) {
    Rect square{-50, -50, 100, 100};
    for (float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f})
        for (int origin = 0; origin < 4; ++origin)
            for (bool cw : {true, false}) {
                auto fan = Image::RadialFillPolygon(square, amount, origin, cw);
                // Share of turn equals share of area here only because the amounts are whole
                // eighths. One eighth is a triangle of 50 * 50 / 2 = 1250, or 0.125 * 10000; a
                // sixteenth would cover about 518, not 625.
                EXPECT_NEAR(PolygonArea(fan), amount * 10000, 1)
                    << amount << " " << origin << " " << cw;
            }
    EXPECT_TRUE(Image::RadialFillPolygon(square, 0, 0, true).empty());
    // A quarter from the bottom, clockwise: the bottom-left quarter (through the corner).
    auto q = Image::RadialFillPolygon(square, 0.25f, 0, true);
    // The point shared by the triangles, then the middle of the bottom edge, the corner and the
    // middle of the left edge.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_NEAR(q[1].x, 0, 1e-3f);
    EXPECT_NEAR(q[1].y, -50, 1e-3f);
    EXPECT_NEAR(q[2].x, -50, 1e-3f);
    EXPECT_NEAR(q[2].y, -50, 1e-3f);
    EXPECT_NEAR(q[3].x, -50, 1e-3f);
    EXPECT_NEAR(q[3].y, 0, 1e-3f);
}

TEST(Image, DrawsFillsSlicesAndNativeSizesInScreenPixels) {
    UIRig r;
    r.renderer->SetRecording(true);
    auto sprite = UI::RoundedSprite();  // 96x96 pixels at 100 per unit
    auto* img = UI::CreateImage(r.root, "Bar", Color::White(), {400, 100}, sprite);
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    r.h.Step();
    ASSERT_EQ(r.renderer->records().size(), 1u);
    auto q = r.renderer->records()[0].quad;
    EXPECT_FLOAT_EQ(q.size.x, 100);  // half of 400 units, at half a pixel per unit
    // The bar is 200 pixels wide around x = 270, so its left half runs from 170 to 270, and
    // position is that half's centre, 220.
    EXPECT_FLOAT_EQ(q.position.x, 270 - 50);
    // The texture is cropped in the same proportion, not squeezed into the shorter quad.
    EXPECT_FLOAT_EQ(q.uv.width, sprite->uv().width / 2);

    img->fillMethod = Image::FillMethod::Radial360;
    r.h.Step();
    ASSERT_EQ(r.renderer->records().size(), 1u);
    EXPECT_EQ(r.renderer->records()[0].kind, NullRenderer::Record::Triangles);

    img->type = Image::Type::Sliced;
    for (float& b : img->border) b = 24;
    r.h.Step();
    // Borders on all four sides cut the sprite into three by three quads; without the centre,
    // eight remain.
    EXPECT_EQ(r.renderer->records().size(), 9u);
    img->fillCenter = false;
    r.h.Step();
    EXPECT_EQ(r.renderer->records().size(), 8u);

    img->type = Image::Type::Simple;
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), (Vector2{96, 96}));
    // A group's alpha multiplies in; a fully faded group draws nothing.
    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    r.h.Step();
    EXPECT_FLOAT_EQ(r.renderer->records()[0].quad.color.a, 0.5f);
    group->alpha = 0;
    r.h.Step();
    EXPECT_TRUE(r.renderer->records().empty());
}

TEST(Image, MasksClipTheirChildrenWhenDrawnAndWhenHit) {
    UIRig r;
    r.renderer->SetRecording(true);
    auto* mask = UI::CreateRect("Mask", r.root, {200, 200});  // 100x100 px at the centre
    mask->gameObject()->AddComponent<RectMask2D>();
    auto* inside = UI::CreateButton(mask, "Wide", "", {1000, 100});
    int clicks = 0;
    inside->onClick.AddListener([&] { ++clicks; });
    r.h.Step();
    ASSERT_FALSE(r.renderer->records().empty());
    ASSERT_TRUE(r.renderer->records()[0].clip.has_value());
    // 200 units are 100 pixels, centred on (270, 480), so the corner is at (220, 430).
    EXPECT_EQ(*r.renderer->records()[0].clip, (Rect{220, 430, 100, 100}));
    // The button spans x 20 to 520 in pixels but the mask ends at 320, so x = 400 hits only the
    // clipped part.
    r.Tap({400, 480});  // on the button, outside the mask
    EXPECT_EQ(clicks, 0);
    r.Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}
