/*
 * Builds a scene that shows what the renderer can do: text, pictures made from SVG, turned,
 * mirrored, stretched and scaled sprites, and a panel in screen space. The builder creates the
 * objects once, through small helpers that turn an SVG into a sprite and place it. After that two
 * components on one object keep it alive: one turns the disc and listens for the key that quits,
 * the other draws the panel through an overlay pass it adds and removes itself.
 */
#include "game/app/GalleryScene.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/TextMesh.h"

namespace brindle {

using namespace engine;

namespace {

// ---- art, drawn here as SVG (100 pixels = 1 world unit) ----

// An arrow head pointing up, in a lane colour, with a darker rim and a light top edge.
std::string ArrowSvg(const char* fill, const char* rim) {
    // A format string: {0} and {1} take the colours, and a literal brace added to the picture
    // would have to be doubled. The outline is drawn twice, first in colour and then with a white
    // gradient that fades out 45% of the way down, at y = 55. A change of shape must go into both
    // paths.
    return fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">
  <defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="10" x2="0" y2="110">
    <stop offset="0" stop-color="#ffffff" stop-opacity="0.55"/>
    <stop offset="0.45" stop-color="#ffffff" stop-opacity="0"/></linearGradient></defs>
  <path d="M60 8 L112 62 L80 62 L80 112 L40 112 L40 62 L8 62 Z" fill="{0}" stroke="{1}"
        stroke-width="8" stroke-linejoin="round"/>
  <path d="M60 8 L112 62 L80 62 L80 112 L40 112 L40 62 L8 62 Z" fill="url(#g)"/>
</svg>)svg",
                       fill, rim);
}

// A singer facing right, holding a microphone on the right: mirrored it faces left.
std::string SingerSvg(const char* body, const char* hair) {
    // {0} colours both the torso and the arm, {1} the hair. The shadow ends exactly at the lower
    // edge, y = 220.
    return fmt::format(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="220">
  <ellipse cx="80" cy="212" rx="56" ry="8" fill="#000000" fill-opacity="0.35"/>
  <rect x="52" y="150" width="20" height="60" rx="8" fill="#2b2d42"/>
  <rect x="88" y="150" width="20" height="60" rx="8" fill="#2b2d42"/>
  <rect x="40" y="92" width="80" height="70" rx="24" fill="{0}"/>
  <rect x="112" y="96" width="40" height="16" rx="8" fill="{0}"/>
  <rect x="140" y="78" width="12" height="30" rx="5" fill="#333333"/>
  <circle cx="146" cy="74" r="10" fill="#9aa0a6"/>
  <circle cx="80" cy="58" r="40" fill="#ffd7b5"/>
  <path d="M40 54 C40 14 120 14 120 54 C108 34 60 34 40 54 Z" fill="{1}"/>
  <circle cx="96" cy="60" r="6" fill="#1b1b1b"/>
  <path d="M88 80 Q100 88 112 78" stroke="#b23a48" stroke-width="5" fill="none"
        stroke-linecap="round"/>
</svg>)svg",
                       body, hair);
}

// Not a format string, unlike the two above, so its colours are fixed.
const char* HOLD_BODY_SVG = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">
  <rect x="8" y="0" width="24" height="40" rx="10" fill="#3fe27b" fill-opacity="0.8"/>
  <rect x="14" y="0" width="6" height="40" rx="3" fill="#ffffff" fill-opacity="0.5"/>
</svg>)svg";

// The bar runs from the rim to the hub on one side only, which makes the turning visible.
const char* DISC_SVG = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <circle cx="50" cy="50" r="46" fill="#ffb703" stroke="#fb8500" stroke-width="6"/>
  <rect x="44" y="6" width="12" height="44" fill="#fb8500"/>
  <circle cx="50" cy="50" r="10" fill="#1d1b2e"/>
</svg>)svg";

const char* LINE_SVG = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
  <rect width="20" height="20" fill="#ffffff"/></svg>)svg";

