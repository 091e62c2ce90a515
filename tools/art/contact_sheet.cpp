// contact_sheet: rasterises the game's SVG art into one PNG so all of it can be looked at
// at once, through the same SVG rasteriser the game uses (SDL2_image).
//
//   contact_sheet --art content/art --out build/art/contact.png
//   contact_sheet --art content/art --filter stages/ --cell 320 --out stages.png
//   contact_sheet --sheet content/art/characters/bim_sheet.json --out bim.png
//
// Art mode: every *.svg under --art (sorted by path), each fitted into a square cell of
// --cell pixels (aspect kept) on a checkerboard, its path written under it.
// Sheet mode: every frame of each sprite-sheet file, cut from its picture, in file order, with
// the frame name and its pivot marked by a small cross. Several --sheet options may be given;
// --bounds prints the painted box of every frame.
//
// Exit status: 0 when every picture loaded, 1 when any failed (the broken ones show red) or,
// in sheet mode, when a frame's drawing reaches the edge of its rectangle.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string artDir = "content/art";
    std::string out = "contact.png";
    std::string filter;
    std::vector<std::string> sheets;
    int cell = 200;  // pixels per cell side
    int cols = 0;    // 0: chosen from the count
    float sheetScale = 1.0f;
    bool bounds = false;  // print the painted box of every sheet frame
};

struct Tile {
    SDL_Surface* picture = nullptr;  // owned; nullptr when it failed to load
    std::string label;
    bool hasPivot = false;
    float pivotX = 0, pivotY = 0;  // pixels inside the picture, origin top-left
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Natural size of an SVG: rasterise once without a size and read it back.
bool SvgSize(const std::string& bytes, int& w, int& h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    return true;
}

SDL_Surface* RasteriseSvg(const std::string& bytes, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

// An SVG fitted into a box of maxSide pixels, aspect kept.
SDL_Surface* LoadFitted(const fs::path& p, int maxSide) {
    std::string bytes = ReadFile(p);
    int w = 0, h = 0;
    if (!SvgSize(bytes, w, h) || w <= 0 || h <= 0) return nullptr;
    float k = float(maxSide) / float(std::max(w, h));
    return RasteriseSvg(bytes, std::max(1, int(w * k)), std::max(1, int(h * k)));
}

void Checkerboard(SDL_Surface* s, SDL_Rect r, int step) {
    for (int y = r.y; y < r.y + r.h; y += step)
        for (int x = r.x; x < r.x + r.w; x += step) {
            bool odd = ((x - r.x) / step + (y - r.y) / step) % 2;
            SDL_Rect q{x, y, std::min(step, r.x + r.w - x), std::min(step, r.y + r.h - y)};
            // mid greys, so that pale overlays and dark art both show
            SDL_FillRect(
                s, &q,
                odd ? SDL_MapRGB(s->format, 128, 128, 140) : SDL_MapRGB(s->format, 158, 158, 170));
        }
}

void Label(SDL_Surface* dst, TTF_Font* font, const std::string& text, int x, int y, int maxW) {
    if (!font || text.empty()) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{20, 20, 30, 255});
    if (!t) return;
    SDL_Rect src{std::max(0, t->w - maxW), 0, std::min(t->w, maxW),
                 t->h};  // keep the file name end
    SDL_Rect d{x + std::max(0, (maxW - t->w) / 2), y, src.w, src.h};
    SDL_BlitSurface(t, &src, dst, &d);
    SDL_FreeSurface(t);
}

void Cross(SDL_Surface* s, int x, int y) {
    Uint32 c = SDL_MapRGB(s->format, 255, 0, 90);
    SDL_Rect a{x - 8, y - 1, 17, 3}, b{x - 1, y - 8, 3, 17};
    SDL_FillRect(s, &a, c);
    SDL_FillRect(s, &b, c);
}

bool CollectArt(const Options& o, std::vector<Tile>& tiles) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(o.artDir, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".svg") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& f : files) {
        std::string rel = fs::relative(f, o.artDir).generic_string();
        if (!o.filter.empty() && rel.find(o.filter) == std::string::npos) continue;
        Tile t;
        t.picture = LoadFitted(f, o.cell - 8);
        t.label = rel;
        if (!t.picture) {
            std::fprintf(stderr, "contact_sheet: cannot rasterise %s\n", f.c_str());
            ok = false;
        }
        tiles.push_back(t);
    }
    return ok;
}

