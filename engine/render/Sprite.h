#pragma once
// Sprites: a region of a texture with a pivot and a pixels-per-unit scale, and sprite sheets.
//
//   auto note = Sprite::Load("art/note");   // the whole picture, pivot at the centre
//   auto bf   = SpriteSheet::Load("art/bf_sheet");
//   auto pose = bf->Get("sing_left_0");
//
// Coordinates: `rect` is in the texture's logical pixels with the origin at its top-left corner
// (as picture files and sheet files count). `pivot` is 0–1 across the rect with (0, 0) at the
// bottom-left and (1, 1) at the top-right, so (0.5, 0) is the feet. World size of a sprite is
// rect size / pixelsPerUnit world units (100 by default: a 160-pixel-high picture is 1.6 high).
//
// Sprite sheet file (JSON; the content tools write it):
//   {
//     "image": "bf.svg",              // picture beside the sheet file, or a resource name
//     "pixelsPerUnit": 100,           // optional, default 100
//     "pivot": [0.5, 0.0],            // optional default pivot of every frame
//     "frames": [                     // in order: animations play frames in this order
//       { "name": "idle_0", "x": 0,   "y": 0, "w": 200, "h": 300 },
//       { "name": "idle_1", "x": 200, "y": 0, "w": 200, "h": 300, "pivot": [0.5, 0.05] }
//     ]
//   }
// x, y, w, h are logical pixels of the picture, origin top-left. A frame that falls outside the
// picture is clipped to it and logged as a warning; a frame without a name is skipped.
// The frames of an SVG picture (that follows the screen) are textures of their own, each made
// at the size it is drawn once it is drawn (Texture::Region); where an element directly inside
// the SVG's root has the frame's name as its id, the frame is made from that element alone.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

class Sprite {
public:
    // The whole picture of a resource name or path, pivot at the centre. Never null: a missing
    // or broken picture logs an error with its path and gives the magenta placeholder.
    static SpritePtr Load(std::string_view nameOrPath, float pixelsPerUnit = 100);
    // Same, but nullptr (and the error logged) when the picture cannot be loaded.
    static SpritePtr TryLoad(std::string_view nameOrPath, float pixelsPerUnit = 100);
    // A region of a texture. A null texture gives the placeholder.
    static SpritePtr Create(TexturePtr texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                            float pixelsPerUnit = 100, std::string name = "");
    static SpritePtr Create(TexturePtr texture);  // whole texture, centre pivot, 100 px/unit
    static SpritePtr Placeholder();

    const TexturePtr& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }  // logical texture pixels, origin top-left
    Vector2 pivot() const { return pivot_; }    // 0–1, origin bottom-left
    float pixelsPerUnit() const { return ppu_; }
    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return texture_ && texture_->isPlaceholder(); }

    Vector2 size() const;  // world units: rect size / pixelsPerUnit
    Rect uv() const;       // 0–1 region of the texture, origin top-left

private:
    TexturePtr texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float ppu_ = 100;
    std::string name_;
};

class SpriteSheet;
using SpriteSheetPtr = std::shared_ptr<const SpriteSheet>;

class SpriteSheet {
public:
    // A sheet file by resource name or path (cached by path). nullptr and an error logged when
    // the file is missing or not a sheet; a sheet whose picture is missing keeps its frames,
    // each showing the placeholder.
    static SpriteSheetPtr Load(std::string_view nameOrPath);
    // From the JSON text; `baseDir` is where "image" is looked for first.
    static SpriteSheetPtr Parse(std::string_view json, const std::string& baseDir,
                                std::string_view label = "sheet");

    SpritePtr Get(std::string_view frameName) const;  // nullptr when there is no such frame
    const std::vector<SpritePtr>& frames() const { return frames_; }  // in file order
    // Frames whose names start with `prefix`, in file order ("sing_left_" → its animation).
    std::vector<SpritePtr> FramesWithPrefix(std::string_view prefix) const;
    const TexturePtr& texture() const { return texture_; }

private:
    TexturePtr texture_;
    std::vector<SpritePtr> frames_;
    std::map<std::string, size_t, std::less<>> byName_;
};

}  // namespace engine
