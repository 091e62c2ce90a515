/*
 * Builds the shared screen pieces by composing ScreenKit calls and then adjusting what they
 * return. NewScreen makes the canvas, and the rectangle it returns is the parent for the screen's
 * widgets. The title methods create a shadow and a label as a pair, and the button methods attach
 * the click handler.
 */
#include "game/progress/home/HomeArt.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/ads/BannerArea.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

RectTransform* HomeArt::NewScreen(std::string_view name, std::string_view art) {
    GameObject* canvas = ScreenKit::NewCanvas(name, 0);
    UI::CreateEventSystem();
    auto* root = static_cast<RectTransform*>(canvas->transform());
    // The {0, 0} size is a placeholder, as Stretch sets the rectangle below. The backdrop hangs on
    // the root, not on the safe area, so it also fills the banner's room.
    Image* backdrop = ScreenKit::NewImage("Backdrop", root, art, {0, 0});
    backdrop->raycastTarget = false;
    ScreenKit::Stretch(backdrop->rectTransform());
    return BannerArea::CreateSafeArea(root);
}

engine::Text* HomeArt::NewTitle(std::string_view name, Transform* parent, std::string_view text,
                                float fontSize, Vector2 size, Vector2 at, Color color, float drop,
                                engine::Text** shadowOut) {
    std::string shadowName = std::string(name) + "Shadow";
    engine::Text* shadow = ScreenKit::NewText(shadowName, parent, text, fontSize, size,
                                              TextAnchor::MiddleCenter, ScreenKit::INK, true);
    // Up is positive, hence the minus: a title at {0, 70} with a drop of 12 has its shadow at {0,
    // 58}.
    shadow->rectTransform()->SetAnchoredPosition(at + Vector2{0, -drop});
    // A caller that changes the title's text later needs this pointer to change the shadow too.
    if (shadowOut) *shadowOut = shadow;
    engine::Text* label = ScreenKit::NewText(name, parent, text, fontSize, size,
                                             TextAnchor::MiddleCenter, color, true);
    label->rectTransform()->SetAnchoredPosition(at);
    return label;
}

engine::Text* HomeArt::NewTitleSaying(std::string_view name, Transform* parent,
                                      std::string_view key, float fontSize, Vector2 size,
                                      Vector2 at, Color color, float drop) {
    engine::Text* shadow = nullptr;
    engine::Text* title = NewTitle(name, parent, "", fontSize, size, at, color, drop, &shadow);
    // Both get the same key, so label and shadow keep the same words.
    ScreenKit::Say(shadow, key);
    return ScreenKit::Say(title, key);
}

Button* HomeArt::NewButton(std::string_view name, Transform* parent, std::string_view art,
                           std::string_view caption, Vector2 size, std::function<void()> onClick) {
    Button* button = ScreenKit::NewButton(name, parent, art, caption, size);
    // An empty handler is not added, since calling an empty std::function throws.
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

Button* HomeArt::NewIconButton(std::string_view name, Transform* parent, std::string_view art,
                               std::string_view icon, float diameter,
                               std::function<void()> onClick) {
    Button* button = ScreenKit::NewIconButton(name, parent, art, icon, diameter);
    if (onClick) button->onClick.AddListener(std::move(onClick));
    return button;
}

}  // namespace brindle
