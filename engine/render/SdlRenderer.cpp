#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>
#include <type_traits>

#if defined(__linux__)
#include <unistd.h>
#endif

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/SdlUtil.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

uint64_t g_nextGeneration = 1;
std::set<uint64_t>& LiveSet() {
    static auto* s = new std::set<uint64_t>();
    return *s;
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Marks (as the SDL texture's user data) a small picture whose every pixel is opaque; a large
// one carries its PictureCover instead.
const char OPAQUE_TAG = 0;

bool IsOpaque(SDL_Surface* s) {
    if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask) return s && !s->format->Amask;
    const Uint32 mask = s->format->Amask;
    const auto* row = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y, row += s->pitch) {
        const auto* px = reinterpret_cast<const Uint32*>(row);
        for (int x = 0; x < s->w; ++x)
            if ((px[x] & mask) != mask) return false;
    }
    return true;
}

// Pictures with fewer pixels than this are copied whole.
constexpr int COVER_MIN_PIXELS = 256 * 256;

}  // namespace

// A large picture cut into square tiles, each empty (every pixel see-through), opaque (none)
// or mixed. A copy at the picture's own pixel size skips the empty tiles and copies the opaque
// ones without blending: the stage's layers are mostly sky (opaque) or mostly nothing (a floor
// and posts drawn over the singers), so most of their pixels are copied or never touched.
struct PictureCover {
    static constexpr int TILE = 32;
    enum Kind : uint8_t { EMPTY, OPAQUE, MIXED };
    int cols = 0, rows = 0;
    bool opaque = true;  // every tile
    std::vector<uint8_t> tiles;
    uint8_t at(int col, int row) const { return tiles[size_t(row) * cols + col]; }

    // Null for a picture too small to be worth cutting or without 32-bit alpha.
    static std::unique_ptr<PictureCover> Of(SDL_Surface* s) {
        if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask ||
            int64_t(s->w) * s->h < COVER_MIN_PIXELS)
            return nullptr;
        auto c = std::make_unique<PictureCover>();
        c->cols = (s->w + TILE - 1) / TILE;
        c->rows = (s->h + TILE - 1) / TILE;
        // Per tile: any pixel seen (not fully see-through), any pixel not opaque.
        std::vector<uint8_t> seen(size_t(c->cols) * c->rows), clear(seen.size());
        const Uint32 mask = s->format->Amask;
        const auto* row = static_cast<const Uint8*>(s->pixels);
        for (int y = 0; y < s->h; ++y, row += s->pitch) {
            const auto* px = reinterpret_cast<const Uint32*>(row);
            const size_t base = size_t(y / TILE) * c->cols;
            for (int x = 0; x < s->w; ++x) {
                const Uint32 a = px[x] & mask;
                if (a) seen[base + x / TILE] = 1;
                if (a != mask) clear[base + x / TILE] = 1;
            }
        }
        c->tiles.resize(seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            c->tiles[i] = !seen[i] ? EMPTY : clear[i] ? MIXED : OPAQUE;
            c->opaque = c->opaque && c->tiles[i] == OPAQUE;
        }
        return c;
    }
};

