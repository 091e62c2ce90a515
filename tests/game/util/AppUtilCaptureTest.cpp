// The capture steps of sharing: nearest-neighbour resizing, a screen rectangle cut from the
// bottom-left, the element rectangle on the real screen, and PNG files written whole or not.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Screen.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/ui/RectTransform.h"
#include "game/util/AppUtil.h"

using brindle::AppUtil;
using engine::Color;
using engine::PixelImage;

namespace {

// A picture whose every pixel tells where it came from: red = x, green = y (in 1/255 steps).
PixelImage Coded(int w, int h) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, Color::FromBytes(x, y, 0, 128));
    return img;
}
std::pair<int, int> From(const PixelImage& img, int x, int y) {
    const Color c = img.At(x, y);
    return {c.R8(), c.G8()};
}

}  // namespace

TEST(AppUtilCapture, NearestNeighbourTakesThePixelUnderEachCentre) {
    const PixelImage src = Coded(4, 2);
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> row0;  // the source pixels of the first row
    };
    const Case cases[] = {
        {8, 4, {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}}},  // doubled
        {2, 1, {{1, 1}, {3, 1}}},  // halved: the centres fall on the second of each pair
        {3, 2, {{0, 0}, {2, 0}, {3, 0}}},
        {4, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},  // same size: the same picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        PixelImage out = AppUtil::ResizeNearest(src, c.w, c.h);
        ASSERT_EQ(out.width, c.w);
        ASSERT_EQ(out.height, c.h);
        for (int x = 0; x < c.w; ++x) EXPECT_EQ(From(out, x, 0), c.row0[static_cast<size_t>(x)]);
    }
    EXPECT_TRUE(AppUtil::ResizeNearest(src, 0, 3).empty());
    EXPECT_TRUE(AppUtil::ResizeNearest(PixelImage(), 2, 2).empty());
}

TEST(AppUtilCapture, TheCaptureIsTheScreenOrItsRectangleWrittenWhole) {
    engine::Harness h;
    engine::InstallNullRenderer(h, 540, 960);
    h.Step();
    const std::string file = engine::Paths::Join(h.dataDir(), "Brindle.png");

    // The whole screen, at its size; a rectangle from the bottom-left, cut to the screen.
    ASSERT_TRUE(AppUtil::WritePNGtoRect(std::nullopt, "Brindle.png"));
    auto whole = PixelImage::Load(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::make_pair(whole->width, whole->height), std::make_pair(540, 960));
    ASSERT_TRUE(AppUtil::WritePNGtoRect(engine::Rect(500, 900, 100, 100), "Brindle.png"));
    auto corner = PixelImage::Load(file);
    ASSERT_TRUE(corner);
    EXPECT_EQ(std::make_pair(corner->width, corner->height), std::make_pair(40, 60));

    // A rectangle is measured from the bottom: its first row is the screen's row 960 - top.
    PixelImage screen = Coded(200, 100);
    PixelImage cut = AppUtil::CropToRect(screen, engine::Rect(10, 20, 30, 40));
    ASSERT_EQ(std::make_pair(cut.width, cut.height), std::make_pair(30, 40));
    EXPECT_EQ(From(cut, 0, 0), std::make_pair(10, 40));  // 100 - (20 + 40)
    EXPECT_EQ(cut.At(0, 0).a, 1.0f) << "a capture is opaque";
    EXPECT_TRUE(AppUtil::CropToRect(screen, engine::Rect(300, 0, 10, 10)).empty());

    // Scaled on the way, by nearest neighbour; a scale that gives no picture writes nothing.
    ASSERT_TRUE(AppUtil::WritePNG(Coded(40, 20), "half.png", 0.5f));
    auto half = PixelImage::Load(engine::Paths::Join(h.dataDir(), "half.png"));
    ASSERT_TRUE(half);
    EXPECT_EQ(std::make_pair(half->width, half->height), std::make_pair(20, 10));
    EXPECT_EQ(From(*half, 0, 0), std::make_pair(1, 1));
    EXPECT_FALSE(AppUtil::WritePNG(Coded(4, 4), "none.png", 0.0f));
    EXPECT_FALSE(AppUtil::WritePNG(Coded(4, 4), "huge.png", 1e9f));
    EXPECT_FALSE(engine::Files::Exists(engine::Paths::Join(h.dataDir(), "none.png")));
    // No name: "image".
    ASSERT_TRUE(AppUtil::WritePNG(Coded(2, 2), "", 1));
    EXPECT_TRUE(engine::Files::IsFile(engine::Paths::Join(h.dataDir(), "image")));

    // A folder that cannot be written: false, and no part of a file anywhere.
    ASSERT_TRUE(engine::Files::WriteText(engine::Paths::Join(h.dataDir(), "blocked"), "file"));
    AppUtil::filePathOverride = engine::Paths::Join(h.dataDir(), "blocked");
    EXPECT_FALSE(AppUtil::WritePNGtoRect(std::nullopt, "Brindle.png"));
    AppUtil::filePathOverride.clear();
    for (const auto& name : engine::Files::List(h.dataDir()))
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST(AppUtilCapture, AnElementsRectangleOnTheRealScreen) {
    engine::Harness h;
    engine::InstallNullRenderer(h, 540, 960);  // half the reference screen
    auto* rt = engine::GameObject::Create("Panel")->ReplaceTransform<engine::RectTransform>();
    rt->SetSizeDelta({200, 100});
    rt->SetLocalPosition({100, -60, 0});
    const engine::Rect r = AppUtil::GetRect(rt);
    // The element's lower-left corner (its pivot is the centre), mapped 1080x1920 → 540x960.
    EXPECT_FLOAT_EQ(r.x, (100 - 100 + 540) * 0.5f);
    EXPECT_FLOAT_EQ(r.y, (-60 - 50 + 960) * 0.5f);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);
}
