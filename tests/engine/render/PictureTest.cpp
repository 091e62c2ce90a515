#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestUtil.h"
#include "engine/io/Files.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/testing/RenderTesting.h"

using namespace engine;

namespace {
// The reference screen (540x960, raster scale 1) drawn offscreen, with no picture cached yet.
SdlRenderer* ReferenceScreen(Harness& h) {
    auto* r = InstallOffscreenRenderer(h, 540, 960);
    Texture::ClearCache();
    return r;
}
}  // namespace

TEST(Capture, FrameToPngAndBackIsExactAndJpgIsClose) {
    Harness h;
    auto* r = InstallOffscreenRenderer(h, 120, 80);
    ASSERT_NE(r, nullptr);
    rt::MakeCamera(0.4f);  // 100 px per unit
    rt::MakeSprite("red", rt::Solid(Color::Red(), 0.3f, 0.3f), {-0.3f, 0});
    rt::MakeSprite("blue", rt::Solid(Color::Blue(), 0.3f, 0.3f), {0.3f, 0});
    h.Step();
    PixelImage shot = Screen::Capture();
    ASSERT_EQ(shot.width, 120);
    ASSERT_EQ(shot.height, 80);

    std::string png = h.dataDir() + "/shots/frame.png";
    ASSERT_TRUE(Screen::CaptureScreenshot(png));  // the folder is made on the way
    auto back = PixelImage::Load(png);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, shot.width);
    EXPECT_EQ(back->rgba, shot.rgba);

    std::string jpg = h.dataDir() + "/frame.jpg";
    ASSERT_TRUE(shot.Save(jpg));
    auto bytes = Files::ReadBytes(jpg);
    ASSERT_TRUE(bytes && bytes->size() > 2);
    EXPECT_EQ((*bytes)[0], 0xFF);  // a JPEG by its magic, not a PNG by another name
    EXPECT_EQ((*bytes)[1], 0xD8);
    auto tex = Texture::FromBytes(*bytes, "frame.jpg");
    ASSERT_NE(tex, nullptr);
    PixelImage j = tex->ReadPixels();
    EXPECT_TRUE(rt::Near(j.At(30, 40), Color::Red(), 0.1f));
    EXPECT_TRUE(rt::Near(j.At(90, 40), Color::Blue(), 0.1f));
    EXPECT_TRUE(rt::Near(j.At(60, 5), Color::Black(), 0.1f));
}

TEST(Capture, SavingToAnUnwritablePlaceFailsAndSaysWhere) {
    Harness h;
    PixelImage img(4, 4, Color::White());
    std::string blocker = h.dataDir() + "/file";
    ASSERT_TRUE(Files::WriteText(blocker, "x"));
    EXPECT_FALSE(img.SavePNG(blocker + "/under-a-file.png"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "under-a-file.png"));
    EXPECT_FALSE(PixelImage().SavePNG(h.dataDir() + "/empty.png"));
}

struct BadPicture {
    const char* what;
    std::string path;
};

// A missing or broken picture: an error naming it, the magenta placeholder, no crash.
TEST(Pictures, MissingOrCorruptPictureShowsThePlaceholderAndLogsThePath) {
    const BadPicture cases[] = {
        {"missing", rt::Fixture("no-such-picture.png")},
        {"corrupt", rt::Fixture("corrupt.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        auto* r = InstallOffscreenRenderer(h, 100, 100);
        ASSERT_NE(r, nullptr);
        rt::MakeCamera(0.5f);
        auto sprite = Sprite::Load(c.path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->isPlaceholder());
        EXPECT_TRUE(h.log().Contains(LogLevel::Error, c.path));
        EXPECT_EQ(Sprite::TryLoad(c.path), nullptr);
        rt::MakeSprite("broken", sprite, {0, 0});
        h.Step();
        EXPECT_TRUE(rt::Near(r->ReadPixels().At(50, 50), Color::Magenta()));
    }
    Harness h;
    std::vector<uint8_t> junk{1, 2, 3, 4, 5};
    EXPECT_EQ(Texture::FromBytes(junk, "download.png"), nullptr);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "download.png"));
    EXPECT_EQ(Texture::FromBytes({}, "empty.png"), nullptr);
}

