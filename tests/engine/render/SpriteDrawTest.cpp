#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/RenderTesting.h"

using namespace engine;

namespace {

const Color RED = Color::Red(), GREEN = Color::Green(), BLUE = Color::Blue();
const Color YELLOW{1, 1, 0, 1}, WHITE = Color::White(), CYAN{0, 1, 1, 1};

Color At(const PixelImage& img, const Camera* cam, float wx, float wy) {
    Vector3 s = cam->WorldToScreenPoint(Vector3(wx, wy, 0));
    return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
}

class SpriteDraw : public testing::Test {
protected:
    void SetUp() override {
        r = InstallOffscreenRenderer(h, 200, 100);
        ASSERT_NE(r, nullptr);
        cam = rt::MakeCamera(0.5f);  // 100 px per world unit; x from -1 to 1
    }
    PixelImage Frame() {
        h.Step();
        return r->ReadPixels();
    }
    Harness h;
    SdlRenderer* r = nullptr;
    Camera* cam = nullptr;
};

}  // namespace

// Which sprite is on top where they overlap: sorting order first, then depth (the nearer, lower
// z, on top), then hierarchy (children over parents, later siblings over earlier ones).
TEST_F(SpriteDraw, OrderThenDepthThenHierarchyDecideWhatIsOnTop) {
    auto* green = rt::MakeSprite("green", rt::Solid(GREEN, 0.2f, 0.2f), {-0.75f, 0}, 1);
    auto* red = rt::MakeSprite("red", rt::Solid(RED, 0.2f, 0.2f), {-0.65f, 0}, 0);
    auto* yellow = rt::MakeSprite("yellow", rt::Solid(YELLOW, 0.2f, 0.2f), {-0.05f, 0, 0});
    auto* blue = rt::MakeSprite("blue", rt::Solid(BLUE, 0.2f, 0.2f), {0.05f, 0, 5});
    auto* parent = rt::MakeSprite("parent", rt::Solid(WHITE, 0.2f, 0.2f), {0.65f, 0});
    rt::MakeSprite("child", rt::Solid(CYAN, 0.2f, 0.2f), {0.75f, 0}, 0, parent->gameObject());

    PixelImage f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, -0.8f, 0), GREEN));
    EXPECT_TRUE(rt::Near(At(f, cam, -0.7f, 0), GREEN));  // order 1 over order 0
    EXPECT_TRUE(rt::Near(At(f, cam, -0.6f, 0), RED));
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0), YELLOW));             // z 0 over z 5
    EXPECT_TRUE(rt::Near(At(f, cam, 0.7f, 0), CYAN));            // child over parent
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0.3f), Color::Black()));  // background

    red->sortingOrder = 2;
    blue->transform()->SetPosition({0.05f, 0, -1});
    f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, -0.7f, 0), RED));
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0), BLUE));
    (void)green;
    (void)yellow;
}

TEST_F(SpriteDraw, LaterSiblingIsOnTopUntilReordered) {
    auto* stage = GameObject::Create("stage");
    auto* first = rt::MakeSprite("first", rt::Solid(RED, 0.4f, 0.4f), {-0.05f, 0}, 0, stage);
    rt::MakeSprite("second", rt::Solid(GREEN, 0.4f, 0.4f), {0.05f, 0}, 0, stage);
    EXPECT_TRUE(rt::Near(At(Frame(), cam, 0, 0), GREEN));
    first->transform()->SetAsLastSibling();
    EXPECT_TRUE(rt::Near(At(Frame(), cam, 0, 0), RED));
}

// The badge is red on its left half and blue on its right (100x50 pixels = 1 x 0.5 world units).
TEST_F(SpriteDraw, FlipMirrorsAndRotationTurnsCounterClockwise) {
    auto badge = Sprite::Load(rt::Fixture("badge.svg"));
    ASSERT_FALSE(badge->isPlaceholder());
    auto* s = rt::MakeSprite("badge", badge, {0, 0});
    PixelImage f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, -0.3f, 0), RED));
    EXPECT_TRUE(rt::Near(At(f, cam, 0.3f, 0), BLUE));

    s->flipX = true;
    f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, -0.3f, 0), BLUE));
    EXPECT_TRUE(rt::Near(At(f, cam, 0.3f, 0), RED));

    s->flipX = false;
    s->transform()->SetRotation(90);  // the left (red) half swings down
    f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, 0, -0.3f), RED));
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0.3f), BLUE));
    EXPECT_TRUE(rt::Near(At(f, cam, -0.3f, 0), Color::Black()));
}

