/*
 * Makes the game objects for short and long tiles and gathers the art they draw from. The art is
 * held per lane and side, and building a tile copies it into the lists of its BoxBase.
 * BoxBase::initBox later picks from those lists by lane and side, so one built tile can serve any
 * lane each time it is reused.
 */
#include "game/session/tile/BoxTemplate.h"

#include <string>

namespace brindle {
namespace {

// Null sprites keep their place, because BoxBase uses the position in the list as the lane.
std::vector<engine::SpritePtr> AsList(const std::array<engine::SpritePtr, 4>& a) {
    return {a.begin(), a.end()};
}

engine::SpriteRenderer* Part(engine::GameObject* parent, const char* name, int order) {
    auto* g = engine::GameObject::Create(name, parent);
    auto* r = g->AddComponent<engine::SpriteRenderer>();
    r->sortingOrder = order;
    return r;
}

}  // namespace

// Scaling stretches a sprite away from its pivot. With the pivot at the bottom, a body scaled to 4
// covers 0 to 4 above the tile's origin; a centred one would cover -2 to 2. Null passes through.
engine::SpritePtr BottomPivot(const engine::SpritePtr& s) {
    if (!s) return s;
    return engine::Sprite::Create(s->texture(), s->rect(), {0.5f, 0}, s->pixelsPerUnit(),
                                  s->name());
}

// The folder is joined to the names as is, so it must end with a slash.
TileArt TileArt::FromFolder(const std::string& folder) {
    TileArt art;
    for (int lane = 0; lane < 4; ++lane) {
        const std::string l = std::to_string(lane);
        const auto i = static_cast<size_t>(lane);
        art.heads[i] = engine::Sprite::Load(folder + "head_" + l);
        art.headsOpponent[i] = engine::Sprite::Load(folder + "head_" + l + "_op");
        art.bodies[i] = BottomPivot(engine::Sprite::Load(folder + "hold_" + l));
        art.bodiesOpponent[i] = BottomPivot(engine::Sprite::Load(folder + "hold_" + l + "_op"));
        art.ends[i] = BottomPivot(engine::Sprite::Load(folder + "hold_end_" + l));
        art.endsOpponent[i] = BottomPivot(engine::Sprite::Load(folder + "hold_end_" + l + "_op"));
    }
    return art;
}

TileArt TileArt::Default() {
    return FromFolder("art/notes/");
}

BoxBase* BuildTile(engine::Transform* parent, const TileArt& art, bool isLong) {
    auto* go = engine::GameObject::Create(isLong ? "BoxLong" : "Box", parent);
    auto* box = go->AddComponent<BoxBase>();
    box->iconSpriteList = AsList(art.heads);
    box->iconSpriteListOpponent = AsList(art.headsOpponent);
    // A short tile leaves the body, clone and cap references empty, and BoxBase tests them before
    // use.
    if (isLong) {
        box->lineSpriteList = AsList(art.bodies);
        box->lineSpriteListOpponent = AsList(art.bodiesOpponent);
        box->endSpriteList = AsList(art.ends);
        box->endSpriteListOpponent = AsList(art.endsOpponent);
        engine::SpriteRenderer* body = Part(go, "Line", TILE_BODY_ORDER);
        box->line = body;
        box->lineObj = body->gameObject();
        engine::SpriteRenderer* clone = Part(go, "LineClone", TILE_BODY_ORDER);
        box->lineClone = clone;
        box->cloneLineObj = clone->gameObject();
        clone->gameObject()->SetActive(false);
        // The cap is a sibling of the body, not its child, so scaling the body does not stretch
        // it.
        box->lineEnd = Part(go, "LineEnd", TILE_END_ORDER);
    }
    box->icon = Part(go, "Icon", TILE_HEAD_ORDER);
    if (art.heads[0]) box->icon->SetSprite(art.heads[0]);
    return box;
}

}  // namespace brindle