TEST(Pictures, SvgIsRasterisedForTheScreenButKeepsItsLogicalSize) {
    Harness h;
    InstallNullRenderer(h, 540, 960);  // headless: textures still exist and know their size
    Texture::ClearCache();
    auto tex = Texture::Load(rt::Fixture("badge.svg"));
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(tex->isVector());
    EXPECT_EQ(tex->width(), 100);
    EXPECT_EQ(tex->pixelWidth(), 100);
    auto sprite = Sprite::Create(tex);
    EXPECT_NEAR(sprite->size().x, 1.0f, 1e-6);

    Screen::SetResolution(1080, 1920);  // twice the reference: rasterised again, in place
    EXPECT_EQ(tex->width(), 100);
    EXPECT_EQ(tex->pixelWidth(), 200);
    EXPECT_EQ(tex->pixelHeight(), 100);
    EXPECT_NEAR(sprite->size().x, 1.0f, 1e-6);
    PixelImage px = tex->ReadPixels();
    EXPECT_TRUE(rt::Near(px.At(20, 50), Color::Red()));
    EXPECT_TRUE(rt::Near(px.At(180, 50), Color::Blue()));

    auto fixed = Texture::Load(rt::Fixture("badge.svg"), 64, 32);  // an explicit size
    EXPECT_NE(fixed, tex);
    EXPECT_EQ(fixed->pixelWidth(), 64);
    EXPECT_EQ(Texture::Load(rt::Fixture("badge.svg")), tex);  // cached
    Screen::SetResolution(540, 960);
    EXPECT_EQ(tex->pixelWidth(), 100);
    EXPECT_EQ(fixed->pixelWidth(), 64);
}

// An SVG is rasterised no finer than it is drawn: its first draw sets the size, a larger draw
// makes it finer, a smaller one changes nothing; what is drawn stays the picture.
TEST(Pictures, SvgIsRasterisedAtTheSizeItIsDrawn) {
    Harness h;
    auto* r = ReferenceScreen(h);
    ASSERT_NE(r, nullptr);
    rt::MakeCamera(4.8f);  // 100 px per unit
    auto tex = Texture::Load(rt::Fixture("badge.svg"));
    ASSERT_NE(tex, nullptr);
    auto* badge = rt::MakeSprite("badge", Sprite::Create(tex), {0, 0});
    struct Step {
        float scale;                  // of the sprite: drawn scale x 100 px wide
        int pixelWidth, pixelHeight;  // of the texture afterwards
    } steps[] = {
        {0.3f, 35, 18},   // 30 px on screen: the level above, 1/(2√2)
        {0.5f, 50, 25},   // larger: finer
        {0.9f, 100, 50},  // the screen's scale
        {0.2f, 100, 50},  // smaller again: kept
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scale);
        badge->transform()->SetLocalScale({s.scale, s.scale, 1});
        h.Step();
        EXPECT_EQ(tex->width(), 100) << "the logical size never changes";
        EXPECT_EQ(tex->pixelWidth(), s.pixelWidth);
        EXPECT_EQ(tex->pixelHeight(), s.pixelHeight);
        const PixelImage shot = r->ReadPixels();
        const int half = static_cast<int>(25 * s.scale);  // a quarter of the drawn width
        EXPECT_TRUE(rt::Near(shot.At(270 - half, 480), Color::Red(), 0.05f));
        EXPECT_TRUE(rt::Near(shot.At(270 + half, 480), Color::Blue(), 0.05f));
    }
}

