/*
 * Recycles scene objects through named pools. The items map records each tracked object's pool,
 * source and whether it is handed out, while each pool keeps waiting lists by source. Spawn takes
 * from a waiting list or makes a new object, and Despawn parks the object under the pool's root
 * and queues it again. Objects can be destroyed elsewhere at any time, so entries are checked when
 * used and stale ones dropped then.
 */
#include "engine/services/ObjectPool.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Builders have no name; their objects are interchangeable within their pool.
const std::string kBuilt = "";

// The record stays while the object is handed out, which is how Despawn knows the list it belongs
// to.
struct Item {
    Ref<GameObject> go;
    std::string pool;
    std::string source;  // template name, or kBuilt
    bool spawned = false;
};

// The lists may still hold objects that have since been destroyed; SpawnFrom discards them as it
// meets them.
struct Pool {
    Ref<GameObject> root;
    std::map<std::string, std::vector<Ref<GameObject>>> waiting;  // by source, newest last
};

struct PoolState {
    std::map<std::string, Pool> pools;
    // By address, always checked against the Ref: an address reused by a new object after
    // the old one died reads as a stale entry, never as the new object.
    std::unordered_map<const GameObject*, Item> items;
};

PoolState& S() {
    static PoolState* s = new PoolState();  // lives through static teardown
    return *s;
}

// Returns null for null, untracked and stale addresses, erasing a stale record on the way. The
// result points into the items map and is valid only until that record is erased.
Item* Find(const GameObject* go) {
    if (!go) return nullptr;
    auto& items = S().items;
    auto it = items.find(go);
    if (it == items.end()) return nullptr;
    if (it->second.go.get() != go) {
        items.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Cleans only the item records, so the counts are right; waiting lists are left to SpawnFrom.
void PruneDead() {
    std::erase_if(S().items, [](const auto& kv) {
        const GameObject* g = kv.second.go.get();
        return g == nullptr || g->destroyPending();
    });
}

// Creates the pool entry if needed, and a new root if the old one is gone or about to be
// destroyed.
GameObject* RootObject(const std::string& poolName) {
    Pool& p = S().pools[poolName];
    if (GameObject* r = p.root.get(); r && !r->destroyPending()) return r;
    GameObject* r = GameObject::Create("Pool " + poolName);
    DontDestroyOnLoad(r);
    p.root = r;
    return r;
}

GameObject* SpawnFrom(const std::string& poolName, const std::string& source,
                      const std::function<GameObject*(Transform*)>& make, Transform* parent) {
    Pool& pool = S().pools[poolName];
    auto& waiting = pool.waiting[source];
    // Takes the most recently despawned object first. Each entry is popped before it is checked,
    // so an unusable one is not met again.
    while (!waiting.empty()) {
        GameObject* g = waiting.back().get();
        waiting.pop_back();
        Item* item = Find(g);
        if (!g || g->destroyPending() || !item || item->spawned) continue;
        item->spawned = true;
        // Moved before activation, so the object does not become active while still under the
        // pool's root.
        g->transform()->SetParent(parent, false);
        g->SetActive(true);
        return g;
    }
    GameObject* g = make(parent);
    // A failed build leaves no record behind.
    if (!g) return nullptr;
    // Assignment also replaces any stale record left at the same address by a dead object.
    S().items[g] = Item{g, poolName, source, true};
    return g;
}

}  // namespace

GameObject* ObjectPool::Spawn(const std::string& poolName, const std::string& templateName,
                              Transform* parent) {
    return SpawnFrom(
        poolName, templateName,
        [&](Transform* p) { return Templates::Instantiate(templateName, p); }, parent);
}

// The builder runs only when no waiting object is usable. All builders of a pool share one list,
// so a different builder may receive objects an earlier one made.
GameObject* ObjectPool::Spawn(const std::string& poolName, const Builder& build,
                              Transform* parent) {
    if (!build) {
        Log::Errorf("ObjectPool \"{}\": spawn without a builder", poolName);
        return nullptr;
    }
    return SpawnFrom(poolName, kBuilt, build, parent);
}

int ObjectPool::Preload(const std::string& poolName, const std::string& templateName, int count) {
    int made = 0;
    for (int i = 0; i < count; ++i) {
        GameObject* g = Templates::Instantiate(templateName, RootObject(poolName)->transform());
        // Stops at the first failure, so the result can be below `count`; a zero or negative
        // `count` makes nothing.
        if (!g) break;
        g->SetActive(false);
        S().items[g] = Item{g, poolName, templateName, false};
        S().pools[poolName].waiting[templateName].push_back(g);
        ++made;
    }
    return made;
}

// Accepts only a live, tracked object that is currently handed out; the other cases return false
// and leave the waiting lists alone.
bool ObjectPool::Despawn(GameObject* go) {
    if (!go || !go->IsAlive()) return false;
    Item* item = Find(go);
    if (!item) {
        Log::Warningf("ObjectPool: \"{}\" did not come from a pool; not despawned", go->name());
        return false;
    }
    if (!item->spawned) {
        Log::Warningf("ObjectPool \"{}\": \"{}\" is already despawned", item->pool, go->name());
        return false;
    }
    if (go->destroyPending()) {
        S().items.erase(go);  // on its way out: it leaves the pool with its scene
        return false;
    }
    // Copies, so that once the flag is cleared nothing below depends on the record `item` points
    // to.
    std::string pool = item->pool, source = item->source;
    // With the flag cleared, a second Despawn is turned away above, which keeps the object from
    // being queued twice.
    item->spawned = false;
    go->SetActive(false);
    go->transform()->SetParent(RootObject(pool)->transform(), false);
    S().pools[pool].waiting[source].push_back(go);
    return true;
}

bool ObjectPool::IsSpawned(const GameObject* go) {
    Item* item = Find(go);
    // `item` is tested first: Find has then confirmed that `go` is still the tracked object, so it
    // can be dereferenced.
    return item && item->spawned && !go->destroyPending();
}

bool ObjectPool::IsDespawned(const GameObject* go) {
    Item* item = Find(go);
    return item && !item->spawned && !go->destroyPending();
}

int ObjectPool::SpawnedCount(const std::string& poolName) {
    PruneDead();
    int n = 0;
    // Walks the items of every pool, so the cost grows with all tracked objects; each match adds
    // 1.
    for (auto& [g, item] : S().items) n += item.pool == poolName && item.spawned;
    return n;
}

int ObjectPool::DespawnedCount(const std::string& poolName) {
    PruneDead();
    int n = 0;
    for (auto& [g, item] : S().items) n += item.pool == poolName && !item.spawned;
    return n;
}

Transform* ObjectPool::Root(const std::string& poolName) {
    return RootObject(poolName)->transform();
}

void ObjectPool::DestroyPool(const std::string& poolName) {
    auto& s = S();
    // Drops the records of handed-out objects too, so despawning one later logs a warning and
    // returns false.
    std::erase_if(s.items, [&](const auto& kv) { return kv.second.pool == poolName; });
    auto it = s.pools.find(poolName);
    if (it == s.pools.end()) return;
    if (GameObject* r = it->second.root.get()) Destroy(r);  // with the waiting objects under it
    // With the entry gone, a later Spawn under this name starts a fresh pool and does not reuse
    // the old root.
    s.pools.erase(it);
}

void ObjectPool::Clear() {
    // Names are collected first because DestroyPool erases from the map that would otherwise be
    // iterated.
    std::vector<std::string> names;
    for (auto& [name, p] : S().pools) names.push_back(name);
    for (auto& n : names) DestroyPool(n);
    S().items.clear();
}

}  // namespace engine
