/*
 * Opens and closes a popup by sliding its window between TOP_Y and 0 while the picture behind it
 * fades. Show activates the object, starts the slide and registers the popup with the scene
 * controller; the open callbacks and the back key follow when the slide ends. Hide takes the back
 * key away, slides the window up and finishes in _CloseImmediately, which deactivates the object
 * and runs the close callbacks. Both stop running tweens first, so an interrupted motion cannot
 * finish later.
 */
#include "game/ui/BasePopupWindow.h"

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/SceneControllerBase.h"
#include "game/util/CommonUITools.h"

namespace brindle {

using namespace engine;

namespace {
void SetLocalY(Transform* t, float y) {
    Vector3 p = t->LocalPosition();
    p.y = y;
    t->SetLocalPosition(p);
}
}  // namespace

// The window comes back inactive, and Show is what activates it. Null when the template gives no
// object.
GameObject* BasePopupWindow::CreatePopupObject(const std::string& templateName, Transform* parent) {
    GameObject* go = Templates::Instantiate(templateName, parent);
    if (!go) return nullptr;
    CommonUITools::SetInitProperties(go, {0, 0, 0}, {1, 1, 1}, parent, true);
    go->SetActive(false);
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) rt->SetSizeDelta({0, 0});
    return go;
}

void BasePopupWindow::DestroyMistake(GameObject* go, const std::string& templateName) {
    Log::Errorf("template '{}' is not a window of the class asked for", templateName);
    Destroy(go);
}

void BasePopupWindow::SetManager(PopupWindowManager* m) {
    manager = m;
}

void BasePopupWindow::KillMotion() {
    if (windowTransform) Tweens::Kill(windowTransform.get());
    if (windowBackImage) Tweens::Kill(windowBackImage.get());
}

PopupCallbacks::Token PopupCallbacks::Subscribe(std::function<void()> fn) {
    // An empty function is not stored and gets token 0.
    if (!fn) return 0;
    list_.emplace_back(++next_, std::move(fn));
    return next_;
}

void PopupCallbacks::Unsubscribe(Token token) {
    std::erase_if(list_, [token](const auto& e) { return e.first == token; });
}

void PopupCallbacks::RunOnce() {
    // The list is moved out before the loop, so a callback that subscribes again is kept for the
    // next run instead of changing the list being walked.
    auto pending = std::move(list_);
    list_.clear();
    for (auto& [token, fn] : pending) {
        try {
            // Each call has its own try block, so one that throws a standard exception does not
            // keep the rest from running.
            fn();
        } catch (const std::exception& e) {
            Log::Errorf("popup callback threw: {}", e.what());
        }
    }
}

// Puts the window in its closed pose: up at TOP_Y with a transparent back image.
void BasePopupWindow::Initialize() {
    if (windowTransform) SetLocalY(windowTransform.get(), TOP_Y);
    if (windowBackImage) windowBackImage->color = windowBackImage->color.WithAlpha(0);
}

void BasePopupWindow::Show(bool pushBackKey) {
    CachedObject()->SetActive(true);
    IsOpen = true;
    // A window shown again while it was still closing opens from where it is: the close must
    // not finish (and deactivate it) afterwards.
    KillMotion();
    if (windowTransform) {
        // The slide starts from TOP_Y on each Show, wherever an interrupted close had left the
        // window.
        SetLocalY(windowTransform.get(), TOP_Y);
        // The window may be destroyed before the slide ends; the reference lets the callback
        // notice that, where a plain `this` could not.
        Ref<BasePopupWindow> self(this);
        DOLocalMoveY(windowTransform.get(), 0, TIME_ANIM).OnComplete([self, pushBackKey] {
            if (!self) return;
            self->onOpenCb.RunOnce();
            if (pushBackKey) self->SetBackKeyAfterOpen();
        });
    } else if (pushBackKey) {
        // With no window to slide there is nothing to wait for, so the back key is set at once.
        SetBackKeyAfterOpen();
    }
    if (windowBackImage) DOFade(windowBackImage.get(), BACKGROUND_ALPHA, TIME_ANIM);

    SceneControllerBase* controller = manager ? manager->getSceneController() : nullptr;
    if (controller) {
        controller->RegisterBackPopup(this);
    } else if (!warnedNoController_) {
        warnedNoController_ = true;  // once per window: it works, the back key just skips it
        Log::Errorf(
            "popup '{}' has no manager with a scene controller; the back key will not "
            "close it",
            CachedObject()->name());
    }
}

void BasePopupWindow::Hide(bool immediately) {
    // Done before the slide starts, so the back key no longer acts on a window that is on its way
    // out.
    RemoveBackKeyBeforeHide();
    IsOpen = false;
    KillMotion();
    // A window that is not active in the scene has no slide to show, so it closes at once.
    if (immediately || !windowTransform || !CachedObject()->activeInHierarchy()) {
        _CloseWindow(true);
    } else {
        Ref<BasePopupWindow> self(this);
        DOLocalMoveY(windowTransform.get(), TOP_Y, TIME_ANIM).OnComplete([self] {
            // Passing true goes straight to the final close; false would start a second slide.
            if (self) self->_CloseWindow(true);
        });
        if (windowBackImage) DOFade(windowBackImage.get(), 0, TIME_ANIM);
    }
    // This does not wait for the slide. On the immediate path the close callbacks have already run
    // by now.
    if (SceneControllerBase* controller = manager ? manager->getSceneController() : nullptr)
        controller->UnRegisterBackPopup();
}

void BasePopupWindow::_CloseWindow(bool immediately) {
    if (immediately || !windowTransform) {
        _CloseImmediately();
        return;
    }
    Ref<BasePopupWindow> self(this);
    DOLocalMoveY(windowTransform.get(), TOP_Y, TIME_ANIM).OnComplete([self] {
        if (self) self->_CloseImmediately();
    });
}

void BasePopupWindow::_CloseImmediately() {
    // Stops a fade still in progress, which could otherwise change the opacity set below.
    KillMotion();
    if (windowTransform) SetLocalY(windowTransform.get(), TOP_Y);
    if (windowBackImage) windowBackImage->color = windowBackImage->color.WithAlpha(0);
    // Deactivated before the callbacks run, so one that shows the window again is not undone by
    // this line.
    CachedObject()->SetActive(false);
    _OnDisappeared();
    onCloseCb.RunOnce();
}

}  // namespace brindle
