#pragma once
// The tile templates: how a short or a long tile (BoxBase) is put together, with the art it
// shows. The session registers its default pair from TileArt::Default(); a stage with its own
// tiles registers its pair under "maps/<song id>/shortNote" and "/longNote".
//
// A tile's tree (its origin is the tile's bottom edge):
//   Box            BoxBase
//     Line         the hold body: pictures one world unit high, pivot at the bottom (see
//                  BottomPivot), scaled by the tile height (long tiles only)
//     LineClone    the body's shrinking copy while held (long tiles only)
//     LineEnd      the cap at the top of the body (long tiles only)
//     Icon         the head, centred on the origin, drawn last
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "game/session/tile/BoxBase.h"

namespace brindle {

struct TileArt {
    std::array<engine::SpritePtr, 4> heads, headsOpponent;    // by lane
    std::array<engine::SpritePtr, 4> bodies, bodiesOpponent;  // long tiles
    std::array<engine::SpritePtr, 4> ends, endsOpponent;      // caps on the bodies

    // "art/notes/head_<lane>", "..._op", "hold_<lane>", "hold_end_<lane>" and their "_op".
    static TileArt Default();
    // The same names under a folder ("art/notes/pixel/").
    static TileArt FromFolder(const std::string& folder);
};

// Draw orders of the tiles' parts: above the stage's characters and front layers.
constexpr int TILE_BODY_ORDER = 45;
constexpr int TILE_END_ORDER = 46;
constexpr int TILE_HEAD_ORDER = 47;

// The same picture with its pivot at the middle of its bottom edge, as bodies and caps are
// drawn (a picture loaded by name has its pivot at its centre). Null stays null.
engine::SpritePtr BottomPivot(const engine::SpritePtr& sprite);

// Builds a tile under `parent` (null: a scene root) and returns its BoxBase.
BoxBase* BuildTile(engine::Transform* parent, const TileArt& art, bool isLong);

}  // namespace brindle
