/*
 * Moves a panel by copying the anchored position of one of two marker rectangles. Showing and
 * hiding both go through MoveGuiElement and then set the flag that isShow reads; with the marker
 * unset they log a warning and leave the panel in place, though the flag still changes.
 */
#include "game/ui/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

using namespace engine;

void Popup::Start() {
    init();
    if (!popup) popup = gameObject();
}

void Popup::init() {
    rect = dynamic_cast<RectTransform*>(transform());
    show = false;
}

void Popup::MoveGuiElement(Vector2 position) {
    // A call before Start finds no rect yet; init fetches it and also resets show, which hidePopup
    // sets afterwards anyway.
    if (!rect) init();
    if (rect) rect->SetAnchoredPosition3D({position.x, position.y, 0});
}

void Popup::showPopup() {
    if (popup && !popup->activeSelf()) popup->SetActive(true);
    if (!rect) rect = dynamic_cast<RectTransform*>(transform());
    if (showPos)
        MoveGuiElement(showPos->anchoredPosition());
    else
        Log::Warningf("Popup '{}' has no show position", gameObject()->name());
    show = true;
}

void Popup::hidePopup() {
    if (hidePos)
        MoveGuiElement(hidePos->anchoredPosition());
    else
        Log::Warningf("Popup '{}' has no hide position", gameObject()->name());
    show = false;
}

Routine Popup::ReShow() {
    hidePopup();
    co_await WaitForSeconds(RESHOW_SECONDS);
    showPopup();
}

}  // namespace brindle
