#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderTestUtil.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/Text.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

// Rows of the picture that hold ink (any pixel brighter than the background) inside a column
// range; {-1, -1} when there is none.
std::pair<int, int> InkRows(const PixelImage& img, int x0, int x1) {
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (img.At(x, y).r > 0.2f) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// Draws `text` with its baseline at the same place for every string: a box from y = 40.
PixelImage DrawLine(Harness& h, SdlRenderer* r, const std::string& text, float size, bool bold) {
    int id = RenderSystem::AddOverlayPass(0, [&](Renderer& rr) {
        TextStyle s;
        s.fontSize = size;
        s.bold = bold;
        TextRenderer::Draw(rr, text, s, {10, 40, 600, 200});
    });
    h.Step();
    RenderSystem::RemoveOverlayPass(id);
    return r->ReadPixels();
}

}  // namespace

// Stacked marks on Vietnamese capitals reach above the font's ascent; they must be drawn whole.
// The marked capitals reach clearly higher than the bare ones on the same baseline, their ink
// is as tall as the glyph outlines say, and nothing touches the top of the rendered run.
TEST(Text, VietnameseCapitalsKeepTheirStackedMarks) {
    ASSERT_TRUE(TextRenderer::FontAvailable());
    for (bool bold : {false, true}) {
        for (float size : {12.0f, 24.0f, 48.0f, 96.0f}) {
            SCOPED_TRACE(testing::Message() << "size " << size << (bold ? " bold" : ""));
            Harness h;
            auto* r = InstallOffscreenRenderer(h, 640, 400);
            ASSERT_NE(r, nullptr);
            auto bare = InkRows(DrawLine(h, r, "EAAO", size, bold), 0, 640);
            auto marked = InkRows(DrawLine(h, r, "ỄẴẪỖ", size, bold), 0, 640);
            auto word = InkRows(DrawLine(h, r, "ĐIỂM CAO", size, bold), 0, 640);
            ASSERT_GE(bare.first, 0);
            // Same baseline: the bottoms line up (within a pixel of anti-aliasing).
            EXPECT_NEAR(marked.second, bare.second, 1);
            // Two stacked marks add well over a fifth of the em above a capital.
            EXPECT_GE(bare.first - marked.first, 0.2f * size);
            EXPECT_GE(bare.first - word.first, 0.15f * size);  // Ể in the word
            // Nothing was cut off: above the baseline the ink is as tall as the outline of
            // the tallest glyph says (bare.second is the last row on the baseline).
            TTF_Font* font =
                TTF_OpenFont(bold ? "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                             static_cast<int>(size));
            ASSERT_NE(font, nullptr);
            int tallest = 0;
            for (Uint32 cp : {0x1EC4u, 0x1EB4u, 0x1EAAu, 0x1ED6u}) {
                int minx, maxx, miny, maxy, adv;
                TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv);
                tallest = std::max(tallest, maxy);
            }
            TTF_CloseFont(font);
            EXPECT_GE(bare.second + 1 - marked.first, tallest - 1);
        }
    }
}

TEST(Text, RichTextTagsNestAndUnknownTagsStayText) {
    TextStyle base;
    base.fontSize = 20;
    base.color = Color::White();
    auto spans = TextRenderer::Parse(
        "Hi <color=#ff0000>red <b>bold <size=40>big</size></b></color> <i>x</i> <color=#00ff0080>g",
        base);
    ASSERT_EQ(spans.size(), 6u);
    EXPECT_EQ(spans[0].text, "Hi ");
    EXPECT_EQ(spans[1].text, "red ");
    EXPECT_EQ(spans[1].color, Color::Red());
    EXPECT_TRUE(spans[1].tagColor);
    EXPECT_EQ(spans[2].text, "bold ");
    EXPECT_TRUE(spans[2].bold);
    EXPECT_EQ(spans[3].text, "big");
    EXPECT_EQ(spans[3].fontSize, 40);
    EXPECT_TRUE(spans[3].bold);
    EXPECT_EQ(spans[4].text, " <i>x</i> ");  // not a supported tag: plain text
    EXPECT_EQ(spans[4].color, Color::White());
    EXPECT_FALSE(spans[4].bold);
    EXPECT_EQ(spans[5].text, "g");  // an unclosed colour runs to the end
    EXPECT_NEAR(spans[5].color.a, 128 / 255.0f, 1e-6);

    EXPECT_EQ(TextRenderer::StripTags("<b>ĐIỂM</b> <color=#fff>CAO</color> <size=x>"),
              "ĐIỂM CAO <size=x>");
    EXPECT_EQ(TextRenderer::VisibleLength("<b>ĐIỂM</b>"), 4);
    TextStyle plain;
    plain.richText = false;
    EXPECT_EQ(TextRenderer::Parse("<b>x</b>", plain)[0].text, "<b>x</b>");
}

