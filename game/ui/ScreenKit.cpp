/*
 * Builds UI objects in code for the templates to assemble. NewRect is the base: NewImage and
 * NewText add a graphic to it, and the panel and button makers build on those, so a change to
 * NewImage's handling of missing art reaches them all. The objects come back as plain pointers,
 * already placed under the given parent, for the caller to adjust. Say ties a label to a text key,
 * and WhenSceneStands puts work off until a scene is there.
 */
#include "game/ui/ScreenKit.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/util/CanvasScaleMatchModifier.h"
#include "game/util/LocalizedText.h"

namespace brindle {

using namespace engine;

RectTransform* ScreenKit::NewRect(std::string_view name, Transform* parent, Vector2 size,
                                  Vector2 anchoredPosition) {
    auto* go = GameObject::Create(name, parent);
    // A new object's own transform is swapped for a rect transform first, because size and
    // anchored position are set on that type.
    auto* rt = go->ReplaceTransform<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

void ScreenKit::Stretch(RectTransform* rt) {
    if (!rt) return;
    // With the anchors on the parent's corners and both offsets zero, the rect takes the parent's
    // size and follows it when it changes.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

GameObject* ScreenKit::NewCanvas(std::string_view name, int sortingOrder, Transform* parent) {
    auto* go = GameObject::Create(name, parent);
    go->ReplaceTransform<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {REFERENCE_WIDTH, REFERENCE_HEIGHT};
    go->AddComponent<CanvasScaleMatchModifier>();
    return go;
}

SpritePtr ScreenKit::Art(std::string_view name) {
    // The check comes before TryLoad so that an optional picture can be absent without a log
    // entry.
    if (name.empty() || !Resources::Exists(name)) return nullptr;
    return Sprite::TryLoad(name);
}

Image* ScreenKit::NewImage(std::string_view name, Transform* parent, std::string_view art,
                           Vector2 size, Color color) {
    auto* rt = NewRect(name, parent, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    // Without a sprite the colour decides: a named picture that is missing turns a white image
    // into PANEL, a colour the caller chose stays, and an empty name keeps even white.
    if (auto sprite = Art(art)) {
        img->SetSprite(sprite);
    } else if (!art.empty() && color == Color::White()) {
        // The art is missing: a panel in the art's ink colour reads better than white.
        img->color = PANEL;
    }
    return img;
}

Image* ScreenKit::NewBandedPanel(std::string_view name, Transform* parent, std::string_view art,
                                 Vector2 size) {
    Image* panel = NewImage(name, parent, art, size);
    panel->type = Image::Type::Sliced;
    // At 1.5 times the art's pixels the 40-pixel borders take 60 canvas units and the 110-pixel
    // title band takes 165, whatever the panel's size.
    panel->pixelsPerUnitMultiplier = 1.0f / 1.5f;
    panel->border[0] = 40;
    panel->border[1] = 40;
    panel->border[2] = 40;
    panel->border[3] = 110;  // the title band
    return panel;
}

engine::Text* ScreenKit::NewText(std::string_view name, Transform* parent, std::string_view text,
                                 float fontSize, Vector2 size, TextAnchor alignment, Color color,
                                 bool bold) {
    auto* rt = NewRect(name, parent, size);
    auto* label = rt->gameObject()->AddComponent<engine::Text>();
    label->text = std::string(text);
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    label->bold = bold;
    return label;
}

Button* ScreenKit::NewButton(std::string_view name, Transform* parent, std::string_view art,
                             std::string_view caption, Vector2 size) {
    Image* img = NewImage(name, parent, art, size);
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    // The art's face sits a little above its drop shadow: centre the caption on the face.
    engine::Text* label =
        NewText("Text", img->transform(), caption, size.y * 0.36f, {size.x - 24, size.y * 0.7f},
                TextAnchor::MiddleCenter, Color::White(), true);
    label->rectTransform()->SetAnchoredPosition({0, size.y * 0.06f});
    return button;
}

Button* ScreenKit::NewIconButton(std::string_view name, Transform* parent, std::string_view art,
                                 std::string_view icon, float diameter) {
    Image* img = NewImage(name, parent, art, {diameter, diameter});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    std::string iconArt = "art/icons/" + std::string(icon);
    Image* glyph = NewImage("Icon", img->transform(), iconArt, {diameter * 0.5f, diameter * 0.5f});
    // NewImage has already turned a missing icon to PANEL; white is put back so that the mark
    // still stands out on the button.
    if (!glyph->sprite()) glyph->color = Color::White();
    // The icon lies over the button's own image, which is to remain the target of presses.
    glyph->raycastTarget = false;
    glyph->rectTransform()->SetAnchoredPosition({0, diameter * 0.04f});
    return button;
}

engine::Text* ScreenKit::CaptionOf(const Button* button) {
    // A button from NewIconButton is made without a text, so this gives null for it unless one was
    // added.
    return button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
}

engine::Text* ScreenKit::Say(engine::Text* label, std::string_view key,
                             std::vector<std::string> args) {
    LocalizedText::Bind(label, std::string(key), std::move(args));
    return label;
}

engine::Text* ScreenKit::Say(const Button* button, std::string_view key) {
    return Say(CaptionOf(button), key);
}

void ScreenKit::WhenSceneStands(std::function<void()> fn) {
    // A pending load counts as no scene, since work done in the scene being left would go with it.
    if (!SceneManager::ActiveScene().empty() && !SceneManager::LoadPending()) {
        fn();
        return;
    }
    // Subscribe returns the token only after the handler has been made, so the handler holds a
    // shared slot that is filled afterwards and uses it to remove itself.
    auto token = std::make_shared<EventToken>();
    *token = SceneManager::sceneLoaded.Subscribe([fn, token](const std::string&) {
        SceneManager::sceneLoaded.Unsubscribe(*token);
        fn();
    });
}

}  // namespace brindle
