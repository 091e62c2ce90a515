// stage_preview: draws a stage file the way the session lays it out, on a 540 x 960 portrait
// screen (6.4 world units across, 84.375 px per unit), to check sizes and placement by eye:
//
//   stage_preview --content content --stage tutorial --out build/art/tutorial.png
//
// Three panels side by side: the stage at rest (idle poses), the player singing "up" with the
// stage slid towards the player, and the player missing "left" with the opponent singing. Each
// panel shows the tap line with its receptors, a few falling tiles, a judgement badge and a
// health bar mock-up (the game's HUD is its own; the bar is only for scale).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kPxPerUnit = kW / 6.4f;  // the session camera shows 6.4 world units across
constexpr float kTapLineY = -2.9f;       // world units
const float kLaneX[4] = {-2.4f, -0.8f, 0.8f, 2.4f};

fs::path gContent = "content";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "art/notes/head_0" -> content/art/notes/head_0.svg
fs::path PictureFile(const std::string& name) {
    for (const char* ext : {".svg", ".png", ""})
        if (fs::exists(gContent / (name + ext))) return gContent / (name + ext);
    return {};
}

SDL_Surface* RasteriseFile(const fs::path& f, float scale, int* naturalW = nullptr,
                           int* naturalH = nullptr) {
    std::string bytes = ReadFile(f);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* n = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!n) return nullptr;
    int w = n->w, h = n->h;
    SDL_FreeSurface(n);
    if (naturalW) *naturalW = w;
    if (naturalH) *naturalH = h;
    rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s =
        IMG_LoadSizedSVG_RW(rw, std::max(1, int(w * scale)), std::max(1, int(h * scale)));
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    SDL_SetSurfaceBlendMode(c, SDL_BLENDMODE_BLEND);
    return c;
}

struct Item {
    int order = 0;
    SDL_Surface* pic = nullptr;  // owned
    SDL_Rect src{};              // region of pic; w == 0: all of it
    float x = 0, y = 0;          // world position of the pivot
    float pivotX = 0.5f, pivotY = 0.5f;
    float alpha = 1;
};

struct Panel {
    float slide = 0;  // world units the stage root is moved by (the focus)
    std::string mine = "idle_0", theirs = "idle_0", third = "idle_1";
    bool missTint = false;
};

void Draw(SDL_Surface* dst, const Item& it, float shiftX) {
    SDL_Rect src = it.src.w ? it.src : SDL_Rect{0, 0, it.pic->w, it.pic->h};
    float sx = kW / 2.0f + (it.x + shiftX) * kPxPerUnit;
    float sy = kH / 2.0f - it.y * kPxPerUnit;
    SDL_Rect d{int(std::lround(sx - it.pivotX * src.w)),
               int(std::lround(sy - (1 - it.pivotY) * src.h)), src.w, src.h};
    SDL_SetSurfaceAlphaMod(it.pic, Uint8(std::clamp(it.alpha, 0.f, 1.f) * 255));
    SDL_BlitSurface(it.pic, &src, dst, &d);
}

// A picture placed in the world: pixels / ppu world units, times scale.
Item Picture(const std::string& name, float ppu, float x, float y, float scale, int order,
             float alpha = 1) {
    Item it;
    it.order = order;
    it.x = x;
    it.y = y;
    it.alpha = alpha;
    fs::path f = PictureFile(name);
    if (!f.empty()) it.pic = RasteriseFile(f, kPxPerUnit / ppu * scale);
    if (!it.pic) std::fprintf(stderr, "stage_preview: no picture %s\n", name.c_str());
    return it;
}

