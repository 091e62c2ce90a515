/*
 * Builds sprites from textures and sprite sheets from JSON text. Sprite::Create fills in each
 * sprite and swaps a null texture for the placeholder, so the loading code can pass null when a
 * picture is missing. A sheet goes from SpriteSheet::Load, which resolves the path and looks in a
 * cache shared by all calls, to Parse, which loads the picture once and makes a sprite for each
 * usable frame. Get and FramesWithPrefix then read the finished sheet.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Resources.h"

namespace engine {

std::optional<std::string> ResolvePicturePath(std::string_view nameOrPath);  // Texture.cpp

namespace {

// Tries the string as a file, then with ".json" added, and only then as a resource name. A path
// starting with '/' or '.' stops before that last step, so a mistyped "./bf" is not looked up as a
// resource.
std::optional<std::string> ResolveSheetPath(std::string_view nameOrPath) {
    std::string s(nameOrPath);
    if (s.empty()) return std::nullopt;
    if (Files::IsFile(s)) return s;
    if (Files::IsFile(s + ".json")) return s + ".json";
    if (s.front() == '/' || s.front() == '.') return std::nullopt;
    return Resources::PathOf(s);
}

// Falls back to `def` as a whole: a list such as [0.5] does not mix one read value with one
// default.
Vector2 ReadPivot(const nlohmann::json& j, Vector2 def) {
    auto it = j.find("pivot");
    if (it == j.end() || !it->is_array() || it->size() != 2) return def;
    auto x = Json::As<float>((*it)[0]), y = Json::As<float>((*it)[1]);
    if (!x || !y) return def;
    return {*x, *y};
}

}  // namespace

SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                         std::string name) {
    auto s = std::make_shared<Sprite>();
    // The rect is replaced along with the texture, because the caller's rect was meant for another
    // picture or is empty: Load and Parse pass {} here.
    if (!texture) {
        texture = Texture::Placeholder();
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // size() divides by ppu_, so zero, negative and NaN scales become 100.
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    s->name_ = std::move(name);
    return s;
}

SpritePtr Sprite::Create(TexturePtr texture) {
    if (!texture) return Placeholder();
    // The size has to be read before the move below empties `texture`.
    Rect r{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), r);
}

SpritePtr Sprite::Placeholder() {
    static SpritePtr p = Create(nullptr, {}, {0.5f, 0.5f}, 100, "placeholder");
    return p;
}

SpritePtr Sprite::TryLoad(std::string_view nameOrPath, float pixelsPerUnit) {
    auto tex = Texture::Load(nameOrPath);  // logs the path when it fails
    if (!tex) return nullptr;
    Rect r{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    std::string name = std::filesystem::path(std::string(nameOrPath)).stem().string();
    return Create(std::move(tex), r, {0.5f, 0.5f}, pixelsPerUnit, name);
}

SpritePtr Sprite::Load(std::string_view nameOrPath, float pixelsPerUnit) {
    if (auto s = TryLoad(nameOrPath, pixelsPerUnit)) return s;
    // The placeholder carries the full string asked for, where TryLoad keeps only the stem:
    // "art/note" against "note".
    return Create(nullptr, {}, {0.5f, 0.5f}, pixelsPerUnit, std::string(nameOrPath));
}

Vector2 Sprite::size() const {
    return {rect_.width / ppu_, rect_.height / ppu_};
}

// Example: a rect at x 200, 200 wide, in a texture 800 wide gives x 0.25 and width 0.25.
Rect Sprite::uv() const {
    float w = texture_ ? static_cast<float>(texture_->width()) : 1;
    float h = texture_ ? static_cast<float>(texture_->height()) : 1;
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

// ---- sheets ----

SpriteSheetPtr SpriteSheet::Load(std::string_view nameOrPath) {
    // Keyed by the resolved path, so "bf" and "bf.json" share an entry when both lead to the same
    // file. Entries stay for the life of the program.
    static std::map<std::string, SpriteSheetPtr> cache;
    auto path = ResolveSheetPath(nameOrPath);
    if (!path) {
        Log::Errorf("sprite sheet not found: {}", nameOrPath);
        return nullptr;
    }
    if (auto it = cache.find(*path); it != cache.end()) return it->second;
    auto text = Files::ReadText(*path);
    if (!text) {
        Log::Errorf("cannot read sprite sheet {}", *path);
        return nullptr;
    }
    auto dir = std::filesystem::path(*path).parent_path().string();
    auto sheet = Parse(*text, dir, *path);
    // Only sheets that parsed are stored; a failed one is read and logged again at the next Load.
    if (sheet) cache[*path] = sheet;
    return sheet;
}

SpriteSheetPtr SpriteSheet::Parse(std::string_view jsonText, const std::string& baseDir,
                                  std::string_view label) {
    auto j = Json::Parse(jsonText);
    if (!j || !j->is_object()) {
        Log::Errorf("sprite sheet {} is not a JSON object", label);
        return nullptr;
    }
    auto framesIt = j->find("frames");
    if (framesIt == j->end() || !framesIt->is_array()) {
        Log::Errorf("sprite sheet {} has no \"frames\" list", label);
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    std::string image = Json::Get(*j, "image", "");
    if (!image.empty()) {
        std::string beside =
            baseDir.empty() ? image : (std::filesystem::path(baseDir) / image).string();
        // A picture beside the sheet wins over a resource of the same name.
        sheet->texture_ = Texture::Load(Files::IsFile(beside) ? beside : image);
    } else {
        Log::Errorf("sprite sheet {} names no \"image\"", label);
    }
    float ppu = Json::Get<float>(*j, "pixelsPerUnit", 100.0f);
    Vector2 defPivot = ReadPivot(*j, {0.5f, 0.5f});
    const Texture* tex = sheet->texture_.get();
    for (const auto& f : *framesIt) {
        std::string name = Json::Get(f, "name", "");
        if (name.empty()) continue;
        Rect r{Json::Get<float>(f, "x", 0.0f), Json::Get<float>(f, "y", 0.0f),
               Json::Get<float>(f, "w", 0.0f), Json::Get<float>(f, "h", 0.0f)};
        SpritePtr sprite;
        if (tex) {
            float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
            Rect c = r;
            // Both edges are clamped and the size is taken from the results, so a frame at x -20
            // with w 100 becomes x 0, w 80. A frame wholly outside ends with size 0.
            c.x = std::clamp(r.x, 0.0f, tw);
            c.y = std::clamp(r.y, 0.0f, th);
            c.width = std::clamp(r.xMax(), 0.0f, tw) - c.x;
            c.height = std::clamp(r.yMax(), 0.0f, th) - c.y;
            if (!(c == r))
                Log::Warningf("sprite sheet {}: frame {} reaches outside the picture", label, name);
            // A sheet of vector poses: each pose its own texture, made at the size it is shown
            // and only once it is shown.
            if (auto part = Texture::Region(sheet->texture_, c, name))
                sprite = Sprite::Create(part, {0, 0, c.width, c.height}, ReadPivot(f, defPivot),
                                        ppu, name);
            else
                sprite = Sprite::Create(sheet->texture_, c, ReadPivot(f, defPivot), ppu, name);
        } else {
            sprite = Sprite::Create(nullptr, {}, ReadPivot(f, defPivot), ppu, name);
        }
        // Skipping both writes below keeps each index in byName_ in step with frames_.
        if (sheet->byName_.count(name)) {
            Log::Warningf("sprite sheet {}: frame {} is listed twice; the first is kept", label,
                          name);
            continue;
        }
        // Taken before the push_back, so size() is the slot this sprite is about to fill.
        sheet->byName_[name] = sheet->frames_.size();
        sheet->frames_.push_back(std::move(sprite));
    }
    return sheet;
}

SpritePtr SpriteSheet::Get(std::string_view frameName) const {
    auto it = byName_.find(frameName);
    return it == byName_.end() ? nullptr : frames_[it->second];
}

// Scans the whole list; an empty prefix returns every frame.
std::vector<SpritePtr> SpriteSheet::FramesWithPrefix(std::string_view prefix) const {
    std::vector<SpritePtr> out;
    for (auto& f : frames_)
        if (f->name().starts_with(prefix)) out.push_back(f);
    return out;
}

}  // namespace engine
