/*
 * Moves weak handles between a list of waiting objects and a list of handed-out ones. A caller
 * tries getInCache first and, on null, builds an object and registers it with cacheNew.
 * backToCache returns one object, deleteAllCurrent returns all that are still alive, and handles
 * whose object is gone are dropped silently on the way.
 */
#include "game/session/gameplay/PoolSceneObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace brindle {

void PoolSceneObject::cacheNew(engine::GameObject* g) {
    if (g) listInUse.emplace_back(g);
}

// Takes from the front while returns join at the back, so the object that has waited longest is
// reused first.
engine::GameObject* PoolSceneObject::getInCache() {
    while (!listAvai.empty()) {
        engine::Ref<engine::GameObject> r = listAvai.front();
        listAvai.erase(listAvai.begin());
        engine::GameObject* g = r.get();
        if (!g || g->destroyPending()) continue;  // destroyed while it waited
        listInUse.push_back(r);
        g->SetActive(true);
        return g;
    }
    return nullptr;
}

void PoolSceneObject::backToCache(engine::GameObject* g) {
    if (!g) return;
    auto it = std::find_if(listInUse.begin(), listInUse.end(),
                           [g](const engine::Ref<engine::GameObject>& r) { return r.get() == g; });
    // An object the pool never handed out is accepted too: it simply joins the available list.
    if (it != listInUse.end()) listInUse.erase(it);
    // An object handed back twice must not sit twice in the available list, or two tiles
    // would share it.
    const bool already =
        std::any_of(listAvai.begin(), listAvai.end(),
                    [g](const engine::Ref<engine::GameObject>& r) { return r.get() == g; });
    if (!already) listAvai.emplace_back(g);
}

void PoolSceneObject::backToCache(engine::GameObject* g, bool isVisible) {
    if (!g) return;
    g->SetActive(isVisible);
    backToCache(g);
}

void PoolSceneObject::deleteAllCurrent() {
    for (auto& r : listInUse) {
        if (auto* g = r.get()) {
            g->SetActive(false);
            listAvai.push_back(r);
        }
    }
    listInUse.clear();
}

void PoolSceneObject::destroyAll() {
    for (auto* list : {&listInUse, &listAvai})
        for (auto& r : *list)
            if (auto* g = r.get()) engine::Destroy(g);
    listInUse.clear();
    listAvai.clear();
}

}  // namespace brindle