// One frame of a character's sheet, at the character's scale.
Item Frame(const json& ch, const std::string& frame, int order, bool tint) {
    Item it;
    it.order = order;
    json sheet = json::parse(ReadFile(gContent / (ch["sheet"].get<std::string>() + ".json")));
    fs::path image = (gContent / ch["sheet"].get<std::string>()).parent_path() /
                     sheet["image"].get<std::string>();
    float ppu = sheet.value("pixelsPerUnit", 100.0f);
    float scale = ch["scale"][0].get<float>();
    float k = kPxPerUnit / ppu * scale;
    it.pic = RasteriseFile(image, k);
    std::vector<float> pivot = sheet.value("pivot", std::vector<float>{0.5f, 0.5f});
    for (const auto& f : sheet["frames"])
        if (f["name"] == frame) {
            it.src = {int(f["x"].get<float>() * k), int(f["y"].get<float>() * k),
                      int(f["w"].get<float>() * k), int(f["h"].get<float>() * k)};
            if (f.contains("pivot")) pivot = f["pivot"].get<std::vector<float>>();
        }
    it.pivotX = pivot[0];
    it.pivotY = pivot[1];
    it.x = ch["position"][0];
    it.y = ch["position"][1];
    if (tint && it.pic)
        SDL_SetSurfaceColorMod(it.pic, 85 + 85, 40 + 80, 193);  // the miss tint, lightened to read
    return it;
}

void Text(SDL_Surface* dst, TTF_Font* font, const std::string& s, int cx, int cy, SDL_Color c) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), c);
    if (!t) return;
    SDL_Rect d{cx - t->w / 2, cy - t->h / 2, t->w, t->h};
    SDL_BlitSurface(t, nullptr, dst, &d);
    SDL_FreeSurface(t);
}

Uint32 ClearColour(SDL_Surface* s, const json& stage) {
    std::string c = stage.value("clearColor", std::string("#000000"));
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(c.c_str(), "#%02x%02x%02x", &r, &g, &b);
    return SDL_MapRGB(s->format, Uint8(r), Uint8(g), Uint8(b));
}

void DrawPanel(SDL_Surface* dst, const json& stage, const Panel& p, TTF_Font* font) {
    SDL_FillRect(dst, nullptr, ClearColour(dst, stage));
    std::vector<Item> items;
    for (const auto& layer : stage["background"])
        items.push_back(Picture(layer["sprite"], layer.value("pixelsPerUnit", 100.f),
                                layer["position"][0], layer["position"][1],
                                layer.value("scale", json::array({1, 1}))[0].get<float>(),
                                layer["order"], layer.value("alpha", 1.f)));
    const json& ch = stage["characters"];
    items.push_back(Frame(ch["myPlayer"], p.mine, ch["myPlayer"]["order"], p.missTint));
    items.push_back(Frame(ch["opPlayer"], p.theirs, ch["opPlayer"]["order"], false));
    if (ch.contains("girlFriendPlayer"))
        items.push_back(
            Frame(ch["girlFriendPlayer"], p.third, ch["girlFriendPlayer"]["order"], false));
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.order < b.order; });
    for (auto& it : items)
        if (it.pic) Draw(dst, it, p.slide);  // the stage root slides; the tiles and HUD do not
    for (auto& it : items) SDL_FreeSurface(it.pic);

    // Tap line, receptors and tiles: the stage's own when it has them, else the regular set.
    std::string tap = "art/tap/", notes = "art/notes/";
    if (stage.contains("tapArea")) tap = "art/tap/pixel/";
    if (stage.contains("shortNote")) notes = "art/notes/pixel/";
    std::vector<Item> fg;
    fg.push_back(Picture(tap + "tap_line", 100, 0, kTapLineY, 1, 0));
    for (int lane = 0; lane < 4; ++lane)
        fg.push_back(Picture(tap + "touch_" + std::to_string(lane) + "_5", 100, kLaneX[lane],
                             kTapLineY, 1, 1));
    // a held tile in lane 1: body from its head up 3.2 units, then the cap
    float holdY = -1.4f;
    Item body = Picture(notes + "hold_1", 100, kLaneX[1], holdY, 1, 2);
    if (body.pic) {  // stretch the 1-unit body to 3.2 units, bottom pivot
        SDL_Surface* tall = SDL_CreateRGBSurfaceWithFormat(0, body.pic->w, int(body.pic->h * 3.2f),
                                                           32, SDL_PIXELFORMAT_RGBA32);
        SDL_SetSurfaceBlendMode(body.pic, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(body.pic, nullptr, tall, nullptr);
        SDL_SetSurfaceBlendMode(tall, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(body.pic);
        body.pic = tall;
        body.pivotY = 0;
    }
    fg.push_back(body);
    Item cap = Picture(notes + "hold_end_1", 100, kLaneX[1], holdY + 3.2f, 1, 2);
    cap.pivotY = 0;
    fg.push_back(cap);
    fg.push_back(Picture(notes + "head_1", 100, kLaneX[1], holdY, 1, 3));
    fg.push_back(Picture(notes + "head_0", 100, kLaneX[0], -2.6f, 1, 3));
    fg.push_back(Picture(notes + "head_2", 100, kLaneX[2], 0.6f, 1, 3));
    fg.push_back(Picture(notes + "head_3", 100, kLaneX[3], 2.9f, 1, 3));
    fg.push_back(Picture(notes + "head_0_op", 100, kLaneX[0], 4.2f, 1, 3));
    const json& jd = stage["judgement"];
    fg.push_back(
        Picture(jd["labels"]["PERFECT"]["badge"], 100, jd["position"][0], jd["position"][1], 1, 4));
    fg.push_back(Picture("art/hud/health_back", 100, 0, -4.9f, 0.8f, 5));
    Item fill = Picture("art/hud/health_fill", 100, 0, -4.9f, 0.8f, 6);
    if (fill.pic) fill.src = {0, 0, fill.pic->w * 2 / 5, fill.pic->h};  // the opponent holds 40 %
    fill.x -= (fill.pic ? fill.pic->w * 3 / 10 : 0) / kPxPerUnit;
    fg.push_back(fill);
    fg.push_back(Picture("art/hud/health_frame", 100, 0, -4.9f, 0.8f, 7));
    fg.push_back(Picture(ch["opPlayer"]["icon"], 100, -0.35f, -4.9f, 0.6f, 8));
    fg.push_back(Picture(ch["myPlayer"]["icon"], 100, 0.35f, -4.9f, 0.6f, 8));
    for (auto& it : fg)
        if (it.pic) Draw(dst, it, 0);
    for (auto& it : fg) SDL_FreeSurface(it.pic);
    int by = int(kH / 2.0f - jd["position"][1].get<float>() * kPxPerUnit);
    Text(dst, font, "PERFECT x3", kW / 2, by, SDL_Color{35, 25, 66, 255});
}

}  // namespace