TEST(Text, WrapsInsideTheBoxAndMeasuresInReferencePixels) {
    TextStyle s;
    s.fontSize = 30;
    float one = TextRenderer::LineHeight(s);
    Vector2 single = TextRenderer::Measure("Xin chào, bạn ơi!", s);
    EXPECT_GT(single.x, 150);
    EXPECT_NEAR(single.y, one, 0.5f);
    Vector2 wrapped = TextRenderer::Measure("Xin chào, bạn ơi!", s, single.x * 0.6f);
    EXPECT_LE(wrapped.x, single.x * 0.6f);
    EXPECT_NEAR(wrapped.y, 2 * one, 0.5f);
    EXPECT_NEAR(TextRenderer::Measure("a\n\nb", s).y, 3 * one, 0.5f);  // empty lines count
    // One long word in a narrow box breaks between letters rather than overflowing.
    Vector2 word = TextRenderer::Measure("ĐIỂMCAOĐIỂMCAO", s, 80);
    EXPECT_LE(word.x, 80);
    EXPECT_GE(word.y, 3 * one - 0.5f);
    // Rendered at twice the scale, measures stay in reference pixels.
    auto hi = TextLayout::Build("Xin chào, bạn ơi!", s, 0, 2);
    EXPECT_NEAR(hi->size().x, single.x, single.x * 0.05f);
}

TEST(Text, AlignmentPlacesTheBlockInTheBox) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 300, 200);
    ASSERT_NE(r, nullptr);
    struct Case {
        TextAnchor a;
        bool left, right, top, bottom;  // which quarter edges hold ink
    };
    for (Case c : {Case{TextAnchor::UpperLeft, true, false, true, false},
                   Case{TextAnchor::LowerRight, false, true, false, true},
                   Case{TextAnchor::MiddleCenter, false, false, false, false}}) {
        int id = RenderSystem::AddOverlayPass(0, [&](Renderer& rr) {
            TextStyle s;
            s.fontSize = 24;
            s.alignment = c.a;
            TextRenderer::Draw(rr, "OK", s, {0, 0, 300, 200});
        });
        h.Step();
        RenderSystem::RemoveOverlayPass(id);
        PixelImage f = r->ReadPixels();
        auto any = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (f.At(x, y).r > 0.5f) return true;
            return false;
        };
        EXPECT_EQ(any(0, 0, 75, 200), c.left) << int(c.a);
        EXPECT_EQ(any(225, 0, 300, 200), c.right) << int(c.a);
        EXPECT_EQ(any(0, 0, 300, 50), c.top) << int(c.a);
        EXPECT_EQ(any(0, 150, 300, 200), c.bottom) << int(c.a);
        EXPECT_TRUE(any(0, 0, 300, 200));
    }
}