namespace {

bool IsOpaqueTexture(SDL_Texture* tex) {
    void* data = SDL_GetTextureUserData(tex);
    if (data == &OPAQUE_TAG) return true;
    return data && static_cast<const PictureCover*>(data)->opaque;
}

const PictureCover* CoverOf(SDL_Texture* tex) {
    void* data = SDL_GetTextureUserData(tex);
    return data == &OPAQUE_TAG ? nullptr : static_cast<const PictureCover*>(data);
}

// True for an OpenGL renderer whose driver rasterises on the processor.
bool RasterisesOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
    const unsigned char* name = get ? get(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    const std::string_view n(reinterpret_cast<const char*>(name));
    for (std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (n.find(cpu) != std::string_view::npos) return true;
    return false;
}

// What SDL_RENDER_DRIVER or options ask for, or what this machine's graphics can do.
enum class WindowDrawing { Accelerated, ProbeAccelerated, Software };

}  // namespace

bool SdlRenderer::GpuDevicePresent(const std::string& devDir) {
#if defined(__linux__)
    // Every GPU driver a desktop OpenGL can use gives the user a device node: the kernel's DRM
    // nodes (/dev/dri/renderD*, card*) or NVIDIA's own (/dev/nvidia0). Without one that we may
    // open, Mesa can only rasterise on the processor.
    auto usable = [](const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; };
    for (int i = 0; i < 8; ++i)
        if (usable(devDir + "/dri/renderD" + std::to_string(128 + i)) ||
            usable(devDir + "/dri/card" + std::to_string(i)))
            return true;
    return usable(devDir + "/nvidia0");
#else
    (void)devDir;
    return true;
#endif
}

bool SdlRenderer::IsLive(uint64_t generation) {
    return generation != 0 && LiveSet().count(generation) > 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlRendererOptions& options,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SdlRenderer> {
        Log::Errorf("cannot open the renderer: {}", why);
        if (error) *error = why;
        return nullptr;
    };
    if (options.width <= 0 || options.height <= 0) return fail("the window size must be positive");
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->options_ = options;
    // Linear filtering for scaled pictures: sprites are rarely drawn at their raster size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    if (options.offscreen) {
        if (!r->MakeSurfaceRenderer(options.width, options.height))
            return fail(std::string("offscreen surface: ") + SDL_GetError());
        return r;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("no display (") + SDL_GetError() + ")");
    r->videoInit_ = true;
    // With no display SDL falls back to drivers that show nothing; unless someone asked for
    // one of them, a window there is no window at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    if (!std::getenv("SDL_VIDEODRIVER") && (d == "offscreen" || d == "dummy"))
        return fail("no display found (SDL video driver \"" + d + "\")");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!r->window_) return fail(std::string("cannot create a window (") + SDL_GetError() + ")");
    if (!options.iconFile.empty()) r->SetWindowIcon(options.iconFile);

    // An OpenGL that draws on the processor (no GPU: llvmpipe and the like) is slower than
    // SDL's own software renderer at every size (measured 12.6 against 27.8 frames a second at
    // 1080x1920 on two cores), and merely asking it costs ~60 MiB that are never given back
    // (Mesa keeps LLVM mapped after the library is unloaded). So the machine's GPU is looked
    // for first, without OpenGL; only where there is one does OpenGL get asked what it runs
    // on. SDL_RENDER_DRIVER set by the user still decides.
    const bool userDriver = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    const bool gpu = GpuDevicePresent();
    WindowDrawing drawing = WindowDrawing::ProbeAccelerated;
    if (options.software || (!userDriver && !gpu))
        drawing = WindowDrawing::Software;
    else if (userDriver)
        drawing = WindowDrawing::Accelerated;
    if (!gpu) {
        // SDL would otherwise show a software renderer's frames through an OpenGL texture
        // (itself drawn by llvmpipe here); the X server's shared memory does it for nothing.
        // Default priority: SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    if (drawing != WindowDrawing::Software) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, rflags);
        if (r->renderer_ && drawing == WindowDrawing::ProbeAccelerated &&
            RasterisesOnTheCpu(r->renderer_)) {
            Log::Info("the OpenGL renderer has no GPU behind it: using the software renderer");
            SDL_DestroyRenderer(r->renderer_);
            r->renderer_ = nullptr;
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        }
    } else if (!gpu && !options.software) {
        Log::Info("no GPU found: using the software renderer");
    }
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_)
        return fail(std::string("cannot create a renderer (") + SDL_GetError() + ")");
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->generation_ = g_nextGeneration++;
    LiveSet().insert(r->generation_);
    r->RefreshOutputSize();
    Log::Infof("renderer: {} {}x{}", r->name(), r->size_.width, r->size_.height);
    return r;
}

