/*
 * Keeps back-key handlers on a stack and runs the top one when Escape is released. Pushing gives
 * each handler an id, which RemoveIfContains uses to take it out from any depth. LateUpdate checks
 * the switches and the touch guard, then hands over to _ExecuteBack, which pops the handler unless
 * its id is on the no-pop list.
 */
#include "game/ui/BackKeyManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/ui/TouchGuardManager.h"

namespace brindle {

void BackKeyManager::OnCreated() {
    IsBackKeyEnabledByTouchGuard = true;
    IsBackKeyEnabledByFunction = true;
}

uint32_t BackKeyManager::PushBackKey(Action backKeyAction, bool popForExecute) {
    // Counted up before use, so the first id is 1 and 0 stays free for "none".
    ++_currentBackKeyId;
    if (!popForExecute) _noPopBackKeyIdList.push_back(_currentBackKeyId);
    _backKeyHandlerStack.emplace_back(_currentBackKeyId, std::move(backKeyAction));
    return _currentBackKeyId;
}

uint32_t BackKeyManager::SetBaseBackKey(Action backKeyHandler, bool popForExecute) {
    ClearBackKeyStack();
    return PushBackKey(std::move(backKeyHandler), popForExecute);
}

void BackKeyManager::PopBackKey() {
    if (!_backKeyHandlerStack.empty()) _backKeyHandlerStack.pop_back();
}

void BackKeyManager::ClearBackKeyStack() {
    _backKeyHandlerStack.clear();
    _noPopBackKeyIdList.clear();
    // Ids count from 1 again after this, so ids handed out earlier must not be used any more.
    _currentBackKeyId = 0;
}

uint32_t BackKeyManager::RemoveIfContains(uint32_t id) {
    if (id == 0) return 0;
    if (_backKeyHandlerStack.empty()) return id;
    if (_backKeyHandlerStack.back().first == id) {
        _backKeyHandlerStack.pop_back();
        return 0;
    }
    // The first match from the top goes; the others keep their order.
    for (auto it = _backKeyHandlerStack.rbegin(); it != _backKeyHandlerStack.rend(); ++it) {
        if (it->first != id) continue;
        // A reverse iterator's base() is one element further on, hence std::next. With ids 1, 2, 3
        // and id 2 wanted, it.base() points at 3 and std::next(it).base() at 2.
        _backKeyHandlerStack.erase(std::next(it).base());
        return 0;
    }
    return id;
}

std::vector<uint32_t> BackKeyManager::StackIds() const {
    std::vector<uint32_t> ids;
    for (auto& [id, action] : _backKeyHandlerStack) ids.push_back(id);
    return ids;
}

void BackKeyManager::_ExecuteBack() {
    if (_backKeyHandlerStack.empty()) return;
    auto [id, action] = _backKeyHandlerStack.back();  // a copy: the handler may change the stack
    bool keep = std::find(_noPopBackKeyIdList.begin(), _noPopBackKeyIdList.end(), id) !=
                _noPopBackKeyIdList.end();
    // Popped before the call: popping afterwards would take off a handler that the action had just
    // pushed.
    if (!keep) _backKeyHandlerStack.pop_back();
    if (action) action();
}

void BackKeyManager::LateUpdate() {
    if (!IsBackKeyEnabledByFunction || !IsBackKeyEnabledByTouchGuard) return;
    if (!engine::Input::GetKeyUp(engine::KeyCode::Escape) || !HasBackKey()) return;
    TouchGuardManager* guard = TouchGuardManager::Instance();
    // Without a guard manager the handler still runs, just with no touch guard.
    if (guard && guard->IsGuarded()) return;
    if (guard) guard->Guard("");
    _ExecuteBack();
}

}  // namespace brindle