TEST(Text, RunsAreRenderedOnceAndTintedWhenDrawn) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 200, 100);
    ASSERT_NE(r, nullptr);
    TextRenderer::ClearCache();
    Color colour = Color::Red();
    int id = RenderSystem::AddOverlayPass(0, [&](Renderer& rr) {
        TextStyle s;
        s.fontSize = 40;
        s.color = colour;
        TextRenderer::Draw(rr, "ĐIỂM", s, {0, 0, 200, 100});
    });
    h.Step();
    size_t runs = TextRenderer::RunCacheSize();
    EXPECT_EQ(runs, 1u);
    auto find = [&](auto pred) {
        PixelImage f = r->ReadPixels();
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (pred(f.At(x, y))) return true;
        return false;
    };
    EXPECT_TRUE(find([](Color c) { return c.r > 0.9f && c.g < 0.1f; }));
    colour = Color::Green();  // a colour change draws the same run in another tint
    h.Step();
    EXPECT_EQ(TextRenderer::RunCacheSize(), runs);
    EXPECT_TRUE(find([](Color c) { return c.g > 0.9f && c.r < 0.1f; }));
    EXPECT_FALSE(find([](Color c) { return c.r > 0.5f; }));
    RenderSystem::RemoveOverlayPass(id);
}

TEST(Text, LetterByLetterRevealKeepsTheLayout) {
    TextStyle s;
    s.fontSize = 30;
    auto whole = TextLayout::Build("Xin chào, bạn ơi!", s, 150);
    s.maxVisibleCharacters = 5;
    auto part = TextLayout::Build("Xin chào, bạn ơi!", s, 150);
    EXPECT_EQ(part->lineCount(), whole->lineCount());  // words do not jump lines while typing
    EXPECT_EQ(part->size(), whole->size());
}

TEST(TextMesh, WorldLabelSitsAtItsAnchorAndScales) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 200, 200);
    ASSERT_NE(r, nullptr);
    Camera* cam = rt::MakeCamera(1);  // 100 px per world unit
    auto* go = GameObject::Create("Label");
    go->transform()->SetPosition({0.5f, 0.5f, 0});
    auto* t = go->AddComponent<TextMesh>();
    t->text = "PERFECT";
    t->characterSize = 0.3f;
    t->anchor = TextAnchor::MiddleCenter;
    Bounds b = t->bounds();
    EXPECT_NEAR(b.center.x, 0.5f, 1e-4);
    EXPECT_NEAR(b.center.y, 0.5f, 1e-4);
    EXPECT_GT(b.size.x, 0.6f);  // seven capitals at 0.3 units per em
    h.Step();
    PixelImage f = r->ReadPixels();
    Vector3 c = cam->WorldToScreenPoint({0.5f, 0.5f, 0});
    auto inkNear = [&](int cx, int cy, int rad) {
        for (int y = cy - rad; y <= cy + rad; ++y)
            for (int x = cx - rad; x <= cx + rad; ++x)
                if (f.At(x, y).r > 0.5f) return true;
        return false;
    };
    EXPECT_TRUE(inkNear(int(c.x), int(c.y), 8));
    EXPECT_FALSE(inkNear(50, 150, 20));  // the lower-left quarter stays empty
    go->transform()->SetLocalScale({2, 2, 1});
    EXPECT_NEAR(t->bounds().size.x, 2 * b.size.x, 0.05f * b.size.x);
}

// A missing or broken font: an error naming it, magenta boxes where the text goes, no crash.
TEST(Text, MissingOrCorruptFontDrawsPlaceholderBoxes) {
    for (std::string font : {rt::Fixture("no-such-font.ttf"), rt::Fixture("corrupt.png")}) {
        SCOPED_TRACE(font);
        Harness h;
        auto* r = InstallOffscreenRenderer(h, 200, 100);
        ASSERT_NE(r, nullptr);
        int id = RenderSystem::AddOverlayPass(0, [&](Renderer& rr) {
            TextStyle s;
            s.font = font;
            s.fontSize = 40;
            s.alignment = TextAnchor::MiddleCenter;
            TextRenderer::Draw(rr, "ĐIỂM", s, {0, 0, 200, 100});
        });
        h.Step();
        RenderSystem::RemoveOverlayPass(id);
        EXPECT_TRUE(h.log().Contains(LogLevel::Error, font));
        EXPECT_TRUE(rt::Near(r->ReadPixels().At(100, 50), Color::Magenta()));
        EXPECT_FALSE(TextRenderer::FontAvailable(TextStyle{font}));
    }
}