// A picture drawn at one scale frame after frame is made at exactly that size (above the
// screen's scale too, within a quarter) and copied onto the screen pixel for pixel; coarser
// only after a long stillness; one that keeps changing size stays on its levels.
TEST(Pictures, SvgHeldAtOneSizeIsMadeAtExactlyThatSize) {
    Harness h;
    auto* r = ReferenceScreen(h);
    ASSERT_NE(r, nullptr);
    rt::MakeCamera(4.8f);  // 100 px per unit
    auto tex = Texture::Load(rt::Fixture("badge.svg"));
    ASSERT_NE(tex, nullptr);
    auto* badge = rt::MakeSprite("badge", Sprite::Create(tex), {0, 0});
    struct Case {
        float scale;
        int frames;
        int pixelWidth;  // afterwards
    } cases[] = {
        {1.1f, 40, 110},   // a little above the screen's scale: exact, not stretched from 100
        {0.44f, 40, 110},  // smaller for a while: what it has is fine enough, kept
        {0.44f, 300, 44},  // still for long: exactly that, no stretch each frame
        {1.6f, 40, 100},   // far above: the screen's scale at most
        {1.1f, 40, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        badge->transform()->SetLocalScale({c.scale, c.scale, 1});
        for (int i = 0; i < c.frames; ++i) h.Step();
        EXPECT_EQ(tex->pixelWidth(), c.pixelWidth);
    }
    // The 110 x 55 picture lands on exactly 110 x 55 pixels: red left half, blue right half.
    const PixelImage shot = r->ReadPixels();
    EXPECT_TRUE(rt::Near(shot.At(270 - 54, 480), Color::Red(), 0.05f));
    EXPECT_TRUE(rt::Near(shot.At(270 + 54, 480), Color::Blue(), 0.05f));
    EXPECT_FALSE(rt::Near(shot.At(270 - 56, 480), Color::Red(), 0.3f));

    for (int i = 0; i < 40; ++i) {  // a pop: never still
        const float k = 0.2f + 0.005f * static_cast<float>(i);
        badge->transform()->SetLocalScale({k, k, 1});
        h.Step();
    }
    EXPECT_EQ(tex->pixelWidth(), 110) << "a changing picture is not made again each frame";
}

TEST(Pictures, SpriteSheetFramesByNameInFileOrder) {
    Harness h;
    auto sheet = SpriteSheet::Load(rt::Fixture("sheet.json"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->frames().size(), 3u);
    auto red = sheet->Get("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect(), (Rect{0, 0, 50, 50}));
    EXPECT_EQ(red->pivot(), (Vector2{0.5f, 0}));  // the sheet's default pivot
    EXPECT_NEAR(red->size().x, 1.0f, 1e-6);       // 50 px at 50 px per unit
    EXPECT_EQ(sheet->Get("blue")->pivot(), (Vector2{0.5f, 0.5f}));
    // A vector sheet's frames are textures of their own: all of each, just its part.
    struct Part {
        const char* frame;
        int width;  // logical pixels (clipped to the picture)
        Color colour;
    } parts[] = {
        {"red", 50, Color::Red()}, {"blue", 50, Color::Blue()}, {"spill", 20, Color::Blue()}};
    for (const Part& p : parts) {
        SCOPED_TRACE(p.frame);
        auto f = sheet->Get(p.frame);
        EXPECT_EQ(f->rect(), (Rect{0, 0, float(p.width), 50}));
        EXPECT_EQ(f->uv(), (Rect{0, 0, 1, 1}));
        ASSERT_EQ(f->texture()->width(), p.width);
        const PixelImage px = f->texture()->ReadPixels();
        EXPECT_TRUE(rt::Near(px.At(0, 25), p.colour, 0.05f));  // nothing of its neighbour
        EXPECT_TRUE(rt::Near(px.At(px.width - 1, 25), p.colour, 0.05f));
    }
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "spill"));  // reaches outside
    EXPECT_EQ(sheet->Get("nope"), nullptr);
    EXPECT_EQ(sheet->FramesWithPrefix("b").size(), 1u);

    EXPECT_EQ(SpriteSheet::Parse("{\"frames\": 3}", "", "bad-sheet"), nullptr);
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "bad-sheet"));
    auto orphan =
        SpriteSheet::Parse(R"({"image": "gone.svg", "frames": [{"name": "a"}]})", "", "orphan");
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->Get("a")->isPlaceholder());
}

// A sheet of vector poses holds only the poses drawn, each made at the size it is drawn: the
// sheet as a whole is never rasterised at the screen's scale.
TEST(Pictures, SvgSheetPoseIsMadeAloneAtItsDrawnSize) {
    Harness h;
    auto* r = ReferenceScreen(h);
    ASSERT_NE(r, nullptr);
    auto text = Files::ReadText(rt::Fixture("sheet.json"));
    ASSERT_TRUE(text);
    const int64_t before = Texture::GpuBytes() + Texture::SurfaceBytes();
    auto sheet = SpriteSheet::Parse(*text, rt::Fixture(""), "sheet");  // not the cached one
    ASSERT_NE(sheet, nullptr);
    rt::MakeCamera(9.6f);  // 50 px per unit: a 50 px pose at 50 px per unit covers 50 px
    auto* pose = rt::MakeSprite("pose", sheet->Get("blue"), {0, 0});
    pose->transform()->SetLocalScale({0.5f, 0.5f, 1});
    for (int i = 0; i < 40; ++i) h.Step();
    EXPECT_EQ(sheet->Get("blue")->texture()->pixelWidth(), 25);
    EXPECT_EQ(Texture::GpuBytes() + Texture::SurfaceBytes() - before, 25 * 25 * 4)
        << "only the pose drawn is held";
    const PixelImage shot = r->ReadPixels();
    EXPECT_TRUE(rt::Near(shot.At(270 - 12, 480), Color::Blue(), 0.05f)) << "no red at its edge";
    EXPECT_TRUE(rt::Near(shot.At(270 + 12, 480), Color::Blue(), 0.05f));
    EXPECT_TRUE(rt::Near(shot.At(270 - 14, 480), Color::Black(), 0.05f));
}

