/*
 * Blocks the interface's input by disabling the bound event system, and enables it again when the
 * guard ends. Guard and Clear share a list of keys: a keyed guard ends when the last listed key is
 * cleared, a guard without keys ends at the next Clear or when the timer in Update runs out. Awake
 * binds the event system and subscribes to scene loads, and each load binds again and drops the
 * guard left over.
 */
#include "game/ui/TouchGuardManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace brindle {

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

engine::EventSystem* TouchGuardManager::eventSystem() const {
    return _currentEventSystem.get();
}

void TouchGuardManager::Awake() {
    Singleton<TouchGuardManager>::Awake();
    InitEventSystem();
    engine::Ref<TouchGuardManager> self = this;
    // The callback holds a Ref, so a scene load that comes after the manager is gone does nothing.
    sceneToken_ = engine::SceneManager::sceneLoaded.Subscribe([self](const std::string&) {
        if (TouchGuardManager* g = self.get()) g->InitEventSystem();
    });
}

void TouchGuardManager::OnDestroy() {
    engine::SceneManager::sceneLoaded.Unsubscribe(sceneToken_);
    Singleton<TouchGuardManager>::OnDestroy();
}

void TouchGuardManager::Update() {
    // A single listed key stops this timer, so a keyed guard has no time limit.
    if (!_hasGuardLimit || !_isGuarded || !_guardKeyList.empty()) return;
    _guardTime += engine::Time::deltaTime();
    if (_guardTime > _GUARD_LIMIT) {
        engine::Log::Warning("# AUTO TOUCH GUARD CLEAR!!");
        Clear("");
    }
}

void TouchGuardManager::Guard(const std::string& key) {
    // Pausing refuses new guards only; one already running stays on and can still be cleared.
    if (_paused) return;
    _isGuarded = true;
    _guardTime = 0;
    SetInputEnabled(false);
    // A key is listed once however often it is given, so one Clear releases it.
    if (!key.empty() &&
        std::find(_guardKeyList.begin(), _guardKeyList.end(), key) == _guardKeyList.end()) {
        _guardKeyList.push_back(key);
        engine::Log::Warning("TOUCH GUARDING WITH KEY. key = " + Lower(key));
    }
    engine::Log::Warning("TOUCH GUARDING...");
}

void TouchGuardManager::Clear(const std::string& key) {
    // With no key listed, the key passed in does not matter: the guard ends.
    if (_guardKeyList.empty()) {
        _Clear();
        engine::Log::Warning("- TOUCH GUARD IS CLEARED");
        return;
    }
    auto it = std::find(_guardKeyList.begin(), _guardKeyList.end(), key);
    if (it == _guardKeyList.end()) return;  // not a holder: the others keep the guard
    _guardKeyList.erase(it);
    if (!_guardKeyList.empty()) return;
    _Clear();
    engine::Log::Warning("- TOUCH GUARD IS CLEARED with Key: " + key);
}

void TouchGuardManager::InitEventSystem() {
    _currentEventSystem = engine::EventSystem::current();
    _hasBoundEventSystem = static_cast<bool>(_currentEventSystem);
    _ForceClear();
}

void TouchGuardManager::_Clear() {
    _isGuarded = false;
    SetInputEnabled(true);
    _guardKeyList.clear();
}

void TouchGuardManager::SetInputEnabled(bool enabled) {
    // The bound event system belongs to its scene. After a scene change it is gone: take the
    // new scene's, or a guard would silently stop guarding anything.
    if (!_currentEventSystem && _hasBoundEventSystem)
        _currentEventSystem = engine::EventSystem::current();
    if (!_currentEventSystem) {
        engine::Log::Warning("_currentEventSystemがnullです!");
        return;
    }
    _currentEventSystem->SetEnabled(enabled);
}

}  // namespace brindle
