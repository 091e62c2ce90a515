#pragma once
// The screen: the drawing surface's size, resize events, fullscreen, and capture.
//
// Sizes are pixels of the renderer's output (540x960 by default; without any renderer the same
// default, so logic tests see a portrait phone). Capture() gives the pixels of the last
// finished frame — or of the current one when called at the end of the frame (an end-of-frame
// wait), after everything was drawn and before it is presented.
#include <string>

#include "engine/core/Event.h"
#include "engine/render/PixelImage.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    static inline Event<int, int> onResize;  // new width, height in pixels

    static bool fullScreen();
    static void SetFullScreen(bool on);                // desktop fullscreen toggle; raises onResize
    static void SetResolution(int width, int height);  // window size; raises onResize

    static PixelImage Capture();
    // Capture() saved as PNG or JPG by the file's extension; false (logged) when it fails.
    static bool CaptureScreenshot(const std::string& path);

    // ---- engine side ----
    // The renderer's output changed size (window resize): updates cameras' view of the screen,
    // re-rasterises cached SVG art and raises onResize when the size really changed.
    static void NotifyResized(int width, int height);
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;
};

}  // namespace engine
