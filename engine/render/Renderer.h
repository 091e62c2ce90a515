#pragma once
// The renderer interface. Everything is drawn in screen pixels: origin at the top-left corner
// of the window, x to the right, y DOWN (as SDL and touch positions count). The world pass
// (RenderSystem) converts world units through the camera; the UI draws canvases directly.
//
//   r.BeginFrame(background);
//   r.DrawQuad({.texture = tex, .position = {270, 480}, .size = {100, 100}, .rotation = 30});
//   r.FillRect({0, 0, 540, 40}, Color::Black());
//   r.PushClipRect(maskRect); ... r.PopClipRect();
//   r.EndFrame();                   // presents
//   PixelImage shot = r.ReadPixels();
//
// Backends: SdlRenderer (window or offscreen surface) and NullRenderer (draws nothing).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"

namespace engine {

class Texture;

struct QuadDraw {
    const Texture* texture = nullptr;  // nullptr: a solid quad in `color`
    Rect uv{0, 0, 1, 1};               // 0–1 region of the texture, origin top-left
    Vector2 position;                  // screen pixels where the pivot lands
    Vector2 size;                      // screen pixels (before rotation)
    Vector2 pivot{0.5f, 0.5f};         // 0–1 of the quad, (0, 0) = its top-left corner
    float rotation = 0;                // degrees about the pivot, counter-clockwise on screen
    Color color = Color::White();      // multiplies the texture; alpha fades
    bool flipX = false;                // mirror the picture inside the quad
    bool flipY = false;
};

struct Vertex {
    Vector2 position;  // screen pixels
    Color color = Color::White();
    Vector2 uv;  // 0–1, origin top-left
};

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Per-frame counts (reset by BeginFrame): what benchmarks and tests look at.
struct RenderStats {
    int quads = 0;
    int rects = 0;
    int triangles = 0;
    int64_t pixels = 0;  // screen pixels the quads and rectangles covered (overdraw counts)
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* name() const = 0;  // "null", "software", "opengl", ...
    virtual bool drawsPixels() const = 0;  // false for the NullRenderer

    // Starts a frame cleared to `clear`. False when the frame cannot be drawn (the caller
    // skips drawing but still calls EndFrame).
    virtual bool BeginFrame(Color clear) = 0;
    virtual void DrawQuad(const QuadDraw& q) = 0;
    virtual void FillRect(const Rect& pixels, Color color) = 0;
    // Triangles (radial fills, custom shapes): indices into `vertices`, three per triangle.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Presents the frame. The finished frame stays readable through ReadPixels.
    virtual void EndFrame() = 0;

    // Pixels of the frame being drawn (after BeginFrame) or of the last finished one.
    virtual PixelImage ReadPixels() = 0;
    // Keep a copy of each finished frame so ReadPixels is exact after presenting even where
    // the back buffer is not kept (accelerated windows). Offscreen renderers always can.
    virtual void SetKeepLastFrame(bool keep) {}

    virtual PixelSize OutputSize() const = 0;               // pixels of the drawing surface
    virtual bool SetOutputSize(int width, int height) = 0;  // the window size; false if refused
    virtual bool SetFullscreen(bool on) { return false; }
    virtual bool isFullscreen() const { return false; }

    // Clipping (UI masks), in screen pixels. Push intersects with the current clip.
    void SetClipRect(const Rect& pixels);
    void ClearClipRect();
    void PushClipRect(const Rect& pixels);
    void PopClipRect();
    std::optional<Rect> clipRect() const;

    const RenderStats& stats() const { return stats_; }

protected:
    // The backend applies the clip; nullopt clears it.
    virtual void ApplyClip(const std::optional<Rect>& pixels) = 0;
    void ResetFrameState();  // backends call this from BeginFrame
    RenderStats stats_;

private:
    std::vector<Rect> clipStack_;
};

}  // namespace engine