// A frame whose name is the id of a group of the picture is made from that group alone: what
// a neighbour paints into its cell is not in it (nor does its rasterising cost anything).
TEST(Pictures, SvgSheetFrameIsMadeFromTheGroupOfItsName) {
    Harness h;
    const std::string dir = h.dataDir();
    ASSERT_TRUE(Files::WriteText(dir + "/cells.svg", R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 200 100">
<defs><linearGradient id="g"><stop offset="0" stop-color="#0000ff"/><stop offset="1" stop-color="#0000ff"/></linearGradient></defs>
<!-- "left" spills 10 px into the cell of "right" -->
<g id="right"><rect x="100" y="0" width="100" height="100" fill="url(#g)"/></g>
<g id="left" transform="translate(0 0)"><rect x="0" y="0" width="120" height="100" fill="#ff0000"/></g>
</svg>)svg"));
    ASSERT_TRUE(Files::WriteText(dir + "/cells.json", R"({"image": "cells.svg", "frames": [
        {"name": "left", "x": 0, "y": 0, "w": 50, "h": 50},
        {"name": "right", "x": 50, "y": 0, "w": 50, "h": 50},
        {"name": "unnamed", "x": 50, "y": 0, "w": 50, "h": 50}]})"));
    auto sheet = SpriteSheet::Load(dir + "/cells.json");
    ASSERT_NE(sheet, nullptr);
    struct Case {
        const char* frame;
        Color atLeftEdge;
    } cases[] = {
        {"left", Color::Red()},
        {"right", Color::Blue()},   // its own group only: the gradient from <defs> kept
        {"unnamed", Color::Red()},  // no group of that name: all the picture in its cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const PixelImage px = sheet->Get(c.frame)->texture()->ReadPixels();
        ASSERT_EQ(px.width, 50);
        EXPECT_TRUE(rt::Near(px.At(1, 25), c.atLeftEdge, 0.05f));
        EXPECT_TRUE(rt::Near(px.At(40, 25),
                             c.frame == std::string("left") ? Color::Red() : Color::Blue(), 0.05f));
    }
}

// A picture from a file that is not drawn for long gives its pixels back, and looks the same
// when it is drawn again; pictures still drawn keep theirs.
TEST(Pictures, PictureNotDrawnForLongIsMadeAgainWhenDrawn) {
    Harness h;
    auto* r = ReferenceScreen(h);
    ASSERT_NE(r, nullptr);
    rt::MakeCamera(4.8f);  // 100 px per unit
    auto* badge = rt::MakeSprite("badge", Sprite::Load(rt::Fixture("badge.svg")), {-1, 0});
    rt::MakeSprite("still", rt::Solid(Color::Green(), 0.2f, 0.2f), {1, 0});  // drawn all along
    h.Step(5);
    const int64_t shown = Texture::GpuBytes();
    const PixelImage before = r->ReadPixels();
    badge->gameObject()->SetActive(false);
    h.StepSeconds(9);
    EXPECT_EQ(Texture::GpuBytes(), shown) << "not yet";
    h.StepSeconds(3);
    EXPECT_EQ(Texture::GpuBytes(), shown - 100 * 50 * 4) << "the badge's copy given back";
    badge->gameObject()->SetActive(true);
    h.Step();
    EXPECT_EQ(Texture::GpuBytes(), shown);
    EXPECT_EQ(r->ReadPixels().rgba, before.rgba);
}

// The logical size of an SVG is what it declares: width/height, else its viewBox.
TEST(Pictures, SvgLogicalSizeFromItsDeclaredSize) {
    Harness h;
    InstallNullRenderer(h, 1080, 1920);  // scale 2: rasterised at twice the declared size
    struct Case {
        const char* file;
        const char* svg;
        int w, h;
    } cases[] = {
        {"attrs.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height='20'>)", 40,
         20},
        {"viewbox.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30,10">)", 30, 10},
        {"prolog.svg", "<?xml version=\"1.0\"?>\n<!-- art -->\n<svg\n width=\"12\" height=\"8\">",
         12, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = h.dataDir() + "/" + c.file;
        std::string body = std::string(c.svg) + "<rect width=\"100%\" height=\"100%\"/></svg>";
        ASSERT_TRUE(Files::WriteText(path, body));
        auto tex = Texture::Load(path);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width(), c.w);
        EXPECT_EQ(tex->height(), c.h);
        EXPECT_EQ(tex->pixelWidth(), 2 * c.w);
        EXPECT_EQ(tex->pixelHeight(), 2 * c.h);
    }
    Screen::SetResolution(540, 960);
}
