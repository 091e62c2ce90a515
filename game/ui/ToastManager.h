#pragma once
// Toasts: short notices that rise a little under the scene's ToastHolder and go away by
// themselves after 2.5 s ("Đã thêm vào danh sách yêu thích", "no ad available", ...). A notice
// wider than MAX_LABEL_WIDTH wraps onto more lines instead of running off the screen.
//
//   ToastManager::Instance()->showToast("Không có quảng cáo", false, [] { ... gone ... });
//
// Toast objects come from the template "Toast" and are pooled (engine ObjectPool) under the
// manager's object name. A finished toast is deactivated and handed back to the pool before
// its done-callback runs, so the callback may show the next toast with the same object.
// A scene without a holder shows nothing (an error is logged) and never calls back.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/util/Singleton.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace brindle {

class IToastManager {
public:
    virtual ~IToastManager() = default;
    // Takes back a toast that has finished (its object).
    virtual void backToCache(engine::GameObject* toast) = 0;
};

// The place in a scene's interface under which toasts appear (one per scene).
class ToastHolder : public engine::Component {
public:
    static ToastHolder* Instance() { return instance_.get(); }
    void Awake() override { instance_ = this; }
    // A holder centred in `canvas` (a full-screen rect under a canvas).
    static ToastHolder* CreateIn(engine::Transform* canvas);

private:
    static inline engine::Ref<ToastHolder> instance_;
};

class Toast : public engine::Component {
public:
    static constexpr float RISE = 50;            // canvas units the toast rises
    static constexpr float RISE_SECONDS = 2.5f;  // how long it is on screen
    static constexpr float PADDING = 10;         // canvas units around the label
    // The widest a label gets (canvas units): the strip's caps still fit on a 1080 screen.
    static constexpr float MAX_LABEL_WIDTH = 880;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::RectTransform> background;  // optional: grows with a wrapped label
    std::string infoText;
    float startPosition = -400;  // anchored y where every toast starts (canvas units)

    void showToast(IToastManager* _iToastManager, const std::string& info,
                   std::function<void()> callbackDone = nullptr);

    // The template "Toast": a label on the game's dark rounded strip.
    static void RegisterTemplate();

    void CheckWiring(engine::Wiring& w) const override;

private:
    void FindParts();
    void FitToLabel();
    void Finish();

    IToastManager* _iToastManager = nullptr;
    engine::Ref<engine::Component> managerOwner_;  // the manager's component, when it is one
    bool managerIsComponent_ = false;
    std::function<void()> callbackDone;
};

class ToastManager : public Singleton<ToastManager>, public IToastManager {
public:
    static constexpr const char* TEMPLATE_NAME = "Toast";

    // `useLastToast` has no effect; every call shows a toast of its own.
    void showToast(const std::string& info, bool useLastToast = false,
                   std::function<void()> callbackDone = nullptr);
    void backToCache(engine::GameObject* toast) override;

    // The pool's name: the manager's object name.
    const std::string& poolName() const;

protected:
    void Awake() override;
};

}  // namespace brindle
