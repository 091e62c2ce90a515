/*
 * Turns the JSON description of a stage into a tree of game objects with a MapData at its root.
 * RegisterStages finds the stage files and registers one template per song id; only when a
 * template is built does BuildFromResource load and parse the text and hand it to Build. Build
 * then creates background, characters, judgement labels and sequences, stores references to them
 * in the MapData, and registers the stage's own tap area and tiles as further templates.
 * Conversation boxes stand outside the tree and are listed in ownedRoots. Absent or malformed
 * entries mostly fall back to a default or a logged warning, so a flawed stage can still be built.
 */
#include "game/session/stage/StageBuilder.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/ads/BannerArea.h"
#include "game/session/stage/Dialog.h"
#include "game/session/tile/TapLaneFrames.h"

namespace brindle {
namespace {

// Em heights of the judgement texts, world units. The word on the 1.2-high badge and the streak
// beside it share one size: each pixel size a text is laid out at opens the font once more
// (even where nothing is drawn), and the pop passes through a row of them. 0.55 is the size the
// judgement text has always had, so a song opens no font it did not open before; the word is
// fitted between the badge's stars where it is drawn.
constexpr float JUDGEMENT_WORD_SIZE = 0.55f;
constexpr float JUDGEMENT_STREAK_SIZE = JUDGEMENT_WORD_SIZE;

using engine::Json;
using engine::Vector2;
using engine::Vector3;
using nlohmann::json;

// Yields a shared null value when `j` is not an object or lacks the key, so lookups can be
// chained, as in a tag inside a portrait inside a dialog, without testing each step. The result
// refers into `j` or to that static null, so it must not be kept longer than `j` itself.
const json& Member(const json& j, std::string_view key) {
    static const json none;
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
}

float Float(const json& j, std::string_view key, float def) {
    return Json::Get<float>(j, key, def);
}

int Int(const json& j, std::string_view key, int def) {
    return Json::Get<int>(j, key, def);
}

// An absent key gives an empty string, which is why callers test names with empty() to pick a
// fallback or to warn.
std::string Str(const json& j, std::string_view key) {
    return Json::Get<std::string>(j, key, std::string());
}

// [x, y] (a z is ignored); `def` when it is not a pair of numbers.
Vector2 Vec2(const json& j, std::string_view key, Vector2 def) {
    const json& v = Member(j, key);
    if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) return def;
    return {v[0].get<float>(), v[1].get<float>()};
}

// `ppu` is pixels per world unit: a picture 250 pixels wide at 100 is 2.5 units wide. Without a
// name the result is null after a warning, and the callers still create their object, just with no
// picture on it.
engine::SpritePtr Picture(const json& j, std::string_view key, float ppu,
                          const std::string& label) {
    const std::string name = Str(j, key);
    if (name.empty()) {
        engine::Log::Warningf("stage {}: a picture without its '{}'", label, key);
        return nullptr;
    }
    return engine::Sprite::Load(name, ppu);
}

// A picture object (pivot as the picture has it) under `parent`.
engine::SpriteRenderer* Layer(const json& j, engine::Transform* parent, const std::string& label,
                              const char* fallbackName) {
    const std::string name = Str(j, "name");
    auto* go = engine::GameObject::Create(name.empty() ? fallbackName : name, parent);
    const Vector2 p = Vec2(j, "position", {0, 0});
    const Vector2 s = Vec2(j, "scale", {1, 1});
    go->transform()->SetLocalPosition({p.x, p.y, 0});
    go->transform()->SetLocalScale({s.x, s.y, 1});
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(Picture(j, "sprite", Float(j, "pixelsPerUnit", 100), label));
    r->sortingOrder = Int(j, "order", 0);
    // Only the alpha is replaced, so the picture keeps the renderer's own tint. This value is on
    // the 0 to 1 scale, unlike the 0 to 255 components ReadColor takes.
    r->color.a = Float(j, "alpha", 1);
    return r;
}

// Gives a range that can be looped over without a check: an absent key or a value that is not an
// array becomes a shared empty array. As with Member, the reference lives no longer than `j`.
const json& List(const json& j, std::string_view key) {
    static const json empty = json::array();
    const json& v = Member(j, key);
    return v.is_array() ? v : empty;
}

// ---- sequence objects ----

engine::GameObject* BuildAnimated(const json& j, engine::Transform* parent,
                                  const std::string& label) {
    const std::string name = Str(j, "name");
    auto* go = engine::GameObject::Create(name.empty() ? "Animated" : name, parent);
    const Vector2 p = Vec2(j, "position", {0, 0});
    go->transform()->SetLocalPosition({p.x, p.y, 0});
    // Parts are children of the animated object, so their positions are relative to it and they
    // move with it. Entries that are not objects are passed over.
    for (const json& part : List(j, "parts")) {
        if (part.is_object()) Layer(part, go->transform(), label, "Part");
    }
    // A missing or unloadable controller is only logged. The object is still returned and takes
    // its place in the sequence list, so whoever plays the list must cope with an animator that
    // has nothing loaded.
    auto* animator = go->AddComponent<engine::Animator>();
    const std::string controller = Str(j, "controller");
    if (controller.empty() || !animator->LoadController(controller))
        engine::Log::Warningf("stage {}: sequence '{}' has no controller", label, name);
    go->SetActive(false);  // the session shows it while it plays
    return go;
}

// Both anchors are the same point, so the piece keeps its given size instead of stretching with
// its parent. The pivot is its middle, so "position" means the centre measured from the anchor.
// Portrait and TextClearOfNameTags compute with that centre and must change if the pivot does.
engine::RectTransform* Piece(engine::Transform* parent, std::string_view name, const json& j,
                             Vector2 anchor) {
    auto* rt = engine::UI::CreateRect(name, parent, Vec2(j, "size", {100, 100}));
    const Vector2 a = Vec2(j, "anchor", anchor);
    rt->SetAnchors(a, a);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(Vec2(j, "position", {0, 0}));
    return rt;
}

engine::Image* PieceImage(engine::Transform* parent, std::string_view name, const json& j,
                          Vector2 anchor, const std::string& label) {
    auto* rt = Piece(parent, name, j, anchor);
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetSprite(Picture(j, "sprite", 100, label));
    return image;
}

// A portrait with its optional name tag, whose position is given from the same anchor.
engine::GameObject* Portrait(engine::Transform* parent, std::string_view name, const json& j,
                             const std::string& label) {
    const Vector2 anchor = Vec2(j, "anchor", {0.5f, 0});
    engine::Image* image = PieceImage(parent, name, j, anchor, label);
    image->raycastTarget = false;
    const json& tag = Member(j, "nameTag");
    if (tag.is_object()) {
        // The file gives the tag and the portrait from one common anchor, but the tag becomes a
        // child of the portrait, anchored at its middle. Subtracting the portrait's centre
        // converts between the two: a portrait at (-200, 300) with its tag at (-180, 260) gives a
        // local position of (20, -40).
        const Vector2 offset = Vec2(tag, "position", {0, 0}) - Vec2(j, "position", {0, 0});
        // A copy, because the stage data is const and PieceImage reads the anchor and position
        // from the JSON it is given. Size and sprite pass through unchanged.
        json local = tag;
        local["anchor"] = json::array({0.5, 0.5});
        local["position"] = json::array({offset.x, offset.y});
        engine::Image* back = PieceImage(image->transform(), "NameTag", local, {0.5f, 0.5f}, label);
        back->raycastTarget = false;
        // The text size follows the tag: half its height, so 26 for the default 52.
        auto* text =
            engine::UI::CreateText(back->transform(), "Name", Str(tag, "text"),
                                   Vec2(tag, "size", {180, 52}).y * 0.5f, engine::Color::White());
        text->rectTransform()->Stretch();
        text->bold = true;
    }
    image->gameObject()->SetActive(false);  // shown while its side speaks
    return image->gameObject();
}

// The judgement labels: one badge per judgement, hidden, its word written on it in the
// label's "color"; the streak text beside them in the label's "countColor" (white by
// default) over a dark shadow, so it reads on any stage.
JudgementLabels BuildJudgement(const json& j, engine::Transform* parent, const std::string& label) {
    // Without a "judgement" entry the labels are still built: order 60, white colours and badges
    // without pictures, each logged by Picture. The MapData therefore gets all four label objects
    // and both streak texts whatever the file says.
    JudgementLabels out;
    auto* root = engine::GameObject::Create("Judgement", parent);
    const Vector2 p = Vec2(j, "position", {0, 0});
    root->transform()->SetLocalPosition({p.x, p.y, 0});
    const int order = Int(j, "order", 60);
    const json& labels = Member(j, "labels");
    // Ties each judgement's JSON key to the fields of `out` it fills. The key is also the object's
    // name and the word shown on the badge, so renaming one changes all three. The pointers lead
    // into the local `out` and are used only before it is returned.
    struct Slot {
        const char* key;
        engine::Ref<engine::GameObject>* object;
        engine::Color* color;
    } slots[] = {
        {"PERFECT", &out.gTextPerfect, &out.colorEffectPerfect},
        {"GOOD", &out.gTextGood, &out.colorEffectGood},
        {"COOL", &out.gTextCool, &out.colorEffectCool},
        {"BAD", &out.gTextBad, &out.colorEffectBad},
    };
    for (auto& slot : slots) {
        const json& entry = Member(labels, slot.key);
        auto* go = engine::GameObject::Create(slot.key, root);
        auto* badge = go->AddComponent<engine::SpriteRenderer>();
        badge->SetSprite(Picture(entry, "badge", 100, label));
        badge->sortingOrder = order;
        auto* word = engine::GameObject::Create("Word", go)->AddComponent<engine::TextMesh>();
        word->text = slot.key;
        word->color = StageBuilder::ReadColor(Member(entry, "color"), engine::Color::White());
        word->characterSize = JUDGEMENT_WORD_SIZE;  // fitted between the stars when shown
        word->bold = true;
        // Draw orders stack upwards from the label's own. With the default 60 the badges are at
        // 60, the words and the streak's shadow at 61 and the streak itself at 62, so the streak
        // covers its shadow.
        word->sortingOrder = order + 1;
        *slot.color = StageBuilder::ReadColor(Member(entry, "countColor"), engine::Color::White());
        *slot.object = go;
        go->SetActive(false);
    }
    // The shadow and the streak share this setup so that size, weight and anchor agree; a
    // difference in any of them would make the two texts drift apart as the count grows.
    auto streak = [&](const char* name, int above) {
        auto* mesh = engine::GameObject::Create(name, root)->AddComponent<engine::TextMesh>();
        mesh->sortingOrder = order + above;
        mesh->characterSize = JUDGEMENT_STREAK_SIZE;
        mesh->bold = true;
        mesh->anchor = engine::TextAnchor::MiddleLeft;  // grows away from the badge
        return mesh;
    };
    out.mainTextShadow = streak("MainTextShadow", 1);
    out.mainTextShadow->color = engine::Color::FromBytes(35, 25, 66).WithAlpha(0.85f);
    out.mainText = streak("MainText", 2);
    out.root = root;
    return out;
}

// The text piece of a conversation box, its top lowered below any name tag that reaches into
// it: the tags stand over the box's top edge, and the first line must stay readable.
json TextClearOfNameTags(const json& dialog) {
    // Works on a copy and returns it with a new position and size; the anchor and the rest stay as
    // in the file. When there is no text object the null value is returned and Piece uses its
    // defaults.
    json text = Member(dialog, "text");
    if (!text.is_object()) return text;
    const Vector2 anchor = Vec2(text, "anchor", {0.5f, 0});
    const Vector2 centre = Vec2(text, "position", {0, 0});
    const Vector2 size = Vec2(text, "size", {100, 100});
    float top = centre.y + size.y / 2;
    const float bottom = centre.y - size.y / 2;
    // Both tags are checked against the running top, which only ever moves down, so the lower of
    // two intruding tags decides.
    for (const char* side : {"opPlayer", "myPlayer"}) {
        const json& portrait = Member(dialog, side);
        const json& tag = Member(portrait, "nameTag");
        // Positions can be compared only when measured from the same anchor, so a portrait
        // anchored elsewhere than the text is left out.
        if (!tag.is_object() || Vec2(portrait, "anchor", {0.5f, 0}) != anchor) continue;
        const Vector2 at = Vec2(tag, "position", {0, 0});
        const Vector2 tagSize = Vec2(tag, "size", {0, 0});
        // The two overlap sideways when their centres are closer than half their widths added
        // together. A tag 180 wide and a text 600 wide overlap below a distance of 390.
        const bool across = std::fabs(at.x - centre.x) < (tagSize.x + size.x) / 2;
        const float tagBottom = at.y - tagSize.y / 2;
        // Only a tag whose lower edge lies inside the text's height counts, and 4 units are left
        // under it. For a text centred at 150 and 200 high, top is 250 and bottom 50; a tag at
        // 255, 52 high, ends at 229, so top becomes 225.
        if (across && tagBottom < top && tagBottom > bottom) top = tagBottom - 4;
    }
    // The bottom edge stays where it was, so the centre has to move along with the height: top 225
    // and bottom 50 give a centre of 137.5 and a height of 175.
    text["position"] = json::array({centre.x, (top + bottom) / 2});
    text["size"] = json::array({size.x, top - bottom});
    return text;
}

void RegisterPart(const std::string& name,
                  std::function<engine::GameObject*(engine::Transform*)> b) {
    engine::Templates::Register(name, std::move(b));
}

}  // namespace

