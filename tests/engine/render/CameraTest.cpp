/*
 * Checks how an orthographic camera maps between screen pixels and world units, and which camera
 * counts as the main one. Each test builds a Harness and installs a null renderer of a given size
 * before it makes cameras, since the mapping depends on the screen size. The tests then compare
 * the camera's answers with worked numbers after a resize, a deactivation or a destruction.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// One row is checked in both directions. Pixels per unit are height / (2 * size): 960 / 10 = 96,
// so pixel (270, 384), 96 px above the centre, lies one unit above a camera at (1, 2), at (1, 3).
struct ScreenWorldCase {
    int width, height;  // screen pixels
    float size;         // orthographic half-height
    Vector3 camera;
    Vector2 screen;  // pixels, y down
    Vector2 world;
};

// Portrait 540x960 and landscape 960x540, camera at the origin and moved.
const ScreenWorldCase CASES[] = {
    {540, 960, 5, {0, 0, -10}, {270, 480}, {0, 0}},
    {540, 960, 5, {0, 0, -10}, {0, 0}, {-2.8125f, 5}},
    {540, 960, 5, {0, 0, -10}, {540, 960}, {2.8125f, -5}},
    {540, 960, 5, {0, 0, -10}, {270, 960}, {0, -5}},
    {540, 960, 5, {1, 2, -10}, {270, 384}, {1, 3}},
    {960, 540, 3, {0, 0, -10}, {480, 270}, {0, 0}},
    {960, 540, 3, {0, 0, -10}, {0, 0}, {-5.3333333f, 3}},
    {960, 540, 3, {0, 0, -10}, {960, 540}, {5.3333333f, -3}},
    {960, 540, 3, {-2, 0, -10}, {570, 180}, {-1, 1}},
};

}  // namespace

TEST(Camera, ScreenAndWorldPointsForTwoAspects) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " screen (" << c.screen.x
                                        << ", " << c.screen.y << ")");
        Harness h;
        InstallNullRenderer(h, c.width, c.height);
        Camera* cam = rt::MakeCamera(c.size, c.camera);
        Vector3 w = cam->ScreenToWorldPoint(Vector3(c.screen.x, c.screen.y, 0));
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_EQ(w.z, 0);  // the playfield depth asked for
        Vector3 s = cam->WorldToScreenPoint(Vector3(c.world.x, c.world.y, 0));
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, 10, 1e-5);  // in front of the camera
        // The cast keeps this from being an integer division, which would give 0 for 540 / 960.
        EXPECT_NEAR(cam->aspect(), float(c.width) / c.height, 1e-5);
    }
}

TEST(Camera, FollowsAResizedScreenAndPicksTheMainOne) {
    Harness h;
    auto* r = InstallNullRenderer(h, 540, 960);
    int resized = 0;
    auto token = Screen::onResize.Subscribe([&](int, int) { ++resized; });
    auto* other = GameObject::Create("Side")->AddComponent<Camera>();
    other->depth = -5;  // lower depth, but not tagged
    Camera* cam = rt::MakeCamera(5);
    EXPECT_EQ(Camera::main(), cam);  // the tagged camera wins
    // With the tagged camera inactive, the untagged one takes over despite its negative depth.
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    cam->gameObject()->SetActive(true);

    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(r->OutputSize(), (PixelSize{1080, 1920}));
    EXPECT_EQ(resized, 1);
    EXPECT_NEAR(cam->pixelsPerUnit(), 192, 1e-3);  // 1920 px / 10 units
    Vector3 w = cam->ScreenToWorldPoint(Vector3(0, 0, 0));
    // The aspect is unchanged, so the left edge stays put: 540 px / 192 = 2.8125 units.
    EXPECT_NEAR(w.x, -2.8125f, 1e-4);
    Screen::SetResolution(1080, 1920);  // same size: no event
    EXPECT_EQ(resized, 1);
    // The handler holds a reference to the local counter, so it must go before the test returns.
    Screen::onResize.Unsubscribe(token);
    Screen::SetResolution(540, 960);
}

TEST(Camera, DestroyedCameraIsNoLongerMain) {
    Harness h;
    InstallNullRenderer(h);
    Camera* cam = rt::MakeCamera(5);
    EXPECT_EQ(Camera::main(), cam);
    Destroy(cam->gameObject());
    h.Step();
    EXPECT_EQ(Camera::main(), nullptr);
}
