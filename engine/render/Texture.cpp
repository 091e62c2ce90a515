#include "engine/render/Texture.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlUtil.h"

namespace engine {

namespace {

struct CacheState {
    std::map<std::string, TexturePtr> byKey;  // "path|w|h"
    float svgScale = 1;
    TexturePtr placeholder, white;
};

CacheState& Cache() {
    static CacheState* c = new CacheState();  // outlives static destructors of users
    return *c;
}

std::atomic<int64_t> g_surfaceBytes{0}, g_gpuBytes{0};
uint64_t g_sweptFrame = 0;  // the frame of the last look for pictures not drawn for long
std::atomic<int> g_live{0};

// Pixels along one side of a picture `logical` pixels long, rasterised at `scale`.
int RasterSide(float logical, float scale) {
    return std::max(1, static_cast<int>(std::lround(logical * scale)));
}

int64_t BytesOf(const SDL_Surface* s) {
    return s ? int64_t(s->h) * s->pitch : 0;
}

std::string Key(const std::string& path, int w, int h) {
    return path + "|" + std::to_string(w) + "|" + std::to_string(h);
}

}  // namespace

// Resolves a resource name or file path to a file: the path itself when it is a file, else the
// resource of that name (with .png/.svg/... or .jpg added).
std::optional<std::string> ResolvePicturePath(std::string_view nameOrPath) {
    std::string s(nameOrPath);
    if (s.empty()) return std::nullopt;
    if (Files::IsFile(s)) return s;
    if (s.front() == '/' || s.front() == '.') return std::nullopt;
    if (auto p = Resources::PathOf(s)) return p;
    if (auto p = Resources::PathOf(s + ".jpg")) return p;
    return std::nullopt;
}

struct Texture::Private {
    static TexturePtr Make(sdl::SurfacePtr surface, int logicalW, int logicalH) {
        TexturePtr t(new Texture());
        t->SetSurface(surface.release());
        t->width_ = logicalW;
        t->height_ = logicalH;
        return t;
    }