// Accepts "#RRGGBB" in either letter case, or an array of three or four numbers from 0 to 255.
// Anything else, including a single bad digit or component, returns `def` whole rather than a
// half-read colour.
engine::Color StageBuilder::ReadColor(const json& v, engine::Color def) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        unsigned rgb = 0;
        if (s.size() != 7 || s[0] != '#') return def;
        for (size_t i = 1; i < 7; ++i) {
            const char c = s[i];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return def;
            // Each digit shifts the earlier ones up by four bits. "#231942" ends as 0x231942, and
            // the narrowing casts below cut it into the bytes 35, 25 and 66.
            rgb = rgb * 16 + d;
        }
        return engine::Color::FromBytes(static_cast<uint8_t>(rgb >> 16),
                                        static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 255, so an array of three is opaque. A fourth component is on the same 0
        // to 255 scale: 128 is about half transparent, while 0.5 would be nearly invisible.
        float c[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return def;
            c[i] = std::clamp(v[i].get<float>(), 0.0f, 255.0f);
        }
        return {c[0] / 255, c[1] / 255, c[2] / 255, c[3] / 255};
    }
    return def;
}

Character* StageBuilder::BuildCharacter(const json& j, engine::Transform* parent,
                                        const std::string& label) {
    const std::string name = Str(j, "name");
    auto* go = engine::GameObject::Create(name.empty() ? "Character" : name, parent);
    const Vector2 p = Vec2(j, "position", {0, 0});
    const Vector2 s = Vec2(j, "scale", {1, 1});
    go->transform()->SetLocalPosition({p.x, p.y, 0});
    go->transform()->SetLocalScale({s.x, s.y, 1});

    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->sortingOrder = Int(j, "order", 0);
    const std::string sheetName = Str(j, "sheet");
    // When the named sprite is not in the sheet, the sheet's first frame stands in, so a wrong
    // name still shows the character. A sheet without frames leaves the sprite null.
    if (auto sheet = sheetName.empty() ? nullptr : engine::SpriteSheet::Load(sheetName)) {
        auto first = sheet->Get(Str(j, "sprite"));
        if (!first && !sheet->frames().empty()) first = sheet->frames().front();
        sprite->SetSprite(first);
    } else {
        engine::Log::Warningf("stage {}: character '{}' has no sheet", label, name);
    }

    auto* animator = go->AddComponent<engine::Animator>();
    const std::string controller = Str(j, "controller");
    if (controller.empty() || !animator->LoadController(controller))
        engine::Log::Warningf("stage {}: character '{}' has no controller", label, name);

    auto* c = go->AddComponent<Character>();
    c->animator = animator;
    c->spriteRenderer = sprite;
    const std::string idle = Str(j, "idleClip");
    // The idle clip is looked up by name among the controller's clips, so the controller has to be
    // loaded before this point. Without one the search is skipped and the warning below follows
    // the one about the controller.
    if (const auto* ctrl = animator->runtimeAnimatorController()) {
        for (const auto& clip : ctrl->animationClips)
            if (clip && clip->name == idle) c->idleClip = clip;
    }
    if (!c->idleClip)
        engine::Log::Warningf("stage {}: character '{}' has no idle clip '{}'", label, name, idle);
    c->idleSpeedScale = Float(j, "idleSpeedScale", 1);
    c->offsetShowCam = Float(j, "offsetShowCam", 1);
    // The character's present colour is passed as the default, so a stage that names none keeps
    // the one Character starts with.
    c->colorChangeWhenMiss = ReadColor(Member(j, "colorChangeWhenMiss"), c->colorChangeWhenMiss);
    if (!Str(j, "icon").empty()) c->icon = engine::Sprite::Load(Str(j, "icon"));
    if (!Str(j, "iconDie").empty()) c->iconDie = engine::Sprite::Load(Str(j, "iconDie"));
    // The foot is a child of the character, so its offset is scaled and mirrored with it.
    // MapData::SwapCharacter depends on this when it mirrors first and then places by the foot.
    auto* foot = engine::GameObject::Create("Foot", go);
    const Vector2 f = Vec2(j, "foot", {0, 0});
    foot->transform()->SetLocalPosition({f.x, f.y, 0});
    c->footTranform = foot->transform();
    return c;
}

