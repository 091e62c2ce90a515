/*
 * Turns encoded picture bytes into PixelImage pixels and back, with SDL surfaces as the stage in
 * between. Loading runs through sdl::Decode, which picks an SVG or a bitmap loader and brings the
 * result to SURFACE_FORMAT, and then ToImage, which copies out packed RGBA. Saving wraps the
 * pixels in a surface, encodes them to a temporary file and renames that. The SVG helpers scan the
 * text directly, either to measure the picture or to cut a region out as a new SVG document.
 * Decode errors travel up as text for the PixelImage methods to log.
 */
#include "engine/render/PixelImage.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/SdlUtil.h"

namespace engine {

namespace sdl {

// IMG_Init runs once per process: the flag is set before the call, so later calls return at once
// whatever the first one gave.
void EnsureImageInit() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

// Takes over s: the caller must neither free nor use it afterwards. A surface already in
// SURFACE_FORMAT is passed through; otherwise the source is freed after converting, even when the
// conversion fails and the result is null.
SurfacePtr Normalise(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SURFACE_FORMAT) return SurfacePtr(s);
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SURFACE_FORMAT, 0);
    SDL_FreeSurface(s);
    return SurfacePtr(c);
}

// Borrows s and leaves freeing it to the caller. A null, zero-sized or unconvertible surface gives
// an empty image.
PixelImage ToImage(SDL_Surface* s) {
    PixelImage img;
    if (!s || s->w <= 0 || s->h <= 0) return img;
    img.width = s->w;
    img.height = s->h;
    img.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Surface rows may carry padding, so the source is stepped by its pitch while target rows lie
    // exactly w * 4 bytes apart. RGBA32 means the byte order R, G, B, A on little- and big-endian
    // machines alike.
    if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                          SDL_PIXELFORMAT_RGBA32, img.rgba.data(), s->w * 4) != 0) {
        return PixelImage();
    }
    return img;
}

SurfacePtr FromImage(const PixelImage& img) {
    if (img.empty()) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SURFACE_FORMAT);
    if (!s) return nullptr;
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4,
                      SURFACE_FORMAT, s->pixels, s->pitch);
    return SurfacePtr(s);
}

bool LooksLikeSvg(std::span<const uint8_t> bytes) {
    // "<svg" within the first kilobyte (after an XML prolog or comments).
    size_t n = std::min<size_t>(bytes.size(), 4096);
    // Only the first 4096 bytes are searched; a root tag that starts later sends the data down
    // Decode's bitmap path.
    std::string_view head(reinterpret_cast<const char*>(bytes.data()), n);
    return head.find("<svg") != std::string_view::npos;
}

namespace {
// The numeric value of attribute `name` in the tag text, or a negative number.
float Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must follow white space, or "width" would match inside stroke-width="2", where
        // the character before it is '-'.
        bool wordStart = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' ||
                                    tag[at - 1] == '\t' || tag[at - 1] == '\r');
        size_t eq = at + name.size();
        if (!wordStart || eq + 1 >= tag.size() || tag[eq] != '=') continue;
        char q = tag[eq + 1];
        if (q != '"' && q != '\'') continue;
        size_t end = tag.find(q, eq + 2);
        if (end == std::string_view::npos) return -1;
        std::string v(tag.substr(eq + 2, end - eq - 2));
        if (name == "viewBox") return 0;  // present; the caller reads it whole
        char* stop = nullptr;
        float f = std::strtof(v.c_str(), &stop);
        std::string rest = stop ? stop : "";
        // "12" and "12px" both give 12, but "100%" leaves "%" over and gives -1, which makes
        // SvgNaturalSize turn to the viewBox.
        if (stop == v.c_str() || !(rest.empty() || rest == "px")) return -1;  // %, em: not ours
        return f;
    }
    return -1;
}
}  // namespace