int main(int argc, char** argv) {
    std::string stageId, out = "stage.png";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--content")
            gContent = argv[i + 1];
        else if (a == "--stage")
            stageId = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
    }
    if (stageId.empty()) {
        std::fprintf(stderr,
                     "usage: stage_preview [--content DIR] --stage SONG_ID --out FILE.png\n");
        return 2;
    }
    json stage = json::parse(ReadFile(gContent / "maps" / (stageId + ".json")), nullptr, false);
    if (stage.is_discarded()) {
        std::fprintf(stderr, "stage_preview: cannot read the stage %s\n", stageId.c_str());
        return 1;
    }
    SDL_Init(0);
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf", 30);
    std::vector<Panel> panels(3);
    float offset = stage["characters"]["myPlayer"].value("offsetShowCam", 1.0f);
    float myX = stage["characters"]["myPlayer"]["position"][0];
    panels[1].slide = -(myX - offset);  // the player's focus point comes to x = 0
    panels[1].mine = "sing_2";
    panels[1].third = "idle_2";
    panels[2].mine = "miss_0";
    panels[2].theirs = "sing_3";
    panels[2].missTint = true;
    panels[2].third = "idle_3";
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kW * 3 + 20, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* panel = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        DrawPanel(panel, stage, panels[i], font);
        SDL_Rect d{i * (kW + 10), 0, kW, kH};
        SDL_BlitSurface(panel, nullptr, sheet, &d);
        SDL_FreeSurface(panel);
    }
    int rc = IMG_SavePNG(sheet, out.c_str()) == 0 ? 0 : 1;
    if (rc == 0) std::printf("stage_preview: %s -> %s\n", stageId.c_str(), out.c_str());
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
