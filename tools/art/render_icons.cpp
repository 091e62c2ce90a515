// render_icons: rasterises the program's SVG icon into a hicolor icon theme tree, through the
// same SVG rasteriser the game uses (SDL2_image), for the desktop entry and the package.
//
//   render_icons --svg content/art/ui/app_icon.svg --small-svg content/art/ui/app_icon_small.svg
//                --name brindle --out build/icons --sizes 16,32,48,64,128,256,512
//
// writes OUT/hicolor/<N>x<N>/apps/<name>.png for every size N (pixels), and
// OUT/hicolor/scalable/apps/<name>.svg, a copy of the source. Sizes up to --small-up-to
// (default 32 px) are drawn from --small-svg when it is given: the simpler drawing that stays
// readable in a panel or a menu.
//
// Exit status: 0 when every picture was written; 1 when the SVG cannot be read or drawn, a
// picture comes out empty, or a file cannot be written; 2 on a bad command line.
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string svg;
    std::string smallSvg;
    int smallUpTo = 32;  // pixels
    std::string name = "brindle";
    std::string out;
    std::vector<int> sizes = {16, 32, 48, 64, 128, 256, 512};
};

bool ParseSizes(const std::string& text, std::vector<int>* out) {
    out->clear();
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        int v = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        if (ec != std::errc() || end != item.data() + item.size() || v < 8 || v > 4096)
            return false;
        out->push_back(v);
    }
    return !out->empty();
}

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (a == "--svg") {
            o->svg = v;
        } else if (a == "--small-svg") {
            o->smallSvg = v;
        } else if (a == "--small-up-to") {
            std::vector<int> one;
            if (!ParseSizes(v, &one) || one.size() != 1) return false;
            o->smallUpTo = one[0];
        } else if (a == "--name") {
            o->name = v;
        } else if (a == "--out") {
            o->out = v;
        } else if (a == "--sizes") {
            if (!ParseSizes(v, &o->sizes)) return false;
        } else {
            return false;
        }
    }
    return !o->svg.empty() && !o->out.empty() && !o->name.empty();
}

std::string ReadFile(const fs::path& p, bool* ok) {
    std::ifstream in(p, std::ios::binary);
    *ok = in.is_open();
    if (!*ok) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// True when some pixel is not fully transparent: a picture the rasteriser silently dropped
// would otherwise ship as an invisible icon.
bool HasInk(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) return false;
    bool ink = false;
    SDL_LockSurface(c);
    for (int y = 0; y < c->h && !ink; ++y) {
        const auto* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w && !ink; ++x) ink = row[x * 4 + 3] != 0;
    }
    SDL_UnlockSurface(c);
    SDL_FreeSurface(c);
    return ink;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: render_icons --svg FILE --out DIR [--small-svg FILE] "
                     "[--small-up-to N] [--name NAME] [--sizes 16,32,...]\n");
        return 2;
    }
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "render_icons: SDL: %s\n", SDL_GetError());
        return 1;
    }
    bool ok = false, smallOk = true;
    const std::string bytes = ReadFile(o.svg, &ok);
    const std::string smallBytes = o.smallSvg.empty() ? bytes : ReadFile(o.smallSvg, &smallOk);
    if (!ok || bytes.empty() || !smallOk || smallBytes.empty()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n",
                     (!ok || bytes.empty() ? o.svg : o.smallSvg).c_str());
        return 1;
    }
    int status = 0;
    std::error_code ec;
    for (int size : o.sizes) {
        const fs::path dir = fs::path(o.out) / "hicolor" /
                             (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        fs::create_directories(dir, ec);
        const fs::path file = dir / (o.name + ".png");
        const bool small = size <= o.smallUpTo;
        const std::string& source = small ? smallBytes : bytes;
        SDL_RWops* rw = SDL_RWFromConstMem(source.data(), static_cast<int>(source.size()));
        SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
        SDL_RWclose(rw);
        if (!s || s->w != size || s->h != size || !HasInk(s)) {
            std::fprintf(stderr, "render_icons: %s did not draw at %d px\n",
                         (small && !o.smallSvg.empty() ? o.smallSvg : o.svg).c_str(), size);
            status = 1;
        } else if (IMG_SavePNG(s, file.c_str()) != 0) {
            std::fprintf(stderr, "render_icons: cannot write %s: %s\n", file.c_str(),
                         SDL_GetError());
            status = 1;
        }
        if (s) SDL_FreeSurface(s);
    }
    const fs::path scalable = fs::path(o.out) / "hicolor" / "scalable" / "apps";
    fs::create_directories(scalable, ec);
    std::ofstream svg(scalable / (o.name + ".svg"), std::ios::binary | std::ios::trunc);
    svg << bytes;
    if (!svg) {
        std::fprintf(stderr, "render_icons: cannot write the scalable icon in %s\n",
                     scalable.c_str());
        status = 1;
    }
    IMG_Quit();
    SDL_Quit();
    return status;
}
