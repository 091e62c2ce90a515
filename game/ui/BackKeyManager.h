#pragma once
// BackKeyManager: a stack of back-key handlers. After every frame's updates, when the back key
// (Escape) was released this frame, the top handler runs — unless either switch is off or the
// touch guard is on. Running a handler guards touches for 0.2 s, so the same release cannot
// also press whatever the handler uncovers.
//
//   uint32_t id = BackKeyManager::Instance()->PushBackKey([] { closePanel(); });
//   id = BackKeyManager::Instance()->RemoveIfContains(id);   // 0 once removed
//
// A handler pushed with popForExecute = false stays on the stack when it runs (a screen's
// base handler); others are popped before they run. Ids start at 1; 0 means "none".
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "game/util/Singleton.h"

namespace brindle {

class BackKeyManager : public Singleton<BackKeyManager> {
public:
    using Action = std::function<void()>;

    bool IsBackKeyEnabledByTouchGuard = false;
    bool IsBackKeyEnabledByFunction = false;

    // Both switches on for a manager made on demand (one found in a scene keeps them off).
    void OnCreated() override;

    uint32_t PushBackKey(Action backKeyAction, bool popForExecute = true);
    uint32_t SetBaseBackKey(Action backKeyHandler, bool popForExecute = true);
    void PopBackKey();
    void ClearBackKeyStack();
    // 0 when the handler was removed (or the id was 0); the id itself when it is not on the
    // stack, so a caller can store the result back into its id.
    uint32_t RemoveIfContains(uint32_t backKeySeq);
    bool HasBackKey() const { return !_backKeyHandlerStack.empty(); }
    void SetBackKeyEnabledByFunction(bool enabled) { IsBackKeyEnabledByFunction = enabled; }
    void SetBackKeyEnabledByTouchGuard(bool enabled) { IsBackKeyEnabledByTouchGuard = enabled; }

    // Ids on the stack from bottom to top (tests, tools).
    std::vector<uint32_t> StackIds() const;
    uint32_t currentBackKeyId() const { return _currentBackKeyId; }

    // Runs the top handler (popping it unless it is a no-pop one).
    void _ExecuteBack();

    void LateUpdate() override;

private:
    std::vector<std::pair<uint32_t, Action>> _backKeyHandlerStack;  // back() is the top
    uint32_t _currentBackKeyId = 0;
    std::vector<uint32_t> _noPopBackKeyIdList;
};

}  // namespace brindle