bool SvgNaturalSize(std::span<const uint8_t> bytes, int* w, int* h) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return false;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return false;
    std::string_view tag = text.substr(open, close - open);
    float fw = Attribute(tag, "width"), fh = Attribute(tag, "height");
    // One unusable side replaces both: width="100" without a height and viewBox="0 0 24 48" gives
    // 24 x 48, not 100 x 48.
    if (fw <= 0 || fh <= 0) {
        size_t vb = tag.find("viewBox=");
        if (vb == std::string_view::npos || vb + 9 >= tag.size()) return false;
        // The 9 skips the eight characters of viewBox= and the opening quote, so that sscanf
        // starts at the first number.
        std::string v(tag.substr(vb + 9));
        float x, y;
        if (std::sscanf(v.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &x, &y, &fw, &fh) != 4)
            return false;
    }
    // Written as a negated "all in range" so that a NaN, for which every comparison is false, is
    // refused too. The upper bound keeps the rounding below within int.
    if (!(fw > 0 && fh > 0 && fw < 65536 && fh < 65536)) return false;
    *w = static_cast<int>(std::lround(fw));
    *h = static_cast<int>(std::lround(fh));
    // A size such as 0.4 passes the check above but rounds to 0, so the rounded values are tested
    // again.
    return *w > 0 && *h > 0;
}

namespace {
// [begin, end) of each element directly inside the root, from `at` (just past the root's start
// tag); false when the text is not the plain XML the content tools write.
struct TopElement {
    // Byte offsets and views into the scanned text, which must outlive the element.
    size_t begin, end;
    std::string_view name, id;
};
// Counts nesting depth, where 0 means directly inside the root. For <g id="a"><path/></g></svg>, g
// raises the depth to 1, the self-closed path leaves it there, </g> brings it back to 0 and
// records the element, and </svg> takes it to -1, which ends the scan with success.
bool TopElements(std::string_view text, size_t at, std::vector<TopElement>* out) {
    int depth = 0;
    size_t begin = 0;
    std::string_view name, id;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string_view::npos) return false;
            at += 3;
            continue;
        }
        size_t close = at + 1;
        // A '>' inside a quoted value does not end the tag, so the open quote character is tracked
        // up to its match.
        char quote = 0;
        for (; close < text.size(); ++close) {
            const char c = text[close];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (close >= text.size()) return false;
        const std::string_view tag = text.substr(at, close + 1 - at);
        if (tag[1] == '/') {
            if (--depth < 0) return true;  // the root's end
            // begin, name and id still hold what the start tag at depth 0 stored, because nested
            // tags do not touch them.
            if (depth == 0) out->push_back({begin, close + 1, name, id});
        } else if (tag[1] != '?' && tag[1] != '!') {
            const bool empty = tag[tag.size() - 2] == '/';
            if (depth == 0) {
                begin = at;
                size_t n = 1;
                while (n < tag.size() && tag[n] != ' ' && tag[n] != '>' && tag[n] != '/' &&
                       tag[n] != '\n' && tag[n] != '\t')
                    ++n;
                name = tag.substr(1, n - 1);
                id = {};
                // The leading space keeps names that merely end in id, such as data-id, from
                // matching.
                if (size_t i = tag.find(" id=\""); i != std::string_view::npos) {
                    const size_t e = tag.find('"', i + 5);
                    if (e != std::string_view::npos) id = tag.substr(i + 5, e - i - 5);
                }
                if (empty) out->push_back({begin, close + 1, name, id});
            }
            if (!empty) ++depth;
        }
        at = close + 1;
    }
    // The text ran out before the root's end tag. Elements found so far stay in *out, so the
    // caller has to test the result before using them.
    return false;
}
}  // namespace

