#pragma once
// Textures: decoded pictures, shared between sprites and cached by path and size.
//
//   auto tex = Texture::Load("art/note");          // resource name (tries .png, .svg, ...) or path
//   auto hi  = Texture::Load("art/note.svg", 512, 512);   // an SVG rasterised at 512x512 pixels
//   auto web = Texture::FromBytes(bytes, "banner.png");   // what the HTTP client downloaded
//
// A texture keeps its decoded surface in memory, so it exists without any window (the
// NullRenderer, logic tests) and can be asked its size. The GPU copy is made lazily, the first
// time a real renderer draws it, and remade when the renderer changes.
//
// Sizes: width()/height() are the texture's *logical* pixels — the picture's own size (an SVG's
// width/height in user units). Sprites measure rectangles, pivots and pixels-per-unit in these.
// pixelWidth()/pixelHeight() are the rasterised pixels, which for an SVG loaded without an
// explicit size follow the screen: it is rasterised at logical size x svgScale(), where
// svgScale() = min(screen width / 540, screen height / 960) (the reference portrait screen), so
// art stays crisp on any window; when the window is resized, cached SVG textures are
// rasterised again in place (same logical size, new pixels) once the scale has grown past 115%
// or shrunk below 60% of the one they were made at, so dragging a window edge does not
// rasterise the art again on every frame.
//
// Drawn size. An SVG that follows the screen is rasterised only as finely as it is drawn: Load
// checks it (at the smallest size) and measures it, and its first draw rasterises it at the
// smallest of the screen scale x {1/4, 1/(2√2), 1/2, 1/√2, 1} that is not enlarged on screen;
// a later, larger draw makes it finer (never coarser), at most at the screen's scale. Until it
// is drawn, pixelWidth()/ReadPixels() give the screen's scale. A picture drawn at one scale
// STEADY_DRAWS times in a row (the stage's layers, still pictures) is then made at exactly that
// scale, up to a quarter above the screen's, so the renderer copies it pixel for pixel instead
// of stretching it every frame; made coarser so only after ten times as many.
//
// Memory. A picture loaded from a file keeps its decoded pixels only until a renderer has its
// own copy: then they are dropped, and decoded again from the file if they are needed once
// more (another renderer, ReadPixels, a new raster scale). Such a picture that is not drawn for
// IDLE_SECONDS (the opening's pictures, a closed panel) gives back its renderer's copy as well,
// and is made again from the file when it is next drawn. Pictures made from bytes or
// pixels keep theirs. SurfaceBytes() and GpuBytes() count what all live textures hold.
//
// Failures (missing or corrupt file) are logged as errors naming the path. Load and FromBytes
// then return nullptr; Sprite::Load turns that into the magenta placeholder.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"

struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
public:
    // Cached by (resolved path, raster size). rasterWidth/Height > 0 force that raster size
    // (SVG: rasterised at it; PNG/JPG: ignored for decoding, part of the key only).
    static TexturePtr Load(std::string_view nameOrPath, int rasterWidth = 0, int rasterHeight = 0);
    // Decodes PNG, JPG or SVG bytes (not cached; an SVG is rasterised at the svgScale() of
    // the moment and not again on resize). `label` names it in the log.
    static TexturePtr FromBytes(std::span<const uint8_t> bytes, std::string_view label = "bytes");
    static TexturePtr FromPixels(const PixelImage& image);
    // Just `rect` (logical pixels, clipped to the picture) of a picture that follows the screen
    // (an SVG file loaded without a raster size), as a texture of its own: rasterised alone, at
    // the size it is drawn, on its first draw (see "Drawn size"), so a sheet of poses holds
    // only the poses shown, each no larger than it is shown. When an element directly inside
    // the SVG's root has the id `part`, only that element is drawn in it (and only its shapes
    // cost time). Cached by picture, rect and part. nullptr for any other picture (PNG, fixed
    // raster size, from bytes) or an empty rect: those are drawn as a part of the whole.
    static TexturePtr Region(const TexturePtr& picture, Rect rect, std::string_view part = {});
    static TexturePtr Placeholder();  // 64x64 magenta: what a missing picture shows
    static TexturePtr White();        // 4x4 white: solid quads and tinted fills

    int width() const { return width_; }    // logical pixels
    int height() const { return height_; }  // logical pixels
    int pixelWidth() const;                 // rasterised pixels
    int pixelHeight() const;
    const std::string& path() const { return path_; }  // "" for textures made from bytes/pixels
    bool isVector() const { return vector_; }
    bool isPlaceholder() const { return placeholder_; }
    PixelImage ReadPixels() const;  // the decoded pixels (rasterised size)

    // Raster scale of auto-sized SVGs (see above) and the cache.
    static float svgScale();
    static void SetSvgScale(float scale);  // the render system calls this on resize; clamped
    static size_t CacheSize();
    static void ClearCache();  // drops cache entries; textures in use stay alive
    // Bytes of decoded pixels held by live textures, and of their renderers' copies.
    static int64_t SurfaceBytes();
    static int64_t GpuBytes();
    static int LiveCount();  // live textures
    // The cached pictures holding pixels (decoded or the renderer's copy), the most pixels
    // first: "path WxH", a part of a picture "path [x,y wxh] WxH" (the debug console's
    // "mem textures").
    static std::vector<std::string> LargestCached(size_t count);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // ---- backend side (SdlRenderer) ----
    // The decoded pixels, decoded again from the file when they were dropped; null on failure.
    SDL_Surface* surface() const;
    SDL_Texture* gpuTexture(uint64_t rendererGeneration) const;
    // `bytes`: what the renderer's copy holds. A picture from a file drops its pixels then.
    // `data`: what the renderer keeps about that copy, held exactly as long as the copy.
    void SetGpuTexture(uint64_t rendererGeneration, SDL_Texture* t, int64_t bytes = 0,
                       std::shared_ptr<const void> data = {}) const;
    uint64_t version() const { return version_; }  // bumps when the surface is replaced
    // The renderer draws this picture at `screenPerLogical` screen pixels per logical pixel
    // (infinity: at an unknown size, so at the screen's scale); see "Drawn size".
    void NoteDrawScale(float screenPerLogical) const;

    struct Private;  // construction helpers (Texture.cpp)

private:
    Texture();
    friend struct Private;
    void SetSurface(SDL_Surface* s) const;  // takes it; frees and uncounts the old one
    bool followsDraws() const;  // an SVG file rasterised at the screen's (and the draws') size
    void Replan() const;        // drops the pixels; the next use rasterises at the new size
    static void DropIdle(const Texture* drawing);  // see "Memory"
    static constexpr float DRAW_LEVELS[] = {0.25f, 0.35355339f, 0.5f, 0.70710678f, 1.0f};
    static constexpr int STEADY_DRAWS = 30;
    static constexpr float MAX_EXACT_LEVEL = 1.25f;
    static constexpr double IDLE_SECONDS = 10;
    static constexpr uint64_t SWEEP_FRAMES = 60;
    mutable double lastDraw_ = 0;  // Time::unscaledTime of its last draw
    mutable SDL_Surface* surface_ = nullptr;
    mutable int rasterW_ = 0, rasterH_ = 0;  // of the pixels, held or not
    mutable SDL_Texture* gpu_ = nullptr;
    mutable int64_t gpuBytes_ = 0;
    mutable std::shared_ptr<const void> gpuData_;  // the renderer's, about gpu_
    mutable uint64_t gpuGeneration_ = 0;
    mutable uint64_t gpuVersion_ = 0;
    mutable uint64_t version_ = 1;
    int width_ = 0, height_ = 0;
    int fixedRasterW_ = 0, fixedRasterH_ = 0;
    float rasterScale_ = 1;          // the svgScale() it was rasterised at
    mutable float level_ = 1;        // of that scale, by the size it is drawn at
    mutable bool drawn_ = false;     // a renderer has told the size it draws it at
    mutable float steadyScale_ = 0;  // the scale of the last draws (relative to the screen's)
    mutable int steadyDraws_ = 0;    // how many draws in a row were at it
    std::string path_;
    Rect region_;       // of the file's picture (logical pixels); empty: all of it
    std::string part_;  // the id of the element the region shows alone; "": all in it
    bool vector_ = false;
    bool placeholder_ = false;
};

}  // namespace engine
