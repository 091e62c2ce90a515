#pragma once
// PoolSceneObject: reusable scene objects (tiles, score texts, touch effects) so a session does
// not make an object per note. Objects sit in one of two lists: available (`listAvai`) or
// handed out (`listInUse`). The pool holds weak handles; an object destroyed behind its back
// is dropped the next time the pool meets it.
//
//   if (auto* g = pool.getInCache()) ...;          // an available one, activated
//   else pool.cacheNew(Templates::Instantiate(...));
//   pool.backToCache(g, false);                    // hidden and available again
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/session/gameplay/SessionHost.h"

namespace brindle {

class PoolSceneObject : public TilePool {
public:
    std::vector<engine::Ref<engine::GameObject>> listAvai;
    std::vector<engine::Ref<engine::GameObject>> listInUse;

    // A newly made object, handed out at once.
    void cacheNew(engine::GameObject* g);
    // The first available object that is still alive, activated and handed out; null when none.
    engine::GameObject* getInCache();
    // Back to the available list; its active state is left as it is.
    void backToCache(engine::GameObject* g);
    // Sets `g` active or inactive, then back to the available list.
    void backToCache(engine::GameObject* g, bool isVisible) override;
    // Every handed-out object deactivated and made available.
    void deleteAllCurrent();
    // Destroys every object of both lists (at the end of the frame) and empties them at once.
    void destroyAll();

    size_t inUseCount() const { return listInUse.size(); }
    size_t availableCount() const { return listAvai.size(); }
};

}  // namespace brindle