// The title bar and the task switcher show it; 64 px is what window managers ask for most.
void SdlRenderer::SetWindowIcon(const std::string& file) {
    constexpr int ICON_PIXELS = 64;
    std::string error = "cannot read the file";
    auto bytes = Files::ReadBytes(file);
    sdl::SurfacePtr icon;
    if (bytes) icon = sdl::Decode(*bytes, ICON_PIXELS, ICON_PIXELS, &error);
    if (!icon) {
        Log::Warningf("window icon {}: {}", file, error);
        return;
    }
    SDL_SetWindowIcon(window_, icon.get());
}

bool SdlRenderer::MakeSurfaceRenderer(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, sdl::SURFACE_FORMAT);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        SDL_FreeSurface(surface);
        return false;
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        LiveSet().erase(generation_);
    }
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    generation_ = g_nextGeneration++;
    LiveSet().insert(generation_);
    size_ = {width, height};
    lastFrame_ = {};
    return true;
}

SdlRenderer::~SdlRenderer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    LiveSet().erase(generation_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* SdlRenderer::name() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) return info.name;
    return "sdl";
}

bool SdlRenderer::RefreshOutputSize() {
    PixelSize before = size_;
    if (surface_) {
        size_ = {surface_->w, surface_->h};
    } else if (renderer_) {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) size_ = {w, h};
    }
    return !(before == size_);
}

PixelSize SdlRenderer::OutputSize() const {
    return size_;
}

bool SdlRenderer::SetOutputSize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (surface_) {
        if (size_.width == width && size_.height == height) return true;
        if (!MakeSurfaceRenderer(width, height)) {
            Log::Errorf("cannot resize the offscreen surface to {}x{}: {}", width, height,
                        SDL_GetError());
            return false;
        }
        return true;
    }
    if (!window_) return false;
    SDL_SetWindowSize(window_, width, height);
    RefreshOutputSize();
    return true;
}

bool SdlRenderer::SetFullscreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warningf("cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
        return false;
    }
    RefreshOutputSize();
    return true;
}

bool SdlRenderer::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlRenderer::BeginFrame(Color clear) {
    if (!renderer_) return false;
    ResetFrameState();
    clipEmpty_ = false;
    inFrame_ = true;
    // Cleared by the first thing drawn, unless that is an opaque picture over the whole screen.
    clear_ = {Byte(clear.r), Byte(clear.g), Byte(clear.b), 255};
    clearPending_ = true;
    return true;
}