// Produces the same JSON shape that BuildTapArea reads, so the default and a stage's own area can
// go through one builder. The four lanes are 1.6 units apart and centred on zero, each with six
// frames, "art/tap/touch_0_0" to "art/tap/touch_0_5" for the first. The line's order 5 puts it
// behind the lanes at 6.
json StageBuilder::DefaultTapArea() {
    json lanes = json::array();
    const float xs[4] = {-2.4f, -0.8f, 0.8f, 2.4f};
    for (int lane = 0; lane < 4; ++lane) {
        json frames = json::array();
        for (int k = 0; k < 6; ++k)
            frames.push_back("art/tap/touch_" + std::to_string(lane) + "_" + std::to_string(k));
        lanes.push_back({{"x", xs[lane]},
                         {"y", 0},
                         {"order", 6},
                         {"timeChange", 0.04},
                         {"isLoop", false},
                         {"autoPlay", false},
                         {"frames", frames}});
    }
    return {{"line", {{"sprite", "art/tap/tap_line"}, {"position", {0, 0}}, {"order", 5}}},
            {"lanes", lanes}};
}

engine::GameObject* StageBuilder::BuildTapArea(const json& j, engine::Transform* parent,
                                               const std::string& label) {
    auto* root = engine::GameObject::Create("TapArea", parent);
    const json& line = Member(j, "line");
    if (line.is_object()) Layer(line, root->transform(), label, "Line");
    int lane = 0;
    for (const json& entry : List(j, "lanes")) {
        if (!entry.is_object()) continue;
        // The number advances only for entries that are objects, so names run on without a gap
        // past a skipped entry. Any count other than four is logged below, but the area is still
        // returned.
        auto* go = engine::GameObject::Create("Lane" + std::to_string(lane++), root);
        go->transform()->SetLocalPosition({Float(entry, "x", 0), Float(entry, "y", 0), 0});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sortingOrder = Int(entry, "order", 0);
        auto* frames = go->AddComponent<TapLaneFrames>();
        for (const json& f : List(entry, "frames"))
            if (f.is_string())
                frames->spriteList.push_back(engine::Sprite::Load(f.get<std::string>()));
        frames->timeChange = Float(entry, "timeChange", 0.04f);
        frames->isLoop = Json::Get<bool>(entry, "isLoop", false);
        frames->autoPlay = Json::Get<bool>(entry, "autoPlay", false);
        if (!frames->spriteList.empty()) r->SetSprite(frames->spriteList.back());  // at rest
    }
    if (lane != 4) engine::Log::Warningf("stage {}: the tap area has {} lanes, not 4", label, lane);
    return root;
}