TEST_F(SpriteDraw, ColourTintsAndAlphaFades) {
    auto* s = rt::MakeSprite("white", rt::Solid(WHITE, 0.4f, 0.4f), {0, 0});
    s->color = Color(1, 0, 0, 0.5f);
    Color c = At(Frame(), cam, 0, 0);
    EXPECT_TRUE(rt::Near(c, Color(0.5f, 0, 0, 1), 0.02f)) << c.r << " " << c.g << " " << c.b;
    s->color.a = 0;
    EXPECT_TRUE(rt::Near(At(Frame(), cam, 0, 0), Color::Black()));
}

TEST_F(SpriteDraw, StretchedSizeDrawsAHoldBody) {
    auto* body = rt::MakeSprite("body", rt::Solid(GREEN, 0.1f, 0.1f), {0, 0});
    body->SetSize(0.2f, 0.8f);  // a short picture stretched along the lane
    PixelImage f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0.35f), GREEN));
    EXPECT_TRUE(rt::Near(At(f, cam, 0, -0.35f), GREEN));
    EXPECT_TRUE(rt::Near(At(f, cam, 0.15f, 0), Color::Black()));
}

struct BoundsCase {
    const char* what;
    Vector2 pivot;
    Vector3 scale;
    float rotation;
    Vector2 centre, size;  // expected, world units
};

TEST(SpriteRendererBounds, FollowPivotScaleAndRotation) {
    const BoundsCase cases[] = {
        {"centre pivot", {0.5f, 0.5f}, {1, 1, 1}, 0, {2, 3}, {1, 2}},
        {"feet pivot", {0.5f, 0}, {1, 1, 1}, 0, {2, 4}, {1, 2}},
        {"feet pivot, scaled 2", {0.5f, 0}, {2, 2, 1}, 0, {2, 5}, {2, 4}},
        {"mirrored by a negative scale", {0, 0}, {-1, 1, 1}, 0, {1.5f, 4}, {1, 2}},
        {"turned a quarter", {0.5f, 0}, {1, 1, 1}, 90, {1, 3}, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        auto tex = Texture::FromPixels(PixelImage(100, 200, Color::White()));
        auto* r = rt::MakeSprite("s", Sprite::Create(tex, {0, 0, 100, 200}, c.pivot), {2, 3, 1});
        r->transform()->SetLocalScale(c.scale);
        r->transform()->SetRotation(c.rotation);
        Bounds b = r->bounds();
        EXPECT_NEAR(b.center.x, c.centre.x, 1e-4);
        EXPECT_NEAR(b.center.y, c.centre.y, 1e-4);
        EXPECT_NEAR(b.center.z, 1, 1e-6);
        EXPECT_NEAR(b.size.x, c.size.x, 1e-4);
        EXPECT_NEAR(b.size.y, c.size.y, 1e-4);
    }
}

TEST(RenderSystem, OverlayPassesDrawAfterTheWorldInOrderAndClip) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 100, 100);
    ASSERT_NE(r, nullptr);
    rt::MakeCamera(0.5f);
    rt::MakeSprite("world", rt::Solid(RED, 1, 1), {0, 0});
    std::vector<int> order;
    int late = RenderSystem::AddOverlayPass(200, [&](Renderer& rr) {
        order.push_back(200);
        rr.PushClipRect({0, 0, 50, 100});  // left half only
        rr.FillRect({0, 0, 100, 100}, BLUE);
    });
    int early = RenderSystem::AddOverlayPass(100, [&](Renderer& rr) {
        order.push_back(100);
        rr.FillRect({0, 0, 100, 50}, GREEN);  // top half over the world
    });
    h.Step();
    RenderSystem::RemoveOverlayPass(late);
    RenderSystem::RemoveOverlayPass(early);
    PixelImage f = r->ReadPixels();
    EXPECT_EQ(order, (std::vector<int>{100, 200}));
    EXPECT_TRUE(rt::Near(f.At(25, 25), BLUE));
    EXPECT_TRUE(rt::Near(f.At(75, 25), GREEN));
    EXPECT_TRUE(rt::Near(f.At(75, 75), RED));
    EXPECT_TRUE(rt::Near(f.At(25, 75), BLUE));
    h.Step();  // removed passes no longer run
    EXPECT_EQ(order.size(), 2u);
}

