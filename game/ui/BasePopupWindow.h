#pragma once
// BasePopupWindow: what every popup window shares. Opening slides the window panel down from
// above the screen (local y 2000 → 0 in 0.5 s) and dims the screen behind it to 60 %; closing
// slides it back up and clears the dim, then deactivates the window. Open and close callbacks
// run once each (subscribe again before the next show). An open window registers with its
// scene controller, so that the back key closes it first.
//
// Windows are made and kept by a PopupWindowManager (one per class); callers take one with
// manager->Get<T>() and call its Show.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/util/GameBehaviour.h"

namespace engine {
class Graphic;
class RectTransform;
class Transform;
}  // namespace engine

namespace brindle {

class PopupWindowManager;

// Callbacks that run once: RunOnce runs those subscribed so far and forgets them (one added
// while they run waits for the next time).
class PopupCallbacks {
public:
    using Token = uint64_t;
    Token Subscribe(std::function<void()> fn);
    void Unsubscribe(Token token);
    bool empty() const { return list_.empty(); }
    size_t size() const { return list_.size(); }
    void RunOnce();

private:
    std::vector<std::pair<Token, std::function<void()>>> list_;
    Token next_ = 0;
};

class BasePopupWindow : public GameBehaviour {
public:
    static constexpr float TIME_ANIM = 0.5f;         // seconds of the slide and the dim
    static constexpr float TOP_Y = 2000;             // local y of the hidden panel (canvas units)
    static constexpr float BACKGROUND_ALPHA = 0.6f;  // opacity of the dim behind an open window

    engine::Ref<PopupWindowManager> manager;
    PopupCallbacks onOpenCb;                             // run once when the opening slide ends
    PopupCallbacks onCloseCb;                            // run once when the window has closed
    engine::Ref<engine::RectTransform> windowTransform;  // the sliding panel; may be absent
    engine::Ref<engine::Graphic> windowBackImage;        // the dim; may be absent
    bool IsOpen = false;

    // Hidden pose at once: panel at TOP_Y, dim transparent.
    virtual void Initialize();
    void Show() { Show(true); }
    virtual void Show(bool _pushBackKey);
    virtual void Hide(bool _immediately = false);
    virtual void _CloseWindow(bool _immediately = false);
    virtual void _CloseImmediately();
    virtual void _OnDisappeared() {}
    virtual void SetBackKeyAfterOpen() {}
    virtual void RemoveBackKeyBeforeHide() {}

    void SetManager(PopupWindowManager* m);

    // A copy of template `templateName` under `parent` (position zero, scale one, world
    // position kept), deactivated, size offset zero; its T, or null (logged).
    template <typename T>
    static T* CreatePopup(const std::string& templateName, engine::Transform* parent) {
        engine::GameObject* go = CreatePopupObject(templateName, parent);
        T* window = go ? go->GetComponent<T>() : nullptr;
        if (go && !window) DestroyMistake(go, templateName);
        return window;
    }

    // The object part of CreatePopup (the manager makes its windows with it).
    static engine::GameObject* CreatePopupObject(const std::string& templateName,
                                                 engine::Transform* parent);

protected:
    static void DestroyMistake(engine::GameObject* go, const std::string& templateName);
    void KillMotion();

private:
    bool warnedNoController_ = false;
};

}  // namespace brindle