// Starts from a copy of `fallback` and overwrites only what the stage names, lane by lane. A list
// of two pictures replaces lanes 0 and 1, logs a warning and leaves 2 and 3 as they were; a null
// inside a list of four keeps that one lane's fallback. Entries past the fourth are ignored.
TileArt StageBuilder::TileArtOf(const json& j, const TileArt& fallback, const std::string& label) {
    TileArt art = fallback;
    auto read = [&](const char* key, std::array<engine::SpritePtr, 4>& into, bool bottom) {
        const json& list = List(j, key);
        if (list.empty()) return;
        if (list.size() != 4) engine::Log::Warningf("stage {}: '{}' needs 4 pictures", label, key);
        for (size_t i = 0; i < 4 && i < list.size(); ++i) {
            if (!list[i].is_string()) continue;
            auto sprite = engine::Sprite::Load(list[i].get<std::string>());
            into[i] = bottom ? BottomPivot(sprite) : sprite;
        }
    };
    read("heads", art.heads, false);
    read("headsOpponent", art.headsOpponent, false);
    read("bodies", art.bodies, true);  // bodies and caps stand on their bottom edge
    read("bodiesOpponent", art.bodiesOpponent, true);
    read("ends", art.ends, true);
    read("endsOpponent", art.endsOpponent, true);
    return art;
}

