#pragma once
// Popup: a plain panel shown and hidden by moving it between two reference rectangles (the
// rating prompt is one). Hiding only moves it away; the object stays active.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace brindle {

class Popup : public engine::Component {
public:
    static constexpr float RESHOW_SECONDS = 0.2f;

    engine::Ref<engine::RectTransform> hidePos;  // its anchored position is the hidden place
    engine::Ref<engine::RectTransform> showPos;  // and this one's the shown place
    engine::Ref<engine::GameObject> popup;       // what to activate; its own object by default
    engine::Ref<engine::RectTransform> rect;     // its own rectangle

    void Start() override;
    void init();
    void showPopup();
    void hidePopup();
    // Hides, waits 0.2 s, shows again.
    engine::Routine ReShow();
    bool isShow() const { return show; }
    void MoveGuiElement(engine::Vector2 position);

private:
    bool show = false;
};

}  // namespace brindle
