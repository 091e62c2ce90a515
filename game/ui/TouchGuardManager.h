#pragma once
// TouchGuardManager: switches the interface's input (the scene's event system) off while
// something must not be interrupted — a back-key handler running, a transition — and on
// again when every holder has let go.
//
//   TouchGuardManager::Instance()->Guard("unlock");   // held until Clear("unlock")
//   TouchGuardManager::Instance()->Guard();           // keyless: clears itself after 0.2 s
//
// Keys are kept exactly as given (the log shows them in lower case): "Unlock" and "unlock" are
// two keys. While keys hold the guard it stays on; a Clear with a key that does not hold it
// changes nothing. Clear("") with no key holding it always ends the guard.
//
// The manager binds the scene's event system itself (InitEventSystem) when it is made and
// again as every scene loads, so a scene change also ends a guard left by the screen before.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/util/Singleton.h"

namespace engine {
class EventSystem;
}

namespace brindle {

class TouchGuardManager : public Singleton<TouchGuardManager> {
public:
    static constexpr float _GUARD_LIMIT = 0.2f;  // seconds a keyless guard lasts

    bool IsGuarded() const { return _isGuarded; }

    void Guard(const std::string& key = "");
    void Clear(const std::string& key = "");
    // Binds the scene's current event system and ends any guard.
    void InitEventSystem();
    void Pause() { _paused = true; }  // Guard does nothing until Resume
    void Resume() { _paused = false; }
    bool paused() const { return _paused; }
    void _ForceClear() { _Clear(); }

    const std::vector<std::string>& guardKeys() const { return _guardKeyList; }
    engine::EventSystem* eventSystem() const;

    void Awake() override;  // binds the current scene's event system, follows scene loads
    void OnDestroy() override;
    void Update() override;

private:
    void _Clear();
    void SetInputEnabled(bool enabled);

    bool _isGuarded = false;
    engine::Ref<engine::EventSystem> _currentEventSystem;
    bool _hasBoundEventSystem = false;
    bool _hasGuardLimit = true;
    float _guardTime = 0;  // seconds since the last Guard
    std::vector<std::string> _guardKeyList;
    bool _paused = false;
    engine::EventToken sceneToken_;
};

}  // namespace brindle