// Takes no parent because the box gets a canvas of its own, apart from the stage root that slides
// for the camera. The caller must record the returned object in MapData::ownedRoots, or it would
// outlive the stage.
engine::GameObject* StageBuilder::BuildDialog(const json& j, const std::string& label) {
    engine::Canvas* canvas =
        engine::UI::CreateCanvas(Str(j, "name").empty() ? "Dialog" : Str(j, "name"),
                                 {REFERENCE_WIDTH, REFERENCE_HEIGHT}, 0, DIALOG_CANVAS_ORDER);
    // The box is laid out above the bottom banner: it is tapped through.
    engine::Transform* root = BannerArea::CreateSafeArea(canvas->transform());
    auto* dialog = canvas->gameObject()->AddComponent<Dialog>();
    dialog->isRandomText = Json::Get<bool>(j, "isRandomText", false);
    dialog->dialogTextId = Str(j, "dialogTextId");

    // The box first: the portraits stand over its top edge with their name tags readable.
    engine::Image* box = PieceImage(root, "Box", Member(j, "box"), {0.5f, 0}, label);
    box->raycastTarget = true;  // a tap on the box skips
    dialog->opPlayer = Portrait(root, "OpPlayer", Member(j, "opPlayer"), label);
    dialog->myPlayer = Portrait(root, "MyPlayer", Member(j, "myPlayer"), label);

    const json& t = Member(j, "text");
    // The rectangle comes from the adjusted copy, while font, colour and rich text below are read
    // from the original entry `t`.
    auto* textRect = Piece(root, "Text", TextClearOfNameTags(j), {0.5f, 0});
    auto* text = textRect->gameObject()->AddComponent<engine::Text>();
    text->fontSize = Float(t, "fontSize", 26);
    text->color = ReadColor(Member(t, "color"), engine::Color::FromBytes(35, 25, 66));
    text->richText = Json::Get<bool>(t, "richText", true);
    text->alignment = engine::TextAnchor::UpperLeft;
    dialog->dialogText = text;

    canvas->gameObject()->SetActive(false);  // shown by Load
    return canvas->gameObject();
}