// Headless: the null renderer draws nothing but records where each quad would go.
TEST(NullRenderer, RecordsWhereSpritesWouldBeDrawn) {
    Harness h;
    auto* r = InstallNullRenderer(h, 540, 960);
    r->SetRecording(true);
    rt::MakeCamera(5);  // 96 px per world unit
    auto tex = Texture::FromPixels(PixelImage(100, 200, Color::White()));
    auto* s = rt::MakeSprite("feet", Sprite::Create(tex, {0, 0, 100, 200}, {0.5f, 0}), {1, -2});
    s->color = Color(1, 0, 0, 0.5f);
    rt::MakeSprite("far away", rt::Solid(BLUE), {100, 0});  // off screen: not drawn at all
    h.Step();
    ASSERT_EQ(r->records().size(), 1u);
    const auto& q = r->records()[0];
    EXPECT_EQ(q.kind, NullRenderer::Record::Quad);
    EXPECT_EQ(q.quad.texture, tex.get());
    EXPECT_NEAR(q.rect.x, 270 + 96 * 0.5f, 1e-3);     // centred on x = 1
    EXPECT_NEAR(q.rect.y, 480 + 96 * 2 - 192, 1e-3);  // standing on y = -2
    EXPECT_NEAR(q.rect.width, 96, 1e-3);
    EXPECT_NEAR(q.rect.height, 192, 1e-3);
    EXPECT_EQ(q.color, s->color);
    EXPECT_EQ(r->stats().quads, 1);
}

// Turning about the feet: a sprite standing on its pivot, turned a quarter, lies to the left.
TEST_F(SpriteDraw, RotationTurnsAboutThePivot) {
    auto tex = Texture::FromPixels(PixelImage(20, 60, GREEN));
    auto* s =
        rt::MakeSprite("standing", Sprite::Create(tex, {0, 0, 20, 60}, {0.5f, 0}), {0, -0.3f});
    s->transform()->SetRotation(90);
    PixelImage f = Frame();
    EXPECT_TRUE(rt::Near(At(f, cam, -0.5f, -0.3f), GREEN));
    EXPECT_TRUE(rt::Near(At(f, cam, -0.1f, -0.3f), GREEN));
    EXPECT_TRUE(rt::Near(At(f, cam, 0.1f, -0.3f), Color::Black()));
    EXPECT_TRUE(rt::Near(At(f, cam, 0, 0.1f), Color::Black()));
}

TEST(RenderSystem, TrianglesFillWithVertexColours) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 100, 100);
    ASSERT_NE(r, nullptr);
    int id = RenderSystem::AddOverlayPass(0, [](Renderer& rr) {
        // A radial-fill style wedge: the lower-left half of the square.
        Vertex v[3] = {{{0, 0}, RED, {0, 0}}, {{100, 100}, RED, {1, 1}}, {{0, 100}, RED, {0, 1}}};
        int idx[] = {0, 1, 2, 0, 1, 7};  // the second triangle points past the vertices
        rr.DrawTriangles(nullptr, v, idx);
    });
    h.Step();
    RenderSystem::RemoveOverlayPass(id);
    PixelImage f = r->ReadPixels();
    EXPECT_TRUE(rt::Near(f.At(10, 90), RED));
    EXPECT_TRUE(rt::Near(f.At(90, 10), Color::Black()));
    EXPECT_EQ(r->stats().triangles, 2);
}