// True when any pixel of the outermost 2-pixel ring is visibly painted: the drawing runs past
// its frame and is cut off there.
bool TouchesEdge(SDL_Surface* s) {
    SDL_LockSurface(s);
    const Uint8* px = static_cast<const Uint8*>(s->pixels);
    bool hit = false;
    for (int y = 0; y < s->h && !hit; ++y)
        for (int x = 0; x < s->w; ++x) {
            if (x >= 2 && x < s->w - 2 && y >= 2 && y < s->h - 2) continue;
            if (px[y * s->pitch + x * 4 + 3] > 24) {
                hit = true;
                break;
            }
        }
    SDL_UnlockSurface(s);
    return hit;
}

bool CollectSheet(const Options& o, const std::string& sheetPath, std::vector<Tile>& tiles) {
    bool edgeOk = true;
    nlohmann::json j = nlohmann::json::parse(ReadFile(sheetPath), nullptr, false);
    if (j.is_discarded() || !j.contains("image") || !j.contains("frames")) {
        std::fprintf(stderr, "contact_sheet: %s is not a sheet\n", sheetPath.c_str());
        return false;
    }
    fs::path image = fs::path(sheetPath).parent_path() / j["image"].get<std::string>();
    std::string bytes = ReadFile(image);
    int w = 0, h = 0;
    if (!SvgSize(bytes, w, h)) {
        std::fprintf(stderr, "contact_sheet: cannot rasterise %s\n", image.c_str());
        return false;
    }
    float k = o.sheetScale;
    SDL_Surface* atlas = RasteriseSvg(bytes, int(w * k), int(h * k));
    if (!atlas) return false;
    std::vector<float> defPivot{0.5f, 0.5f};
    if (j.contains("pivot")) defPivot = j["pivot"].get<std::vector<float>>();
    for (const auto& f : j["frames"]) {
        Tile t;
        int fx = int(f.value("x", 0) * k), fy = int(f.value("y", 0) * k);
        int fw = int(f.value("w", 0) * k), fh = int(f.value("h", 0) * k);
        std::vector<float> pv =
            f.contains("pivot") ? f["pivot"].get<std::vector<float>>() : defPivot;
        SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, fw), std::max(1, fh), 32,
                                                          SDL_PIXELFORMAT_RGBA32);
        SDL_Rect src{fx, fy, fw, fh};
        SDL_SetSurfaceBlendMode(atlas, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(atlas, &src, cut, nullptr);
        if (o.bounds) {
            int x0 = fw, y0 = fh, x1 = -1, y1 = -1;
            SDL_LockSurface(cut);
            const Uint8* px = static_cast<const Uint8*>(cut->pixels);
            for (int y = 0; y < cut->h; ++y)
                for (int x = 0; x < cut->w; ++x)
                    if (px[y * cut->pitch + x * 4 + 3] > 24) {
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x),
                        y1 = std::max(y1, y);
                    }
            SDL_UnlockSurface(cut);
            std::printf("%s %s painted %d %d .. %d %d of %d x %d\n", sheetPath.c_str(),
                        f.value("name", std::string("?")).c_str(), x0, y0, x1, y1, fw, fh);
        }
        if (TouchesEdge(cut)) {
            std::fprintf(
                stderr,
                "contact_sheet: %s: frame %s reaches the edge of its rectangle (clipped?)\n",
                sheetPath.c_str(), f.value("name", std::string("?")).c_str());
            edgeOk = false;
        }
        // Fit into the cell.
        float s = std::min(1.0f, float(o.cell - 8) / float(std::max(fw, fh)));
        SDL_Surface* fit = SDL_CreateRGBSurfaceWithFormat(
            0, std::max(1, int(fw * s)), std::max(1, int(fh * s)), 32, SDL_PIXELFORMAT_RGBA32);
        SDL_SetSurfaceBlendMode(cut, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(cut, nullptr, fit, nullptr);
        SDL_FreeSurface(cut);
        t.picture = fit;
        t.label = f.value("name", std::string("?"));
        t.hasPivot = true;
        t.pivotX = pv[0] * fw * s;
        t.pivotY = (1.0f - pv[1]) * fh * s;
        tiles.push_back(t);
    }
    SDL_FreeSurface(atlas);
    return edgeOk;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--art" && next(v))
            o.artDir = v;
        else if (a == "--out" && next(v))
            o.out = v;
        else if (a == "--filter" && next(v))
            o.filter = v;
        else if (a == "--sheet" && next(v))
            o.sheets.push_back(v);
        else if (a == "--cell" && next(v))
            o.cell = std::max(32, std::stoi(v));
        else if (a == "--cols" && next(v))
            o.cols = std::max(1, std::stoi(v));
        else if (a == "--scale" && next(v))
            o.sheetScale = std::stof(v);
        else if (a == "--bounds")
            o.bounds = true;
        else {
            std::fprintf(stderr,
                         "usage: contact_sheet [--art DIR] [--filter TEXT] [--sheet FILE.json]... "
                         "[--cell PX] "
                         "[--cols N] [--scale K] [--bounds] --out FILE.png\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return 2;
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "contact_sheet: SDL: %s\n", SDL_GetError());
        return 2;
    }
    TTF_Init();
    TTF_Font* font = nullptr;
    for (const char* f : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if ((font = TTF_OpenFont(f, std::clamp(o.cell / 14, 10, 16)))) break;

    std::vector<Tile> tiles;
    bool ok = true;
    if (o.sheets.empty()) ok = CollectArt(o, tiles);
    for (const auto& s : o.sheets) ok = CollectSheet(o, s, tiles) && ok;
    if (tiles.empty()) {
        std::fprintf(stderr, "contact_sheet: nothing to draw\n");
        return 1;
    }

    const int labelH = font ? TTF_FontLineSkip(font) + 4 : 4;
    const int cols =
        o.cols ? o.cols : std::max(1, int(std::ceil(std::sqrt(double(tiles.size()) * 1.4))));
    const int rows = int((tiles.size() + cols - 1) / cols);
    const int cw = o.cell, ch = o.cell + labelH;
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, cols * cw, rows * ch, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 250, 250, 252));
    for (size_t i = 0; i < tiles.size(); ++i) {
        int cx = int(i % cols) * cw, cy = int(i / cols) * ch;
        SDL_Rect box{cx + 2, cy + 2, cw - 4, cw - 4};
        Checkerboard(sheet, box, 12);
        Tile& t = tiles[i];
        if (t.picture) {
            SDL_Rect d{cx + (cw - t.picture->w) / 2, cy + (cw - t.picture->h) / 2, t.picture->w,
                       t.picture->h};
            SDL_SetSurfaceBlendMode(t.picture, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(t.picture, nullptr, sheet, &d);
            if (t.hasPivot) Cross(sheet, d.x + int(t.pivotX), d.y + int(t.pivotY));
            SDL_FreeSurface(t.picture);
        } else {
            SDL_FillRect(sheet, &box, SDL_MapRGB(sheet->format, 230, 40, 40));
        }
        Label(sheet, font, t.label, cx + 2, cy + cw, cw - 4);
    }
    if (IMG_SavePNG(sheet, o.out.c_str()) != 0) {
        std::fprintf(stderr, "contact_sheet: cannot write %s: %s\n", o.out.c_str(), IMG_GetError());
        ok = false;
    } else {
        std::printf("contact_sheet: %zu pictures -> %s (%dx%d)\n", tiles.size(), o.out.c_str(),
                    sheet->w, sheet->h);
    }
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return ok ? 0 : 1;
}