// Turns SVG text into a sprite that covers the whole texture. The pivot is a fraction of the
// picture's size: the default is the centre, and {0.5, 0} is the middle of the lower edge.
SpritePtr SvgSprite(const std::string& svg, const char* label, Vector2 pivot = {0.5f, 0.5f}) {
    // A view, not a copy: it is valid only while svg lives, which covers this call even when the
    // caller passed a temporary string.
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
    auto tex = Texture::FromBytes(bytes, label);
    // A picture that cannot be loaded becomes the placeholder, so the rest of the gallery still
    // appears.
    if (!tex) return Sprite::Placeholder();
    return Sprite::Create(tex, {0, 0, float(tex->width()), float(tex->height())}, pivot);
}

// Creates an object with one sprite on it and returns the renderer, so that the caller can go on
// to flip, stretch or tint it. Rotation is in degrees.
SpriteRenderer* Place(const char* name, SpritePtr sprite, Vector3 at, float rotation = 0,
                      int order = 0) {
    auto* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetRotation(rotation);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite(std::move(sprite));
    r->sortingOrder = order;
    return r;
}

// The text also serves as the object's name.
TextMesh* Label(const char* text, Vector3 at, float size, Color colour, bool bold) {
    auto* go = GameObject::Create(text);
    go->transform()->SetPosition(at);
    auto* t = go->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->color = colour;
    t->bold = bold;
    // Higher than the 0 to 2 that the sprites use.
    t->sortingOrder = 10;
    return t;
}

// Spins its object (degrees per second) and lets Escape, the back key, leave the gallery.
class GalleryMotion : public Component {
public:
    Ref<GameObject> disc;
    void Update() override {
        // The angle comes from the total time and not from steps added up, so it does not depend
        // on the frame rate: a full turn takes 4 seconds. It replaces whatever rotation the disc
        // was placed with.
        if (auto* d = disc.get()) d->transform()->SetRotation(Time::time() * 90.0f);
        if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
    }
};

// The screen-space panel, drawn as the UI's canvases will be: reference 1080x1920.
class GalleryOverlay : public Component {
public:
    void OnEnable() override {
        // The id is kept because OnDisable needs it to take the pass out again. Draw is static and
        // the lambda captures nothing, so the pass holds no pointer to this component.
        pass_ = RenderSystem::AddOverlayPass(100, [](Renderer& r) { Draw(r); });
    }
    void OnDisable() override { RenderSystem::RemoveOverlayPass(pass_); }

private:
    static void Draw(Renderer& r) {
        float w = float(Screen::width()), h = float(Screen::height());
        // The smaller ratio wins, so the panel fits whatever the window's shape. At 540x960 both
        // give 0.5, and the panel is 516 by 85 pixels, 12 from the left, with its top at 860. At
        // 1920x1080 the height decides, with 0.5625.
        float scale = std::min(w / 1080.0f, h / 1920.0f);
        Rect panel{24 * scale, h - 200 * scale, w - 48 * scale, 170 * scale};
        r.FillRect(panel, Color(0, 0, 0, 0.45f));
        TextStyle title;
        // In reference units; the scale goes to TextRenderer::Draw separately.
        title.fontSize = 44;
        title.bold = true;
        title.alignment = TextAnchor::UpperCenter;
        TextRenderer::Draw(r, "Brindle — <color=#ffb703>bảng mẫu</color>", title,
                           {panel.x, panel.y + 16 * scale, panel.width, 60 * scale}, scale);
        TextStyle info;
        info.fontSize = 32;
        info.color = Color(0.85f, 0.85f, 0.9f);
        info.alignment = TextAnchor::LowerCenter;
        std::string line = fmt::format("{}x{} · khung {} · <b>Esc</b> thoát", Screen::width(),
                                       Screen::height(), Time::frameCount());
        TextRenderer::Draw(r, line, info,
                           {panel.x, panel.y, panel.width, panel.height - 18 * scale}, scale);
    }
    // The pass id from OnEnable.
    int pass_ = 0;
};