engine::GameObject* StageBuilder::Build(const json& stage, engine::Transform* parent,
                                        const std::string& songId) {
    // The label appears in the log messages, names the root object and forms the template names
    // below. A caller without a song id gets the "id" from the file instead.
    const std::string label = songId.empty() ? Str(stage, "id") : songId;
    if (!stage.is_object()) {
        engine::Log::Errorf("stage {}: not a stage file", label);
        return nullptr;
    }
    auto* rootObject = engine::GameObject::Create(label.empty() ? "Stage" : label, parent);
    engine::Transform* root = rootObject->transform();
    const json& place = Member(stage, "root");
    const Vector2 p = Vec2(place, "position", {0, 0});
    const Vector2 s = Vec2(place, "scale", {1, 1});
    root->SetLocalPosition({p.x, p.y, 0});
    root->SetLocalScale({s.x, s.y, 1});

    auto* map = rootObject->AddComponent<MapData>();
    map->clearColor = ReadColor(Member(stage, "clearColor"), map->clearColor);

    for (const json& layer : List(stage, "background"))
        if (layer.is_object()) Layer(layer, root, label, "Layer");

    const json& cast = Member(stage, "characters");
    // An absent character leaves its reference empty. That is fine for girlFriendPlayer; for
    // either singer an error is logged and the build goes on, and SwapCharacter then does nothing.
    auto character = [&](const char* key) -> engine::Ref<Character> {
        const json& entry = Member(cast, key);
        if (!entry.is_object()) return {};
        return BuildCharacter(entry, root, label);
    };
    map->myPlayer = character("myPlayer");
    map->opPlayer = character("opPlayer");
    map->girlFriendPlayer = character("girlFriendPlayer");
    if (!map->myPlayer || !map->opPlayer)
        engine::Log::Errorf("stage {}: needs both myPlayer and opPlayer", label);

    map->textScoreBonusEffect = BuildJudgement(Member(stage, "judgement"), root, label);

    // Entries are appended in file order, which is the order they are played in. An animated entry
    // is a child of the stage root and goes away with it; a dialog is not, so it is also put in
    // ownedRoots for MapData::OnDestroy to destroy.
    auto sequence = [&](const char* key, std::vector<engine::Ref<engine::GameObject>>& into) {
        for (const json& entry : List(stage, key)) {
            if (!entry.is_object()) continue;
            const std::string kind = Str(entry, "kind");
            if (kind == "animated") {
                into.push_back(BuildAnimated(entry, root, label));
            } else if (kind == "dialog") {
                engine::GameObject* box = BuildDialog(entry, label);
                map->ownedRoots.push_back(box);
                into.push_back(box);
            } else {
                engine::Log::Warningf("stage {}: unknown sequence kind '{}'", label, kind);
            }
        }
    };
    sequence("startAnimation", map->listStartAnimation);
    sequence("endAnimation", map->listEndAnimation);
    sequence("loseAnimation", map->listLoseAnimation);

    const std::string prefix = TEMPLATE_PREFIX + label;
    if (const json& tap = Member(stage, "tapArea"); tap.is_object()) {
        map->tapArea = prefix + "/tapArea";
        // `tap` is captured by value, which copies the JSON it refers to. The parsed stage is gone
        // once BuildFromResource returns, while the template may be built much later, so a
        // captured reference would dangle. The tile template below copies its entry for the same
        // reason.
        RegisterPart(map->tapArea, [tap, label](engine::Transform* parent) {
            return BuildTapArea(tap, parent, label);
        });
    }
    for (const char* key : {"shortNote", "longNote"}) {
        const json& entry = Member(stage, key);
        if (!entry.is_object()) continue;
        // Compared as a string_view so that the characters are compared and not the pointers.
        const bool isLong = std::string_view(key) == "longNote";
        std::string name = prefix + "/" + key;
        (isLong ? map->longNote : map->shortNote) = name;
        RegisterPart(name, [entry, label, isLong](engine::Transform* parent) {
            // The art is put together each time the template is built, not at registration,
            // starting from the default tiles for every picture the entry does not name.
            return BuildTile(parent, TileArtOf(entry, TileArt::Default(), label), isLong)
                ->gameObject();
        });
    }
    return rootObject;
}

