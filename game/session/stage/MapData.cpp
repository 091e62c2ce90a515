#include "game/session/stage/MapData.h"

#include <utility>

#include "engine/core/World.h"

namespace brindle {
namespace {

void Mirror(engine::Transform* t) {
    engine::Vector3 s = t->LocalScale();
    s.x = -s.x;
    t->SetLocalScale(s);
}

}  // namespace

void MapData::SwapCharacter() {
    Character* mine = myPlayer.get();
    Character* theirs = opPlayer.get();
    if (!mine || !theirs) return;  // a stage without both singers has nothing to swap
    const engine::Vector3 myFoot = mine->GetFootPosition();
    const int myOrder = mine->GetSortingOrder();

    const engine::Vector3 theirFoot = theirs->GetFootPosition();
    // Mirrored first, then placed: a foot point off the character's origin moves when the
    // character is mirrored, and the feet must end on the other's spot.
    Mirror(mine->transform());
    mine->SetPosition(theirFoot);
    mine->SetSortingOrder(theirs->GetSortingOrder());

    Mirror(theirs->transform());
    theirs->SetPosition(myFoot);
    theirs->SetSortingOrder(myOrder);

    std::swap(myPlayer, opPlayer);
}

void MapData::OnDestroy() {
    for (auto& root : ownedRoots)
        if (auto* g = root.get()) engine::Destroy(g);
    ownedRoots.clear();
}

void MapData::CheckWiring(engine::Wiring& w) const {
    w.Require(myPlayer, "myPlayer");
    w.Require(opPlayer, "opPlayer");
}

}  // namespace brindle