// A large picture drawn at its own pixel size (the renderer skips its see-through parts and
// copies its opaque ones) and solid quads (fills) give what blending each pixel gives: faded,
// tinted, clipped, partly off the screen.
TEST(RenderSystem, LargePicturesAndSolidQuadsBlendLikeEveryPixel) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 360, 360);
    ASSERT_NE(r, nullptr);
    // Bands of 100 px: see-through (a red that must not show), opaque green, half-see-through
    // blue; one faint pixel alone in the see-through band; a row of opaque holes in the green.
    PixelImage pic(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            pic.Set(x, y, x < 100 ? Color{1, 0, 0, 0} : x < 200 ? GREEN : Color{0, 0, 1, 0.5f});
    pic.Set(40, 40, Color{1, 1, 1, 0.4f});
    for (int x = 100; x < 200; x += 7) pic.Set(x, 150, Color{1, 0, 0, 0});
    auto tex = Texture::FromPixels(pic);
    const Color back{0.2f, 0.3f, 0.4f, 1};
    struct Case {
        Vector2 at;  // the picture's top-left corner on the screen
        Color color;
        std::optional<Rect> clip;
        Rect solid;  // a solid quad drawn over it
        Color solidColor;
    } cases[] = {
        {{30, 30}, WHITE, std::nullopt, {0, 0, 360, 20}, {1, 1, 0, 1}},
        {{30, 30}, Color{1, 1, 1, 0.5f}, std::nullopt, {10, 100, 300, 40}, {0, 0, 0, 0.5f}},
        {{-50, 120}, Color{1, 0.5f, 0.5f, 1}, std::nullopt, {0, 0, 0, 0}, WHITE},
        {{10, 10}, WHITE, Rect{70, 90, 150, 200}, {60, 60, 100, 100}, {1, 0, 1, 0.25f}},
    };
    for (const Case& c : cases) {
        r->BeginFrame(back);
        if (c.clip) r->SetClipRect(*c.clip);
        r->DrawQuad({.texture = tex.get(),
                     .position = c.at,
                     .size = {300, 300},
                     .pivot = {0, 0},
                     .color = c.color});
        r->DrawQuad({.position = {c.solid.x, c.solid.y},
                     .size = {c.solid.width, c.solid.height},
                     .pivot = {0, 0},
                     .color = c.solidColor});
        r->ClearClipRect();
        PixelImage f = r->ReadPixels();
        r->EndFrame();
        auto over = [](Color dst, Color src) {
            return Color{src.r * src.a + dst.r * (1 - src.a), src.g * src.a + dst.g * (1 - src.a),
                         src.b * src.a + dst.b * (1 - src.a), 1};
        };
        int wrong = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 360; ++x) {
                Color want = back;
                const bool inClip = !c.clip || c.clip->Contains({x + 0.5f, y + 0.5f});
                const int px = x - int(c.at.x), py = y - int(c.at.y);
                if (inClip && px >= 0 && py >= 0 && px < 300 && py < 300) {
                    Color s = pic.At(px, py);
                    s = {s.r * c.color.r, s.g * c.color.g, s.b * c.color.b, s.a * c.color.a};
                    want = over(want, s);
                }
                if (inClip && c.solid.Contains({x + 0.5f, y + 0.5f}))
                    want = over(want, c.solidColor);
                if (!rt::Near(f.At(x, y), want) && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << " of the picture at " << c.at.x
                                  << "," << c.at.y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The frame's background colour shows wherever the first picture drawn leaves it: also when
// that picture is large and opaque (then the background need not be drawn at all).
TEST(RenderSystem, TheBackgroundShowsWhereTheFirstPictureLeavesIt) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 200, 200);
    ASSERT_NE(r, nullptr);
    PixelImage pic(300, 300, GREEN);
    for (int y = 0; y < 40; ++y)
        for (int x = 260; x < 300; ++x) pic.Set(x, y, Color::Clear());  // a see-through corner
    auto tex = Texture::FromPixels(pic);
    struct Case {
        Vector2 at;
        Vector2 backAt;  // a pixel that shows the background, or {-1, -1}: none does
    } cases[] = {
        {{-50, -50}, {-1, -1}},   // covers the screen; its see-through corner is off it
                                  // (and leaves green where the next frames need red)
        {{-90, -20}, {185, 10}},  // covers the screen but its corner is on it
        {{10, -50}, {5, 100}},    // leaves a strip on the left
    };
    for (const Case& c : cases) {
        r->BeginFrame(RED);
        r->DrawQuad({.texture = tex.get(), .position = c.at, .size = {300, 300}, .pivot = {0, 0}});
        PixelImage f = r->ReadPixels();
        r->EndFrame();
        const int ax = int(c.at.x), ay = int(c.at.y);
        for (auto [x, y] : {std::pair{1, 1}, {198, 198}, {100, 100}, {198, 1}, {1, 198}}) {
            const bool corner = x >= ax + 260 && x < ax + 300 && y >= ay && y < ay + 40;
            const bool back = x < ax || corner;
            EXPECT_TRUE(rt::Near(f.At(x, y), back ? RED : GREEN))
                << c.at.x << " at " << x << "," << y;
        }
        if (c.backAt.x >= 0) {
            EXPECT_TRUE(rt::Near(f.At(int(c.backAt.x), int(c.backAt.y)), RED)) << c.at.x;
        }
    }
}
