/*
 * Keeps scene builders by name and swaps scenes in two steps: LoadScene only records a name, and
 * ProcessPendingLoad later tears down the old scene and builds the new one. A second request
 * before then replaces the first.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder build) {
    builders_[name] = std::move(build);
}

bool SceneManager::Has(const std::string& name) {
    return builders_.count(name) > 0;
}

std::vector<std::string> SceneManager::Names() {
    std::vector<std::string> out;
    for (const auto& entry : builders_) out.push_back(entry.first);
    return out;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!Has(name)) {
        Log::Errorf("Scene '{}' couldn't be loaded because it has not been registered", name);
        return false;
    }
    pending_ = name;
    return true;
}

void SceneManager::ProcessPendingLoad() {
    if (pending_.empty()) return;
    // Taken out before building, so a LoadScene call made by the builder stays pending for the
    // next pass.
    std::string name = std::move(pending_);
    pending_.clear();
    auto& world = World::Current();
    world.FlushDestroys();
    world.DestroySceneObjects();
    Time::MarkLevelLoaded();
    active_ = name;
    {
        BuildScope scope("scene '" + name + "'");
        try {
            builders_[name]();
        } catch (const std::exception& e) {
            Log::Errorf("building scene '{}' threw: {}", name, e.what());
        }
    }
    // Raised after the build scope has closed, even when the builder threw.
    sceneLoaded.Raise(name);
}

void SceneManager::Reset() {
    active_.clear();
    pending_.clear();
}

}  // namespace engine
