#pragma once
// Text internals shared by the text files: fonts, UTF-8 helpers and the rendered-run cache.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine::text {

// UTF-8: the code point at s[i] (U+FFFD for a broken sequence) and its byte length.
char32_t DecodeAt(std::string_view s, size_t i, size_t* len);
size_t CountCodePoints(std::string_view s);
// The first n code points of s.
std::string_view PrefixCodePoints(std::string_view s, size_t n);

struct FontFace {
    std::string path;  // "" when no font file could be found
    bool synthBold = false;
};
// Which file draws `family` ("" = the default) in this weight.
FontFace ResolveFace(const std::string& family, bool bold);
// An open font at a pixel size; nullptr when the file cannot be opened (logged once).
TTF_Font* OpenFont(const std::string& path, int pixelSize, bool synthBold);

struct FontMetrics {
    float ascent = 0, descent = 0, lineSkip = 0;  // pixels (descent positive, below)
};
FontMetrics MetricsOf(TTF_Font* f);
float MeasureWidth(TTF_Font* f, std::string_view utf8);  // advance, pixels

// A string rendered white in one font: tinted when drawn.
struct Run {
    TexturePtr texture;
    int baseline = 0;  // pixel row of the baseline inside the texture
};
std::shared_ptr<const Run> RenderRun(const std::string& path, int pixelSize, bool synthBold,
                                     const std::string& utf8);
size_t RunCacheSize();
void ClearRuns();
void CloseFonts();

}  // namespace engine::text