// Builds an SVG document that shows only the rectangle x, y, w, h, given in pixels of the natural
// size, and is itself w by h. Returns an empty string when the rectangle has no area or the root
// tag cannot be parsed.
std::string SvgRegion(std::span<const uint8_t> bytes, float x, float y, float w, float h,
                      std::string_view part) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!(w > 0 && h > 0)) return "";
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return "";
    int naturalW = 0, naturalH = 0;
    if (!SvgNaturalSize(bytes, &naturalW, &naturalH)) return "";
    // The root's attributes, without those that place the picture: they are written anew.
    std::string kept;
    // Without a usable viewBox the picture's units are its natural pixels, which makes both scale
    // factors below 1.
    float vx = 0, vy = 0, vw = static_cast<float>(naturalW), vh = static_cast<float>(naturalH);
    size_t at = open + 4;
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    // Walks the root's attributes one by one and gives up on anything but name="value" pairs. It
    // leaves `at` on the '>' or '/' that ends the tag, and the copying further down resumes from
    // there.
    for (;;) {
        while (at < text.size() && space(text[at])) ++at;
        if (at >= text.size()) return "";
        if (text[at] == '>' || text[at] == '/') break;
        const size_t nameStart = at;
        while (at < text.size() && text[at] != '=' && !space(text[at]) && text[at] != '>') ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        while (at < text.size() && space(text[at])) ++at;
        if (at >= text.size() || text[at] != '=') return "";
        ++at;
        while (at < text.size() && space(text[at])) ++at;
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return "";
        const size_t close = text.find(text[at], at + 1);
        if (close == std::string_view::npos) return "";
        const std::string value(text.substr(at + 1, close - at - 1));
        at = close + 1;
        if (name == "viewBox") {
            float a, b, c, d;
            if (std::sscanf(value.c_str(), "%f%*[ ,]%f%*[ ,]%f%*[ ,]%f", &a, &b, &c, &d) == 4 &&
                c > 0 && d > 0) {
                vx = a, vy = b, vw = c, vh = d;
            }
        } else if (name != "width" && name != "height" && name != "preserveAspectRatio") {
            // Copied verbatim with its own quotes, so namespace declarations and inherited styling
            // on the root survive.
            kept += ' ';
            kept += text.substr(nameStart, close + 1 - nameStart);
        }
    }
    // The region in the picture's own units (those of its viewBox).
    const float kx = vw / static_cast<float>(naturalW), ky = vh / static_cast<float>(naturalH);
    // For a 200 x 100 picture with viewBox="0 0 100 50" both factors are 0.5, so the region 40,
    // 20, 60, 30 becomes viewBox="20 10 30 15" at width 60 and height 30. Six %g floats of at most
    // 12 characters and 60 fixed ones fit the buffer.
    char place[160];
    std::snprintf(
        place, sizeof place,
        " width=\"%g\" height=\"%g\" viewBox=\"%g %g %g %g\" preserveAspectRatio=\"none\"", w, h,
        vx + x * kx, vy + y * ky, w * kx, h * ky);
    std::string out;
    out.reserve(text.size() + 200);
    out += text.substr(0, open + 4);
    out += kept;
    out += place;
    // The element named `part` alone (with what the others may refer to), when there is one:
    // the rasteriser then works through that part's shapes only.
    std::vector<TopElement> top;
    const size_t body = text.find('>', at);
    // TopElements must succeed and the id must exist; otherwise the whole body is copied below, so
    // an unknown part still gives the full region. Matches, defs and style elements keep their
    // document order.
    if (!part.empty() && body != std::string_view::npos && TopElements(text, body + 1, &top) &&
        std::any_of(top.begin(), top.end(), [&](const TopElement& e) { return e.id == part; })) {
        out += text.substr(at, body + 1 - at);
        for (const TopElement& e : top)
            if (e.id == part || e.name == "defs" || e.name == "style")
                out += text.substr(e.begin, e.end - e.begin);
        out += "</svg>";
        return out;
    }
    out += text.substr(at);
    return out;
}

