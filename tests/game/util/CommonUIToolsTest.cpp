/*
 * Checks that templates are spawned under a parent with the right placement, and that a picture is
 * loaded into a RawImage by a coroutine. The fixture registers one stretched and one plain
 * template and builds the parent they are spawned under. The loading tests write their own files
 * to the harness data folder, start the routine on an owner component and step frames until one of
 * its two callbacks has fired.
 */
#include "game/util/CommonUITools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

using brindle::CommonUITools;

namespace {

// An empty component that one template has and the other lacks, so the typed SpawnTemplate can be
// seen both to find it and to miss it.
class Marker : public engine::Component {};

// The harness is a member, so it exists before SetUp creates objects and is still there when the
// test body ends.
class CommonUIToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Templates::Register("ToolsStretched", [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("ToolsStretched", parent);
            auto* rt = go->ReplaceTransform<engine::RectTransform>();
            // With anchors at opposite corners the size delta is relative to the parent: -40 makes
            // the copy 460x260 inside 500x300. A spawn that really fills the parent has to bring
            // it to zero.
            rt->SetAnchors({0, 0}, {1, 1});
            rt->SetSizeDelta({-40, -40});
            go->AddComponent<Marker>();
            return go;
        });
        engine::Templates::Register("ToolsPlain", [](engine::Transform* parent) {
            return engine::GameObject::Create("ToolsPlain", parent);
        });
        parent = engine::GameObject::Create("Parent")->ReplaceTransform<engine::RectTransform>();
        parent->SetSizeDelta({500, 300});
        parent->SetAnchoredPosition({100, 100});
    }
    engine::Harness h;
    engine::RectTransform* parent = nullptr;
};

}  // namespace

TEST_F(CommonUIToolsTest, ACopyIsPlacedByItsAnchoredPositionAndFillsAStretchedParent) {
    // The template's own size delta is not zero, so the zero expected below can only come from the
    // spawn.
    auto* marker =
        CommonUITools::SpawnTemplate<Marker>("ToolsStretched", {10, 20, 0}, {2, 2, 1}, parent);
    ASSERT_NE(marker, nullptr);
    auto* rt = static_cast<engine::RectTransform*>(marker->transform());
    EXPECT_EQ(rt->Parent(), parent);
    EXPECT_EQ(rt->anchoredPosition(), (engine::Vector2{10, 20}));
    EXPECT_EQ(rt->sizeDelta(), (engine::Vector2{0, 0}));
    EXPECT_EQ(rt->LocalScale(), (engine::Vector3{2, 2, 1}));
}

TEST_F(CommonUIToolsTest, APlainCopyIsPlacedByItsLocalPosition) {
    auto* go = CommonUITools::SpawnTemplate("ToolsPlain", {1, 2, 3}, {1, 1, 1}, parent);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->LocalPosition(), (engine::Vector3{1, 2, 3}));
    // Asking for a component the template does not have gives null, just as an unknown template
    // name does.
    EXPECT_EQ(CommonUITools::SpawnTemplate<Marker>("ToolsPlain", parent), nullptr);
    EXPECT_EQ(CommonUITools::SpawnTemplate("Missing", parent), nullptr);
}

TEST_F(CommonUIToolsTest, ImageLoadShowsThePictureAtItsShape) {
    std::string path = h.dataDir() + "/wide.png";
    ASSERT_TRUE(engine::PixelImage(300, 100).SavePNG(path));
    auto* pic = engine::GameObject::Create("Picture", parent->gameObject());
    auto* rt = pic->ReplaceTransform<engine::RectTransform>();
    // The picture is 300x100 and the element 600 wide, so keeping the shape needs a height of 600
    // * 100 / 300 = 200. The starting height of 10 must not matter.
    rt->SetSizeDelta({600, 10});
    auto* raw = pic->AddComponent<engine::RawImage>();
    auto* layout = pic->AddComponent<engine::LayoutElement>();
    int done = 0, failed = 0;
    std::vector<bool> overlay;
    // The hook is global and this lambda refers to a local vector, so it has to be cleared before
    // the test returns.
    CommonUITools::loadingOverlay = [&](bool on) { overlay.push_back(on); };
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
    owner->StartCoroutine(CommonUITools::ImageLoad(
        raw, path, [&] { ++done; }, [&] { ++failed; }, true));
    // No frame has been stepped yet: the overlay goes up within StartCoroutine itself.
    EXPECT_EQ(overlay, std::vector<bool>{true}) << "the overlay is up while fetching";
    // Waiting for either callback lets a failed load end the wait early, and the check on done
    // then reports it.
    EXPECT_TRUE(h.StepUntil([&] { return done + failed > 0; }, 30));
    EXPECT_EQ(done, 1);
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 300);
    EXPECT_FLOAT_EQ(layout->preferredHeight, 200);
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    CommonUITools::loadingOverlay = nullptr;
}

TEST_F(CommonUIToolsTest, ImageLoadReportsAMissingPictureOrBytesThatAreNotOne) {
    // This file exists and can be read, but its bytes are no picture, so it fails at a later stage
    // than the missing file does. Both must end in the same failure callback.
    std::string junk = h.dataDir() + "/junk.png";
    {
        FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("<html>404</html>", f);
        std::fclose(f);
    }
    for (std::string path : {h.dataDir() + "/missing.png", junk}) {
        SCOPED_TRACE(path);
        auto* raw = engine::GameObject::Create("Picture")->AddComponent<engine::RawImage>();
        int done = 0, failed = 0;
        auto* owner = engine::GameObject::Create("Owner")->AddComponent<engine::Component>();
        owner->StartCoroutine(CommonUITools::ImageLoad(
            raw, path, [&] { ++done; }, [&] { ++failed; }));
        EXPECT_TRUE(h.StepUntil([&] { return done + failed > 0; }, 30));
        EXPECT_EQ(failed, 1);
        // The image is left without a texture, and the failure is reported once.
        EXPECT_EQ(raw->texture, nullptr);
    }
}
