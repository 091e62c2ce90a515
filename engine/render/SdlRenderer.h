#pragma once
// The SDL2 backend: a resizable window (default 540x960 portrait) with the accelerated renderer
// where there is a GPU and the software renderer otherwise (no GPU device, or an OpenGL that
// rasterises on the processor), or an offscreen surface drawn by the software renderer
// (screenshots, pixel tests, --headless pictures): no display needed.
//
// Create() returns nullptr when no window can be made; the reason is logged and put in
// *error, so the program can tell the player to try --headless.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

struct PictureCover;

struct SdlRendererOptions {
    int width = 540;          // pixels
    int height = 960;         // pixels
    bool offscreen = false;   // draw into a surface with the software renderer; no window
    bool fullscreen = false;  // desktop fullscreen at start
    bool software = false;    // force the software renderer in a window too
    bool vsync = false;       // windows only; the loop paces itself anyway
    std::string title = "Brindle";
    std::string iconFile;  // the window's icon (PNG or SVG); "" = none, unreadable = logged
};

class SdlRenderer : public Renderer {
public:
    static std::unique_ptr<SdlRenderer> Create(const SdlRendererOptions& options = {},
                                               std::string* error = nullptr);
    ~SdlRenderer() override;

    const char* name() const override;
    bool drawsPixels() const override { return true; }
    bool BeginFrame(Color clear) override;
    void DrawQuad(const QuadDraw& q) override;
    void FillRect(const Rect& pixels, Color color) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void EndFrame() override;
    PixelImage ReadPixels() override;
    void SetKeepLastFrame(bool keep) override { keepLastFrame_ = keep; }
    PixelSize OutputSize() const override;
    bool SetOutputSize(int width, int height) override;
    bool SetFullscreen(bool on) override;
    bool isFullscreen() const override;

    // True when this machine has a GPU device an OpenGL driver can draw with (Linux: a DRM or
    // NVIDIA device node under `devDir` that we may open; elsewhere always). A window without
    // one uses the software renderer and never loads OpenGL.
    static bool GpuDevicePresent(const std::string& devDir = "/dev");

    bool offscreen() const { return options_.offscreen; }
    SDL_Window* window() const { return window_; }
    // Re-reads the drawing size after the window changed (the input system calls this on
    // SDL's size-changed event); true when it differs from before.
    bool RefreshOutputSize();

    // Each SDL renderer made gets a new generation; a texture's GPU copy belongs to one, and
    // is freed by hand only while that renderer is alive (SDL frees the rest with it).
    static bool IsLive(uint64_t generation);

protected:
    void ApplyClip(const std::optional<Rect>& pixels) override;

private:
    SdlRenderer() = default;
    bool MakeSurfaceRenderer(int width, int height);
    void SetWindowIcon(const std::string& file);
    SDL_Texture* GpuTexture(const Texture* t);
    SDL_Texture* WhiteTexture();
    static void SetBlend(SDL_Texture* tex, float alpha);
    void ClearIfPending();
    template <class R>
    void Fill(const R& rect, Color color);  // an SDL_Rect or SDL_FRect
    void DrawCovered(SDL_Texture* tex, const PictureCover& cover, const SDL_Rect& src,
                     const SDL_Rect& dst, bool fullAlpha);

    SdlRendererOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    uint64_t generation_ = 0;
    PixelSize size_;
    bool inFrame_ = false;
    bool keepLastFrame_ = false;
    bool videoInit_ = false;
    bool clipEmpty_ = false;     // a clip of zero area: draw nothing
    bool clearPending_ = false;  // the frame's clear, not drawn yet
    struct {
        uint8_t r, g, b, a;
    } clear_{0, 0, 0, 255};
    PixelImage lastFrame_;
    std::shared_ptr<Texture> white_;
    struct Run {
        int x0, x1, y0, y1;  // tiles, ends excluded
        uint8_t kind;
    };
    std::vector<Run> openRuns_, rowRuns_;  // DrawCovered's scratch, kept between frames
};

}  // namespace engine
