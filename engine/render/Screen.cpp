/*
 * Answers questions about the screen by asking the current renderer, with default sizes when there
 * is none. Size changes made here go through NotifyResized, which rescales SVG art and raises
 * onResize; it is passed the renderer's reported size, not the requested one.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
int g_knownW = Screen::DEFAULT_WIDTH, g_knownH = Screen::DEFAULT_HEIGHT;
}

int Screen::width() {
    // At least 1, so that aspect() cannot divide by zero.
    if (auto* r = RenderSystem::CurrentRenderer()) return std::max(1, r->OutputSize().width);
    return DEFAULT_WIDTH;
}

int Screen::height() {
    if (auto* r = RenderSystem::CurrentRenderer()) return std::max(1, r->OutputSize().height);
    return DEFAULT_HEIGHT;
}

bool Screen::fullScreen() {
    auto* r = RenderSystem::CurrentRenderer();
    return r && r->isFullscreen();
}

void Screen::SetFullScreen(bool on) {
    auto* r = RenderSystem::CurrentRenderer();
    if (!r || !r->SetFullscreen(on)) return;
    NotifyResized(r->OutputSize().width, r->OutputSize().height);
}

void Screen::SetResolution(int w, int h) {
    auto* r = RenderSystem::CurrentRenderer();
    if (!r || !r->SetOutputSize(w, h)) {
        Log::Warningf("cannot set the screen to {}x{}", w, h);
        return;
    }
    NotifyResized(r->OutputSize().width, r->OutputSize().height);
}

PixelImage Screen::Capture() {
    auto* r = RenderSystem::CurrentRenderer();
    if (!r) {
        Log::Error("screen capture: no renderer");
        return {};
    }
    return r->ReadPixels();
}

bool Screen::CaptureScreenshot(const std::string& path) {
    PixelImage img = Capture();
    if (img.empty()) {
        Log::Errorf("screen capture to {} failed: no picture", path);
        return false;
    }
    return img.Save(path);
}

void Screen::NotifyResized(int w, int h) {
    if (w <= 0 || h <= 0) return;
    // The smaller ratio wins: 1080 x 1440 gives min(2, 1.5) = 1.5. This runs even when the size is
    // unchanged.
    Texture::SetSvgScale(
        std::min(static_cast<float>(w) / DEFAULT_WIDTH, static_cast<float>(h) / DEFAULT_HEIGHT));
    // Repeated reports of one size raise onResize once.
    if (w == g_knownW && h == g_knownH) return;
    g_knownW = w;
    g_knownH = h;
    onResize.Raise(w, h);
}

}  // namespace engine