    // Decodes a file at the raster size it needs. Returns false and sets *error on failure.
    // `again`: the same pixels as before, dropped after the upload (the renderer's copy stays
    // good); otherwise new pixels, which renderers upload anew.
    static bool DecodeFile(Texture& t, std::string* error, bool again = false) {
        auto bytes = Files::ReadBytes(t.path_);
        if (!bytes) {
            *error = "cannot read the file";
            return false;
        }
        t.vector_ = sdl::LooksLikeSvg(*bytes);
        sdl::SurfacePtr s;
        if (t.vector_ && t.region_.width > 0) {
            // A part of the picture: its own document, rasterised at the part's size.
            const Rect& r = t.region_;
            std::string part = sdl::SvgRegion(*bytes, r.x, r.y, r.width, r.height, t.part_);
            if (part.empty()) {
                *error = "cannot read the picture's size";
                return false;
            }
            if (!again) t.rasterScale_ = Cache().svgScale;
            const float k = t.rasterScale_ * t.level_;
            const int rw = RasterSide(float(t.width_), k), rh = RasterSide(float(t.height_), k);
            s = sdl::Decode({reinterpret_cast<const uint8_t*>(part.data()), part.size()}, rw, rh,
                            error);
        } else if (t.vector_) {
            // The natural size is the texture's logical size: read from the text when the
            // picture declares it, else by rasterising once at that size.
            int nw = 0, nh = 0;
            sdl::SurfacePtr natural;
            if (!sdl::SvgNaturalSize(*bytes, &nw, &nh)) {
                natural = sdl::Decode(*bytes, 0, 0, error);
                if (!natural) return false;
                nw = natural->w;
                nh = natural->h;
            }
            int rw = t.fixedRasterW_, rh = t.fixedRasterH_;
            if (rw <= 0 || rh <= 0) {
                // The same pixels again come at the scale they were made at.
                if (!again) t.rasterScale_ = Cache().svgScale;
                const float k = t.rasterScale_ * t.level_;
                rw = RasterSide(float(nw), k);
                rh = RasterSide(float(nh), k);
            }
            if (natural && rw == natural->w && rh == natural->h) {
                s = std::move(natural);
            } else {
                s = sdl::Decode(*bytes, rw, rh, error);
            }
            if (s) {
                t.width_ = nw;
                t.height_ = nh;
            }
        } else {
            s = sdl::Decode(*bytes, 0, 0, error);
            if (s) {
                t.width_ = s->w;
                t.height_ = s->h;
            }
        }
        if (!s) return false;
        t.SetSurface(s.release());
        if (!again) ++t.version_;
        return true;
    }
};

TexturePtr sdl::MakeTexture(SurfacePtr surface) {
    if (!surface) return nullptr;
    int w = surface->w, h = surface->h;
    return Texture::Private::Make(std::move(surface), w, h);
}

TexturePtr Texture::Load(std::string_view nameOrPath, int rasterWidth, int rasterHeight) {
    auto path = ResolvePicturePath(nameOrPath);
    if (!path) {
        Log::Errorf("picture not found: {}", nameOrPath);
        return nullptr;
    }
    if (rasterWidth <= 0 || rasterHeight <= 0) rasterWidth = rasterHeight = 0;
    auto& cache = Cache();
    std::string key = Key(*path, rasterWidth, rasterHeight);
    if (auto it = cache.byKey.find(key); it != cache.byKey.end()) return it->second;

    TexturePtr t(new Texture());
    t->path_ = *path;
    t->fixedRasterW_ = rasterWidth;
    t->fixedRasterH_ = rasterHeight;
    // A picture that follows the screen is made at the size it is drawn at, on its first draw:
    // here it is only checked (rasterised at the smallest size) and measured.
    const bool sized = t->fixedRasterW_ <= 0;
    if (sized) t->level_ = DRAW_LEVELS[0];
    std::string error;
    if (!Private::DecodeFile(*t, &error)) {
        Log::Errorf("cannot load picture {}: {}", *path, error);
        return nullptr;
    }
    if (sized && t->vector_) {
        t->level_ = 1;
        t->Replan();
    } else {
        t->level_ = 1;
    }
    cache.byKey[key] = t;
    return t;
}

TexturePtr Texture::Region(const TexturePtr& picture, Rect rect, std::string_view part) {
    if (!picture || !picture->followsDraws() || picture->region_.width > 0) return nullptr;
    const float w = static_cast<float>(picture->width_), h = static_cast<float>(picture->height_);
    const float x0 = std::clamp(std::round(rect.x), 0.0f, w);
    const float y0 = std::clamp(std::round(rect.y), 0.0f, h);
    const float x1 = std::clamp(std::round(rect.xMax()), 0.0f, w);
    const float y1 = std::clamp(std::round(rect.yMax()), 0.0f, h);
    if (x1 - x0 < 1 || y1 - y0 < 1) return nullptr;
    auto& cache = Cache();
    const std::string key = Key(picture->path_, 0, 0) + "|" + std::to_string(int(x0)) + "," +
                            std::to_string(int(y0)) + "," + std::to_string(int(x1 - x0)) + "," +
                            std::to_string(int(y1 - y0)) + "|" + std::string(part);
    if (auto it = cache.byKey.find(key); it != cache.byKey.end()) return it->second;
    TexturePtr t(new Texture());
    t->path_ = picture->path_;
    t->vector_ = true;
    t->region_ = {x0, y0, x1 - x0, y1 - y0};
    t->part_ = part;
    t->width_ = static_cast<int>(x1 - x0);
    t->height_ = static_cast<int>(y1 - y0);
    // The picture was read and checked when it was loaded: this part is rasterised when drawn.
    t->rasterScale_ = cache.svgScale;
    t->level_ = 1;
    t->Replan();
    cache.byKey[key] = t;
    return t;
}

TexturePtr Texture::FromBytes(std::span<const uint8_t> bytes, std::string_view label) {
    std::string error;
    auto s = sdl::Decode(bytes, 0, 0, &error);
    if (!s) {
        Log::Errorf("cannot decode picture {}: {}", label, error);
        return nullptr;
    }
    int w = s->w, h = s->h;
    bool svg = sdl::LooksLikeSvg(bytes);
    float k = Cache().svgScale;
    if (svg && std::fabs(k - 1) > 1e-3f) {  // rasterised for the screen, as Load does
        const int rw = RasterSide(float(w), k), rh = RasterSide(float(h), k);
        if (auto sized = sdl::Decode(bytes, rw, rh, &error)) s = std::move(sized);
    }
    auto t = Private::Make(std::move(s), w, h);
    t->vector_ = svg;
    return t;
}

TexturePtr Texture::FromPixels(const PixelImage& image) {
    auto s = sdl::FromImage(image);
    if (!s) {
        Log::Error("cannot make a texture from an empty picture");
        return nullptr;
    }
    return Private::Make(std::move(s), image.width, image.height);
}

TexturePtr Texture::Placeholder() {
    auto& c = Cache();
    if (!c.placeholder) {
        c.placeholder = FromPixels(PixelImage(64, 64, Color::Magenta()));
        c.placeholder->placeholder_ = true;
    }
    return c.placeholder;
}

TexturePtr Texture::White() {
    auto& c = Cache();
    if (!c.white) c.white = FromPixels(PixelImage(4, 4, Color::White()));
    return c.white;
}

Texture::Texture() {
    ++g_live;
}

void Texture::SetSurface(SDL_Surface* s) const {
    if (surface_) {
        g_surfaceBytes -= BytesOf(surface_);
        SDL_FreeSurface(surface_);
    }
    surface_ = s;
    if (s) {
        g_surfaceBytes += BytesOf(s);
        rasterW_ = s->w;
        rasterH_ = s->h;
    }
}

SDL_Surface* Texture::surface() const {
    if (!surface_ && !path_.empty()) {
        std::string error;
        if (!Private::DecodeFile(const_cast<Texture&>(*this), &error, true))
            Log::Errorf("cannot load picture {} again: {}", path_, error);
    }
    return surface_;
}

int Texture::pixelWidth() const {
    return rasterW_;
}

int Texture::pixelHeight() const {
    return rasterH_;
}

PixelImage Texture::ReadPixels() const {
    return sdl::ToImage(surface());
}

int64_t Texture::SurfaceBytes() {
    return g_surfaceBytes.load();
}

int64_t Texture::GpuBytes() {
    return g_gpuBytes.load();
}

std::vector<std::string> Texture::LargestCached(size_t count) {
    std::vector<const Texture*> all;
    for (const auto& [key, t] : Cache().byKey)
        if (t->surface_ || t->gpuBytes_ > 0) all.push_back(t.get());  // what holds pixels
    std::sort(all.begin(), all.end(), [](const Texture* a, const Texture* b) {
        return int64_t(a->rasterW_) * a->rasterH_ > int64_t(b->rasterW_) * b->rasterH_;
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size() && i < count; ++i) {
        const Texture& t = *all[i];
        std::string part;
        if (t.region_.width > 0)
            part = " [" + std::to_string(int(t.region_.x)) + "," +
                   std::to_string(int(t.region_.y)) + " " + std::to_string(t.width_) + "x" +
                   std::to_string(t.height_) + "]";
        out.push_back(t.path_ + part + " " + std::to_string(t.rasterW_) + "x" +
                      std::to_string(t.rasterH_));
    }
    return out;
}

int Texture::LiveCount() {
    return g_live.load();
}

float Texture::svgScale() {
    return Cache().svgScale;
}

void Texture::SetSvgScale(float scale) {
    if (!std::isfinite(scale)) return;
    scale = std::clamp(scale, 0.25f, 4.0f);
    auto& c = Cache();
    if (std::fabs(scale - c.svgScale) < 1e-3f) return;
    c.svgScale = scale;
    for (auto& [key, t] : c.byKey) {
        if (!t->followsDraws()) continue;
        if (scale <= t->rasterScale_ * 1.15f && scale >= t->rasterScale_ * 0.6f) continue;
        // Rasterised again, at the new scale, when it is next drawn or read.
        t->rasterScale_ = scale;
        t->Replan();
    }
}

size_t Texture::CacheSize() {
    return Cache().byKey.size();
}

void Texture::ClearCache() {
    Cache().byKey.clear();
}

bool Texture::followsDraws() const {
    return vector_ && fixedRasterW_ <= 0 && !path_.empty();
}

void Texture::Replan() const {
    const float k = rasterScale_ * level_;
    SetSurface(nullptr);
    rasterW_ = RasterSide(float(width_), k);
    rasterH_ = RasterSide(float(height_), k);
    ++version_;  // the renderer's copy is of the old size
}

void Texture::DropIdle(const Texture* drawing) {
    for (auto& [key, t] : Cache().byKey) {
        if (t.get() == drawing || t->path_.empty() || t->placeholder_) continue;
        if (!(Time::unscaledTimeAsDouble() - t->lastDraw_ > IDLE_SECONDS)) continue;
        // Not drawn for long (the opening's pictures, a closed panel): the file gives the same
        // pixels again if it is drawn once more.
        if (t->gpu_) t->SetGpuTexture(t->gpuGeneration_, nullptr);
        if (t->surface_) t->SetSurface(nullptr);
    }
}

void Texture::NoteDrawScale(float screenPerLogical) const {
    lastDraw_ = Time::unscaledTimeAsDouble();
    if (Time::frameCount() >= g_sweptFrame + SWEEP_FRAMES) {
        g_sweptFrame = Time::frameCount();
        DropIdle(this);
    }
    if (!followsDraws() || !(screenPerLogical > 0)) return;
    // The smallest level that is not drawn enlarged (within 2%), the screen's scale at most.
    const float relative = screenPerLogical / rasterScale_;
    if (std::fabs(relative - steadyScale_) <= steadyScale_ * 1e-3f) {
        // Finer soon; coarser only after a long stillness, so a picture that pulses now and
        // then is not rasterised again at every pulse.
        const int needed = relative > level_ ? STEADY_DRAWS : 10 * STEADY_DRAWS;
        if (++steadyDraws_ == needed && relative <= MAX_EXACT_LEVEL &&
            std::fabs(relative - level_) > level_ * 1e-3f) {
            drawn_ = true;
            level_ = relative;
            Replan();
            return;
        }
    } else {
        steadyScale_ = relative;
        steadyDraws_ = 1;
    }
    float want = 1;
    for (float level : DRAW_LEVELS)
        if (level * 1.02f >= relative) {
            want = level;
            break;
        }
    // The first draw sets the size; later ones only make it finer.
    if (drawn_ && (want <= level_ || relative <= level_ * 1.02f)) return;
    drawn_ = true;
    if (want == level_ && rasterW_ > 0) return;
    level_ = want;
    Replan();
}

SDL_Texture* Texture::gpuTexture(uint64_t generation) const {
    if (gpu_ && gpuGeneration_ == generation && gpuVersion_ == version_) return gpu_;
    return nullptr;
}

void Texture::SetGpuTexture(uint64_t generation, SDL_Texture* t, int64_t bytes,
                            std::shared_ptr<const void> data) const {
    if (gpu_ && SdlRenderer::IsLive(gpuGeneration_)) SDL_DestroyTexture(gpu_);
    g_gpuBytes -= gpuBytes_;
    gpu_ = t;
    gpuData_ = t ? std::move(data) : nullptr;
    gpuBytes_ = t ? bytes : 0;
    g_gpuBytes += gpuBytes_;
    gpuGeneration_ = generation;
    gpuVersion_ = version_;
    // The renderer has the picture now; the file can give the pixels again if they are asked.
    if (t && !path_.empty() && !placeholder_) SetSurface(nullptr);
}

Texture::~Texture() {
    // A texture of a renderer that is gone was freed with it.
    if (gpu_ && SdlRenderer::IsLive(gpuGeneration_)) SDL_DestroyTexture(gpu_);
    g_gpuBytes -= gpuBytes_;
    SetSurface(nullptr);
    --g_live;
}

}  // namespace engine