// Positions are in world units around the origin, with the camera at z = -10 looking towards them.
void BuildGallery() {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -10});
    // At 540x960 the aspect is 0.5625, so the half height is 3.2 / 0.5625 = 5.69 and the width
    // 6.4. Above an aspect of 0.6 the half height stays at 5.33 and the view only gets wider.
    auto* cam = camGo->AddComponent<Camera>();
    // As the session fits it: at least 6.4 world units across on any portrait screen.
    cam->orthographicSize = 3.2f / std::min(Screen::aspect(), 0.6f);
    cam->backgroundColor = Color::FromBytes(32, 24, 52);

    Label("ĐIỂM CAO", {0, 4.5f, 0}, 0.95f, Color::FromBytes(255, 209, 102), true);
    Label("Xin chào, bạn ơi!", {0, 3.45f, 0}, 0.5f, Color::White(), false);
    // Capitals with two stacked marks each, the tallest letters of the three lines.
    Label("ỄẴẪỖ", {0, 2.7f, 0}, 0.32f, Color::FromBytes(142, 236, 245), false);

    Place("Singer", SvgSprite(SingerSvg("#37c7ff", "#3a2e5c"), "singer", {0.5f, 0}),
          {-1.55f, -0.4f, 0});
    auto* rival = Place("Rival", SvgSprite(SingerSvg("#ff5a6e", "#1d1b2e"), "rival", {0.5f, 0}),
                        {1.55f, -0.4f, 0});
    rival->flipX = true;  // the same picture, facing the other singer

    // The tap line and the four lanes, arrows turned from "up" to their lane's direction.
    auto* line = Place("TapLine", SvgSprite(LINE_SVG, "line"), {0, -3.6f, 1});
    // Stretches the small white square into a thin line across all four lanes.
    line->SetSize(6.2f, 0.05f);
    line->color = Color(1, 1, 1, 0.6f);
    struct Lane {
        const char *fill, *rim;
        float rotation;
    } lanes[] = {{"#b15cff", "#5b2a8c", 90},
                 {"#37c7ff", "#155e7a", 180},
                 {"#3fe27b", "#16683a", 0},
                 {"#ff5a6e", "#8c1f2e", 270}};
    // The centres lie 1.5 apart and symmetrical about 0: -2.25, -0.75, 0.75 and 2.25. The long
    // tile and the disc below repeat two of these numbers, so they must move along with the lanes.
    for (int i = 0; i < 4; ++i)
        Place("Lane", SvgSprite(ArrowSvg(lanes[i].fill, lanes[i].rim), "arrow"),
              {-2.25f + 1.5f * i, -3.6f, 0}, lanes[i].rotation, 2);

    // A long tile in the "up" lane: a short picture stretched along the lane.
    auto* body =
        Place("HoldBody", SvgSprite(HOLD_BODY_SVG, "hold", {0.5f, 0}), {0.75f, -2.4f, 0}, 0, 1);
    // The pivot is on the lower edge, so the body grows from -2.4 up to -0.5. The head sits at the
    // same point with a higher order and covers the joint.
    body->SetSize(0.6f, 1.9f);
    Place("HoldHead", SvgSprite(ArrowSvg("#3fe27b", "#16683a"), "arrow"), {0.75f, -2.4f, 0}, 0, 2);

    auto* disc = Place("Disc", SvgSprite(DISC_SVG, "disc"), {-0.75f, -2.2f, 0}, 30, 2);
    // The disc is resized through its transform, while the line and the tile body use SetSize.
    disc->transform()->SetLocalScale({0.8f, 0.8f, 1});

    auto* director = GameObject::Create("Gallery");
    // Without this link Update skips the turning, but Escape still works.
    director->AddComponent<GalleryMotion>()->disc = disc->gameObject();
    director->AddComponent<GalleryOverlay>();
}

}  // namespace

void RegisterGalleryScene() {
    // Passes the builder itself, uncalled.
    SceneManager::Register(GALLERY_SCENE, BuildGallery);
}

}  // namespace brindle
