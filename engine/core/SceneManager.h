#pragma once
// Scenes are registered builders by name. LoadScene takes effect at the end of the frame:
// every object not kept alive across loads is destroyed, the new scene is built (inside a
// build scope), its components wake, and sceneLoaded is raised.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class SceneManager {
public:
    using Builder = std::function<void()>;
    static void Register(const std::string& name, Builder build);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();  // every registered scene, in name order
    // Loads at the end of this frame; an unknown name logs an error and changes nothing.
    static bool LoadScene(const std::string& name);
    static const std::string& ActiveScene() { return active_; }
    static bool LoadPending() { return !pending_.empty(); }
    static inline Event<const std::string&> sceneLoaded;

    // Engine side: performs a pending load (end of frame).
    static void ProcessPendingLoad();
    static void Reset();

private:
    static inline std::map<std::string, Builder> builders_;
    static inline std::string active_;
    static inline std::string pending_;
};

}  // namespace engine