void SdlRenderer::ClearIfPending() {
    if (!clearPending_) return;
    clearPending_ = false;
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderer::GpuTexture(const Texture* t) {
    if (!t) {
        if (!white_) white_ = Texture::White();
        t = white_.get();
    }
    if (SDL_Texture* g = t->gpuTexture(generation_)) return g;
    SDL_Surface* pixels = t->surface();
    if (!pixels) return nullptr;
    const int64_t bytes = int64_t(pixels->w) * pixels->h * 4;
    SDL_Texture* g = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!g) {
        Log::Errorf("cannot upload picture {}: {}", t->path().empty() ? "(memory)" : t->path(),
                    SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(g, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(g, SDL_ScaleModeLinear);
    // The tile map lives exactly as long as this copy: the picture holds it with the copy.
    std::shared_ptr<const PictureCover> cover = PictureCover::Of(pixels);
    if (cover)
        SDL_SetTextureUserData(g, const_cast<PictureCover*>(cover.get()));
    else if (IsOpaque(pixels))
        SDL_SetTextureUserData(g, const_cast<char*>(&OPAQUE_TAG));
    t->SetGpuTexture(generation_, g, bytes, std::move(cover));
    return g;
}

void SdlRenderer::SetBlend(SDL_Texture* tex, float alpha) {
    // A picture without a see-through pixel, drawn at full strength, is copied rather than
    // blended: the software renderer then stretches it straight onto the frame, where a blend
    // first stretches it into a frame-sized scratch picture and then blends that.
    const bool copy = alpha >= 1.0f && IsOpaqueTexture(tex);
    SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawQuad(const QuadDraw& q) {
    ++stats_.quads;
    if (!renderer_ || clipEmpty_ || q.color.a <= 0.0f) return;
    float w = std::fabs(q.size.x), h = std::fabs(q.size.y);
    if (w <= 0 || h <= 0) return;
    if (const Texture* pic = q.texture;
        pic && pic->width() > 0 && pic->height() > 0 && q.uv.width > 0 && q.uv.height > 0)
        pic->NoteDrawScale(std::max(w / (q.uv.width * static_cast<float>(pic->width())),
                                    h / (q.uv.height * static_cast<float>(pic->height()))));
    SDL_Texture* tex = GpuTexture(q.texture);
    if (!tex) return;
    const Texture* t = q.texture ? q.texture : white_.get();
    int pw = t->pixelWidth(), ph = t->pixelHeight();
    SDL_Rect src{static_cast<int>(std::lround(q.uv.x * pw)),
                 static_cast<int>(std::lround(q.uv.y * ph)),
                 static_cast<int>(std::lround(q.uv.width * pw)),
                 static_cast<int>(std::lround(q.uv.height * ph))};
    if (src.w <= 0 || src.h <= 0) return;
    SDL_FRect dst{q.position.x - q.pivot.x * w, q.position.y - q.pivot.y * h, w, h};
    // Upright copies land on whole pixels from their rounded edges, so quads that share an edge
    // (the nine pieces of a sliced panel, tiled strips) meet without a seam or an overlap.
    SDL_Rect snapped{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)), 0,
                     0};
    snapped.w = static_cast<int>(std::lround(dst.x + dst.w)) - snapped.x;
    snapped.h = static_cast<int>(std::lround(dst.y + dst.h)) - snapped.y;
    // A whole picture drawn at its own pixel size is copied pixel for pixel (rounding the edges
    // alone may make it a pixel wider or narrower, and so a stretch).
    if (q.uv.x == 0 && q.uv.y == 0 && q.uv.width == 1 && q.uv.height == 1 &&
        std::fabs(w - float(src.w)) < 1 && std::fabs(h - float(src.h)) < 1) {
        snapped.w = src.w;
        snapped.h = src.h;
    }
    SDL_SetTextureColorMod(tex, Byte(q.color.r), Byte(q.color.g), Byte(q.color.b));
    SDL_SetTextureAlphaMod(tex, Byte(q.color.a));
    SetBlend(tex, q.color.a);
    // A negative size mirrors, like a flip.
    bool fx = q.flipX != (q.size.x < 0), fy = q.flipY != (q.size.y < 0);
    if (q.rotation == 0) {
        if (snapped.w <= 0 || snapped.h <= 0) return;
        stats_.pixels += int64_t(snapped.w) * snapped.h;
        const PictureCover* cover = CoverOf(tex);
        const bool covered = fx == fy && !fx && cover && snapped.w == src.w && snapped.h == src.h;
        if (!covered) ClearIfPending();
        if (!q.texture) {
            // A solid quad is a fill: the stretched white picture gives the same pixels.
            Fill(snapped, q.color);
            return;
        }
        int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
        if (covered)
            DrawCovered(tex, *cover, src, snapped, q.color.a >= 1.0f);
        else if (flip == 0)
            SDL_RenderCopy(renderer_, tex, &src, &snapped);
        else
            SDL_RenderCopyEx(renderer_, tex, &src, &snapped, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        return;
    }
    // Turned quads go as two textured triangles: the software renderer draws those directly,
    // where a rotated copy would first make a rotated picture of the whole source.
    float u0 = float(src.x) / pw, v0 = float(src.y) / ph;
    float u1 = float(src.x + src.w) / pw, v1 = float(src.y + src.h) / ph;
    if (fx) std::swap(u0, u1);
    if (fy) std::swap(v0, v1);
    // Counter-clockwise on screen, where y points down.
    float rad = q.rotation * 3.14159265358979f / 180.0f;
    float c = std::cos(rad), sn = std::sin(rad);
    SDL_Color col{Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
    SDL_Vertex v[4];
    const float corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        float lx = (corner[i][0] - q.pivot.x) * w, ly = (corner[i][1] - q.pivot.y) * h;
        v[i].position = {q.position.x + lx * c + ly * sn, q.position.y - lx * sn + ly * c};
        v[i].color = col;
        v[i].tex_coord = {corner[i][0] ? u1 : u0, corner[i][1] ? v1 : v0};
    }
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SetBlend(tex, 0);  // vertex colours may fade it
    static const int INDICES[6] = {0, 1, 2, 0, 2, 3};
    ClearIfPending();
    SDL_RenderGeometry(renderer_, tex, v, 4, INDICES, 6);
}

void SdlRenderer::DrawCovered(SDL_Texture* tex, const PictureCover& cover, const SDL_Rect& src,
                              const SDL_Rect& dst, bool fullAlpha) {
    // What of `dst` can show: the screen within the clip.
    int vx0 = std::max(dst.x, 0), vy0 = std::max(dst.y, 0);
    int vx1 = std::min(dst.x + dst.w, size_.width), vy1 = std::min(dst.y + dst.h, size_.height);
    if (const auto clip = clipRect()) {
        vx0 = std::max(vx0, static_cast<int>(std::floor(clip->x)));
        vy0 = std::max(vy0, static_cast<int>(std::floor(clip->y)));
        vx1 = std::min(vx1, static_cast<int>(std::ceil(clip->xMax())));
        vy1 = std::min(vy1, static_cast<int>(std::ceil(clip->yMax())));
    }
    if (vx1 <= vx0 || vy1 <= vy0) {
        ClearIfPending();
        return;
    }
    // The same in the picture's pixels, and the tiles it touches.
    const int sx0 = src.x + vx0 - dst.x, sy0 = src.y + vy0 - dst.y;
    const int sx1 = src.x + vx1 - dst.x, sy1 = src.y + vy1 - dst.y;
    constexpr int T = PictureCover::TILE;
    const int tx0 = std::max(0, sx0 / T), ty0 = std::max(0, sy0 / T);
    const int tx1 = std::min(cover.cols, (sx1 + T - 1) / T);
    const int ty1 = std::min(cover.rows, (sy1 + T - 1) / T);
    if (clearPending_) {
        // Opaque over every pixel of the screen: nothing of the clear would show.
        bool hides = fullAlpha && vx0 == 0 && vy0 == 0 && vx1 == size_.width && vy1 == size_.height;
        for (int ty = ty0; hides && ty < ty1; ++ty)
            for (int tx = tx0; hides && tx < tx1; ++tx)
                hides = cover.at(tx, ty) == PictureCover::OPAQUE;
        if (hides)
            clearPending_ = false;
        else
            ClearIfPending();
    }
    auto copy = [&](const Run& r) {
        SDL_Rect s{std::max(sx0, r.x0 * T), std::max(sy0, r.y0 * T), 0, 0};
        s.w = std::min(sx1, r.x1 * T) - s.x;
        s.h = std::min(sy1, r.y1 * T) - s.y;
        if (s.w <= 0 || s.h <= 0) return;
        SDL_Rect d{dst.x + s.x - src.x, dst.y + s.y - src.y, s.w, s.h};
        SDL_SetTextureBlendMode(
            tex, r.kind == PictureCover::OPAQUE ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, tex, &s, &d);
    };
    // Tiles of a kind side by side make one run of a row; a run just like the one below it in
    // the row above makes it taller. Faded, an opaque tile blends like any other.
    openRuns_.clear();
    for (int ty = ty0; ty < ty1; ++ty) {
        rowRuns_.clear();
        for (int tx = tx0; tx < tx1; ++tx) {
            uint8_t kind = cover.at(tx, ty);
            if (kind == PictureCover::EMPTY) continue;
            if (!fullAlpha) kind = PictureCover::MIXED;
            if (!rowRuns_.empty() && rowRuns_.back().x1 == tx && rowRuns_.back().kind == kind)
                ++rowRuns_.back().x1;
            else
                rowRuns_.push_back({tx, tx + 1, ty, ty + 1, kind});
        }
        for (Run& r : rowRuns_) {
            auto above = std::find_if(openRuns_.begin(), openRuns_.end(), [&](const Run& o) {
                return o.y1 == ty && o.x0 == r.x0 && o.x1 == r.x1 && o.kind == r.kind;
            });
            if (above == openRuns_.end()) continue;
            above->y1 = ty + 1;
            r.kind = PictureCover::EMPTY;  // taken up
        }
        auto ended = std::stable_partition(openRuns_.begin(), openRuns_.end(),
                                           [&](const Run& o) { return o.y1 == ty + 1; });
        std::for_each(ended, openRuns_.end(), copy);
        openRuns_.erase(ended, openRuns_.end());
        for (const Run& r : rowRuns_)
            if (r.kind != PictureCover::EMPTY) openRuns_.push_back(r);
    }
    std::for_each(openRuns_.begin(), openRuns_.end(), copy);
}

void SdlRenderer::FillRect(const Rect& pixels, Color color) {
    ++stats_.rects;
    if (!renderer_ || clipEmpty_ || color.a <= 0.0f) return;
    stats_.pixels += int64_t(pixels.width * pixels.height);
    SDL_FRect r{pixels.x, pixels.y, pixels.width, pixels.height};
    ClearIfPending();
    Fill(r, color);
}

template <class R>
void SdlRenderer::Fill(const R& r, Color color) {
    // An opaque fill is a plain fill (the software renderer's blended fill weighs every pixel).
    const bool opaque = color.a >= 1.0f;
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if constexpr (std::is_same_v<R, SDL_FRect>)
        SDL_RenderFillRectF(renderer_, &r);
    else
        SDL_RenderFillRect(renderer_, &r);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    stats_.triangles += static_cast<int>(indices.size() / 3);
    if (!renderer_ || clipEmpty_ || vertices.empty() || indices.size() < 3) return;
    if (texture) texture->NoteDrawScale(std::numeric_limits<float>::infinity());
    SDL_Texture* tex = GpuTexture(texture);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SetBlend(tex, 0);
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& s = vertices[i];
        v[i].position = {s.position.x, s.position.y};
        v[i].color = {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
        v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    std::vector<int> idx;
    idx.reserve(indices.size() - indices.size() % 3);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        bool ok = true;
        for (size_t k = 0; k < 3; ++k)
            ok = ok && indices[i + k] >= 0 && static_cast<size_t>(indices[i + k]) < v.size();
        if (!ok) continue;  // a bad index drops its triangle, never reads past the vertices
        idx.insert(idx.end(), indices.begin() + i, indices.begin() + i + 3);
    }
    if (idx.empty()) return;
    ClearIfPending();
    SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void SdlRenderer::ApplyClip(const std::optional<Rect>& pixels) {
    if (!renderer_) return;
    clipEmpty_ = false;
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(pixels->x)), y0 = static_cast<int>(std::floor(pixels->y));
    int x1 = static_cast<int>(std::ceil(pixels->xMax()));
    int y1 = static_cast<int>(std::ceil(pixels->yMax()));
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true;  // SDL would read a zero-sized clip as "no clip"
        return;
    }
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::EndFrame() {
    if (!renderer_) return;
    if (keepLastFrame_ && !surface_ && inFrame_) {
        lastFrame_ = ReadPixels();
    }
    if (inFrame_) ClearIfPending();  // nothing was drawn
    inFrame_ = false;
    SDL_RenderPresent(renderer_);
}

PixelImage SdlRenderer::ReadPixels() {
    if (!renderer_) return {};
    // A window's back buffer is not kept after presenting (accelerated renderers): between
    // frames give the copy kept at the end of the last one.
    if (!surface_ && !inFrame_ && !lastFrame_.empty()) return lastFrame_;
    if (!surface_ && !inFrame_) keepLastFrame_ = true;  // exact from the next frame on
    if (inFrame_) ClearIfPending();
    PixelImage img(size_.width, size_.height);
    if (img.empty()) return {};
    SDL_Rect all{0, 0, size_.width, size_.height};
    if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, img.rgba.data(),
                             size_.width * 4) != 0) {
        Log::Errorf("cannot read the frame's pixels: {}", SDL_GetError());
        return {};
    }
    return img;
}

}  // namespace engine