// w and h apply to SVG only, and only when both are positive; bitmaps keep their own size. On
// failure the result is null and *error, if given, says why.
SurfacePtr Decode(std::span<const uint8_t> bytes, int w, int h, std::string* error) {
    EnsureImageInit();
    if (bytes.empty()) {
        if (error) *error = "empty file";
        return nullptr;
    }
    // The stream reads straight from `bytes` without copying, so they must stay alive until it is
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* s = nullptr;
    if (LooksLikeSvg(bytes)) {
        s = (w > 0 && h > 0) ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
    } else {
        s = IMG_Load_RW(rw, 0);
    }
    // None of the three loaders closes the stream (the 0 passed to IMG_Load_RW asks it not to), so
    // this single close serves them all.
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (error) *error = s ? "picture has no pixels" : IMG_GetError();
        if (s) SDL_FreeSurface(s);
        return nullptr;
    }
    auto out = Normalise(s);
    if (!out && error) *error = SDL_GetError();
    return out;
}

}  // namespace sdl

PixelImage::PixelImage(int w, int h, Color fill) : width(std::max(0, w)), height(std::max(0, h)) {
    // Widened to size_t before multiplying, so that large sizes do not overflow int. Negative
    // sizes were clamped to 0 and give an empty buffer.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.R8();
        rgba[i + 1] = fill.G8();
        rgba[i + 2] = fill.B8();
        rgba[i + 3] = fill.A8();
    }
}

Color PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return Color::Clear();
    // Four bytes per pixel, row by row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) *
    // 4 = 92.
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

void PixelImage::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return;
    size_t i = (static_cast<size_t>(y) * width + x) * 4;
    rgba[i] = c.R8();
    rgba[i + 1] = c.G8();
    rgba[i + 2] = c.B8();
    rgba[i + 3] = c.A8();
}

namespace {

bool SaveWith(const PixelImage& img, const std::string& path, bool jpg, int quality) {
    if (img.empty()) {
        Log::Errorf("cannot save an empty picture to {}", path);
        return false;
    }
    sdl::EnsureImageInit();
    // The surface borrows the image's pixels instead of copying them, and SDL_FreeSurface leaves
    // them alone. The cast is there because SDL takes a non-const pointer.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width,
                                           img.height, 32, img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Errorf("cannot save {}: {}", path, SDL_GetError());
        return false;
    }
    std::filesystem::path target(path);
    std::error_code ec;
    // The error code is not checked here: if the folder could not be made, writing the temporary
    // file fails and is reported below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".part";
    int rc = jpg ? IMG_SaveJPG(s, tmp.c_str(), std::clamp(quality, 1, 100))
                 : IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Errorf("cannot save {}: {}", path, IMG_GetError());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    // Until this rename the target keeps its previous content, so a failed encode never leaves a
    // half-written picture under the final name.
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        // Logged before the cleanup, because remove() overwrites ec.
        Log::Errorf("cannot save {}: {}", path, ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

bool PixelImage::SavePNG(const std::string& path) const {
    return SaveWith(*this, path, false, 0);
}

bool PixelImage::SaveJPG(const std::string& path, int quality) const {
    return SaveWith(*this, path, true, quality);
}

bool PixelImage::Save(const std::string& path) const {
    std::string ext = std::filesystem::path(path).extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // non-ASCII names can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (ext == ".jpg" || ext == ".jpeg") ? SaveJPG(path) : SavePNG(path);
}

std::optional<PixelImage> PixelImage::Decode(std::span<const uint8_t> bytes) {
    std::string error;
    auto s = sdl::Decode(bytes, 0, 0, &error);
    if (!s) {
        Log::Errorf("cannot decode picture: {}", error);
        return std::nullopt;
    }
    // ToImage copies the pixels, so the surface can be released when s goes out of scope.
    return sdl::ToImage(s.get());
}

std::optional<PixelImage> PixelImage::Load(const std::string& path) {
    auto bytes = Files::ReadBytes(path);
    if (!bytes) {
        Log::Errorf("cannot read picture {}", path);
        return std::nullopt;
    }
    std::string error;
    auto s = sdl::Decode(*bytes, 0, 0, &error);
    if (!s) {
        Log::Errorf("cannot decode picture {}: {}", path, error);
        return std::nullopt;
    }
    return sdl::ToImage(s.get());
}

}  // namespace engine