// The resource name equals the template name RegisterStage uses. A missing text and one that is
// not JSON are logged separately, and both return null, as Build does for JSON that is not an
// object.
engine::GameObject* StageBuilder::BuildFromResource(const std::string& songId,
                                                    engine::Transform* parent) {
    const std::string name = TEMPLATE_PREFIX + songId;
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) {
        engine::Log::Errorf("no stage {}", name);
        return nullptr;
    }
    std::optional<json> parsed = Json::Parse(*text);
    if (!parsed) {
        engine::Log::Errorf("stage {} is not JSON", name);
        return nullptr;
    }
    return Build(*parsed, parent, songId);
}

// The id becomes part of a resource name, so it is checked before anything is registered. Nothing
// is loaded here: true means the template exists, and a missing or broken stage file shows up only
// when it is built.
bool StageBuilder::RegisterStage(const std::string& songId) {
    if (!engine::IsSafeId(songId)) {
        engine::Log::Error("stage name refused: " + engine::QuoteIdForLog(songId));
        return false;
    }
    engine::Templates::Register(TEMPLATE_PREFIX + songId, [songId](engine::Transform* parent) {
        return BuildFromResource(songId, parent);
    });
    return true;
}

int StageBuilder::RegisterStages() {
    const std::string dir = engine::Paths::Join(engine::Paths::AssetsPath(), "maps");
    int count = 0;
    for (const std::string& file : engine::Files::List(dir)) {
        constexpr std::string_view ext = ".json";
        // The `<=` also drops a file called just ".json", whose id would be empty. The comparison
        // is case-sensitive, so "song.JSON" is skipped.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext))
            continue;
        // Cutting the five characters of the extension leaves the song id: "tutorial.json" becomes
        // "tutorial". Refused ids are logged by RegisterStage and not counted.
        if (RegisterStage(file.substr(0, file.size() - ext.size()))) ++count;
    }
    return count;
}

}  // namespace brindle
