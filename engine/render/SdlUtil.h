#pragma once
// SDL helpers shared by the render backend files (not part of the public interface).
#include <SDL2/SDL.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/render/PixelImage.h"

namespace engine::sdl {

// Every decoded picture is kept in this format: the software renderer's fast blend paths are
// for 32-bit ARGB.
constexpr Uint32 SURFACE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of `s` and returns it converted to SURFACE_FORMAT (nullptr on failure).
SurfacePtr Normalise(SDL_Surface* s);
PixelImage ToImage(SDL_Surface* s);
SurfacePtr FromImage(const PixelImage& img);
bool LooksLikeSvg(std::span<const uint8_t> bytes);
// The size an SVG declares (width/height attributes of its root, else its viewBox), read from
// the text without rasterising it. False when it declares none.
bool SvgNaturalSize(std::span<const uint8_t> bytes, int* w, int* h);
// The SVG document showing only the region (x, y, w, h) of the picture, in its logical pixels
// (those of SvgNaturalSize), at w x h logical pixels: the root's size and viewBox rewritten.
// When an element directly inside the root has the id `part`, the others are left out (all but
// <defs> and <style>). "" when the bytes have no root element this can read.
std::string SvgRegion(std::span<const uint8_t> bytes, float x, float y, float w, float h,
                      std::string_view part = {});
// Decodes PNG/JPG/SVG bytes; SVG at (w, h) pixels when both are > 0, else its natural size.
// On failure returns nullptr and sets *error.
SurfacePtr Decode(std::span<const uint8_t> bytes, int w, int h, std::string* error);
// SDL_image/ttf must be initialised once; safe to call many times.
void EnsureImageInit();

}  // namespace engine::sdl

namespace engine {
class Texture;
namespace sdl {
// A texture that owns `surface` (already in SURFACE_FORMAT); for rendered text runs.
std::shared_ptr<Texture> MakeTexture(SurfacePtr surface);
}  // namespace sdl
}  // namespace engine
