/*
 * Turns a font family and weight into a font file, opens that file at a pixel size, and renders
 * strings through SDL_ttf into white textures that carry their baseline row. The resolved face's
 * path and synthetic bold flag are what the caller passes on to open, measure or render. Two
 * process-wide stores back this: one for resolved faces, open fonts and reported failures, the
 * other for rendered runs, oldest use dropped first. Closing the fonts empties both, so font
 * pointers obtained earlier must not be used afterwards.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"
#include "engine/render/SdlUtil.h"
#include "engine/render/TextInternal.h"

namespace engine::text {

namespace {

constexpr const char* NOTO_REGULAR = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
constexpr const char* NOTO_BOLD = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
constexpr const char* DEJAVU_REGULAR = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Rendered runs are kept until either bound is passed, least recently used first out. A run
// holds its pixels and the renderer's copy of them; the runs on screen are held by their texts
// whatever the bound, so it only limits the ones kept for later (a counter's old values).
constexpr size_t MAX_RUNS = 512;
constexpr size_t MAX_RUN_PIXELS = 3u << 20;  // 3 M pixels: 12 MB, and as much in the renderer

struct Fonts {
    std::map<std::string, TTF_Font*> open;  // "path|size|bold"
    std::set<std::string> failed;           // paths already reported
    std::map<std::string, FontFace> faces;  // "family|bold"
};
// Allocated once and never deleted, so no destructor runs at exit; CloseFonts is what closes the
// fonts.
Fonts& F() {
    static auto* f = new Fonts();
    return *f;
}

// The index points into the list. List iterators survive splicing and the removal of other
// entries, so a hit can be moved to the front without touching the index.
struct RunCache {
    std::list<std::pair<std::string, std::shared_ptr<const Run>>> lru;  // front: newest
    std::unordered_map<std::string, decltype(lru)::iterator> index;
    size_t pixels = 0;
};
RunCache& R() {
    static auto* r = new RunCache();
    return *r;
}

// The outcome is settled on the first call: a failed start is logged once and not tried again.
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Errorf("cannot start the font renderer: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

}  // namespace

// Needs i < s.size(). The lead byte gives the length, then each following byte adds six bits: C4
// 90 has a two-byte lead, 0xC4 & 0x1F = 4, and (4 << 6) | 0x10 = U+0110. A broken sequence reports
// length 1, so loops stepping by len still advance.
char32_t DecodeAt(std::string_view s, size_t i, size_t* len) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // A stray continuation byte (0x80 to 0xBF) matches no lead pattern and gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        *len = 1;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            *len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    *len = n;
    return cp;
}

// Each byte that DecodeAt rejects counts as one code point.
size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0, len = 0; i < s.size(); i += len, ++n) DecodeAt(s, i, &len);
    return n;
}

// The result is a view into s, cut between sequences; when n exceeds the count it is the whole
// string.
std::string_view PrefixCodePoints(std::string_view s, size_t n) {
    size_t i = 0, len = 0;
    for (size_t k = 0; k < n && i < s.size(); ++k, i += len) DecodeAt(s, i, &len);
    return s.substr(0, i);
}

// Answers are remembered, misses included, until CloseFonts.
FontFace ResolveFace(const std::string& family, bool bold) {
    auto& f = F();
    std::string key = family + (bold ? "|b" : "|r");
    if (auto it = f.faces.find(key); it != f.faces.end()) return it->second;
    FontFace face;
    if (family.empty()) {
        const char* want[] = {bold ? NOTO_BOLD : NOTO_REGULAR, bold ? DEJAVU_BOLD : DEJAVU_REGULAR};
        for (const char* p : want) {
            if (Files::IsFile(p)) {
                face.path = p;
                break;
            }
        }
        // Reached only when both bold files are absent, so a real DejaVu bold wins over a
        // thickened Noto regular.
        if (face.path.empty() && bold) {
            face = ResolveFace("", false);  // a regular face drawn bold
            face.synthBold = !face.path.empty();
        }
        if (face.path.empty() && !f.failed.count("(default)")) {
            f.failed.insert("(default)");
            Log::Errorf("no font found: neither {} nor {}", NOTO_REGULAR, DEJAVU_REGULAR);
        }
    } else {
        if (Files::IsFile(family)) {
            // A name starting with '/' or '.' is taken as a path only and is not looked up among
            // the resources.
            face.path = family;
        } else if (family.front() != '/' && family.front() != '.') {
            if (auto p = Resources::PathOf(family))
                face.path = *p;
            else if (auto q = Resources::PathOf(family + ".ttf"))
                face.path = *q;
        }
        if (face.path.empty()) {
            // Drawn as placeholder boxes, so a wrong font name shows on screen.
            if (!f.failed.count(family)) {
                f.failed.insert(family);
                Log::Errorf("font not found: {}", family);
            }
        } else {
            // A named family is a single file, so its bold is synthesised.
            face.synthBold = bold;
        }
    }
    f.faces[key] = face;
    return face;
}

TTF_Font* OpenFont(const std::string& path, int pixelSize, bool synthBold) {
    if (path.empty() || !EnsureTtf()) return nullptr;
    // Clamped before the key is built, so out-of-range sizes share the font of the nearest limit.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    auto& f = F();
    // Bold style is set on the font object itself, so regular and bold need separate ones even for
    // the same file and size.
    std::string key = path + "|" + std::to_string(pixelSize) + (synthBold ? "|b" : "|r");
    if (auto it = f.open.find(key); it != f.open.end()) return it->second;
    if (f.failed.count(path)) return nullptr;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        f.failed.insert(path);
        Log::Errorf("cannot open font {}: {}", path, TTF_GetError());
        return nullptr;
    }
    if (synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    f.open[key] = font;
    return font;
}

FontMetrics MetricsOf(TTF_Font* f) {
    // SDL_ttf reports the descent as a negative number; it is negated here to give a distance
    // below the baseline.
    if (!f) return {};
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(-TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float MeasureWidth(TTF_Font* f, std::string_view utf8) {
    if (!f || utf8.empty()) return 0;
    // SDL_ttf needs a terminated string, which a view does not promise.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

namespace {

// Where SDL_ttf put the baseline: it grows the surface above the font's ascent when a glyph
// (a capital with stacked marks) reaches higher, and below the descent for deep marks. The
// extra rows are the tallest glyph's reach past the font's box.
int BaselineOf(TTF_Font* font, const std::string& utf8, int surfaceHeight) {
    int ascent = TTF_FontAscent(font), descent = -TTF_FontDescent(font);
    int top = 0, bottom = 0;
    std::string_view s(utf8);
    for (size_t i = 0, len = 0; i < s.size(); i += len) {
        char32_t cp = DecodeAt(s, i, &len);
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) !=
            0)
            continue;
        // With an ascent of 50, a glyph reaching 58 above the baseline adds 8 rows, putting the
        // baseline at row 58.
        top = std::max(top, maxy - ascent);
        bottom = std::max(bottom, -miny - descent);
    }
    int fontHeight = TTF_FontHeight(font);
    // For example, a font height of 68, a surface of 80 and no extra depth below leave 12 rows
    // above the ascent.
    if (fontHeight + top + bottom != surfaceHeight)  // shaped marks: trust the surface's height
        top = std::max(0, surfaceHeight - fontHeight - bottom);
    return top + ascent;
}

}  // namespace

// Returns null for an empty string or on failure. Failures are not cached, so the next call tries
// again.
std::shared_ptr<const Run> RenderRun(const std::string& path, int pixelSize, bool synthBold,
                                     const std::string& utf8) {
    auto& c = R();
    std::string key = path + "|" + std::to_string(pixelSize) + (synthBold ? "|b|" : "|r|") + utf8;
    if (auto it = c.index.find(key); it != c.index.end()) {
        c.lru.splice(c.lru.begin(), c.lru, it->second);
        return it->second->second;
    }
    TTF_Font* font = OpenFont(path, pixelSize, synthBold);
    if (!font || utf8.empty()) return nullptr;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) {
        Log::Warningf("cannot render text \"{}\": {}", utf8, TTF_GetError());
        return nullptr;
    }
    auto run = std::make_shared<Run>();
    run->baseline = BaselineOf(font, utf8, raw->h);
    run->texture = sdl::MakeTexture(sdl::Normalise(raw));
    if (!run->texture) return nullptr;
    size_t px = static_cast<size_t>(run->texture->pixelWidth()) * run->texture->pixelHeight();
    c.lru.emplace_front(key, run);
    c.index[key] = c.lru.begin();
    c.pixels += px;
    // The newest run stays even if it alone passes the pixel bound. Runs of 1000x60 take 60,000
    // pixels each, so the 53rd pushes out the oldest.
    while (c.lru.size() > 1 && (c.lru.size() > MAX_RUNS || c.pixels > MAX_RUN_PIXELS)) {
        auto& back = c.lru.back();
        c.pixels -= static_cast<size_t>(back.second->texture->pixelWidth()) *
                    back.second->texture->pixelHeight();
        // The index entry goes first, because its key is read from the list node that pop_back
        // destroys.
        c.index.erase(back.first);
        c.lru.pop_back();
    }
    return run;
}

size_t RunCacheSize() {
    return R().lru.size();
}

// Runs still held elsewhere stay alive through their shared pointers; the cache just stops
// counting them.
void ClearRuns() {
    auto& c = R();
    c.lru.clear();
    c.index.clear();
    c.pixels = 0;
}

void CloseFonts() {
    ClearRuns();
    auto& f = F();
    for (auto& [k, font] : f.open) TTF_CloseFont(font);
    f.open.clear();
    f.faces.clear();
    // Forgetting the failures lets a missing font be looked for, and reported, again.
    f.failed.clear();
}

}  // namespace engine::text
