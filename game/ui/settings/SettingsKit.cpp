/*
 * Builds the shared widgets of the settings screens by layering ScreenKit images, rects and texts
 * and placing them from the parent's centre. NewPanelCanvas makes a canvas and calls NewWindow for
 * the dim, panel and title; the other functions add controls to whatever parent the caller passes.
 * Nothing is remembered here: the callers get raw pointers to objects held by the scene, and a
 * switch's art changes only when ShowSwitch is called.
 */
#include "game/ui/settings/SettingsKit.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

SettingsKit::Window SettingsKit::NewPanelCanvas(std::string_view name, int sortingOrder,
                                                Transform* parent, Vector2 size,
                                                std::string_view titleKey) {
    GameObject* canvas = ScreenKit::NewCanvas(name, sortingOrder, parent);
    // Without an event system no control on the canvas would get a tap; one already current is
    // reused.
    if (!EventSystem::current()) UI::CreateEventSystem();
    Window w = NewWindow(canvas->transform(), size);
    w.canvas = canvas;
    ScreenKit::Say(w.title, titleKey);
    return w;
}

SettingsKit::Window SettingsKit::NewWindow(Transform* parent, Vector2 size) {
    Window w;
    w.root = ScreenKit::NewRect("Settings", parent);
    ScreenKit::Stretch(w.root);
    Image* dim = ScreenKit::NewImage("Dim", w.root, "", {0, 0}, DIM);
    ScreenKit::Stretch(dim->rectTransform());
    dim->raycastTarget = true;  // nothing under the panel takes a tap
    Image* panel = ScreenKit::NewBandedPanel("Window", w.root, "art/ui/panel", size);
    w.panel = panel->rectTransform();
    w.panel->SetAnchoredPosition({0, RAISE});
    // The title's centre lies 18 units plus half the band below the top edge. For a 1000 x 1600
    // panel, y is 800 - 18 - 63 = 719 and the box is 800 x 106.
    w.title =
        Label(w.panel, 60, {size.x - 200, TITLE_BAND - 20}, {0, size.y / 2 - 18 - TITLE_BAND / 2},
              TextAnchor::MiddleCenter, Color::White(), true);
    return w;
}

engine::Text* SettingsKit::Label(Transform* parent, float fontSize, Vector2 box, Vector2 at,
                                 TextAnchor align, Color color, bool bold) {
    engine::Text* t = ScreenKit::NewText("Label", parent, "", fontSize, box, align, color, bold);
    t->rectTransform()->SetAnchoredPosition(at);
    // A label lying over a control must not swallow its taps.
    t->raycastTarget = false;
    return t;
}

Slider* SettingsKit::NewSlider(Transform* parent, Vector2 size, Vector2 at, float min, float max) {
    Image* track = ScreenKit::NewImage("Slider", parent, "art/ui/bar_frame", size);
    track->rectTransform()->SetAnchoredPosition(at);
    // The fill and the knob ride inside the bar's inner edge.
    RectTransform* fillArea = ScreenKit::NewRect("FillArea", track->rectTransform());
    ScreenKit::Stretch(fillArea);
    fillArea->SetOffsetMin({6, 6});
    fillArea->SetOffsetMax({-6, -6});
    Image* fill = ScreenKit::NewImage("Fill", fillArea, "art/ui/bar_fill", {0, 0});
    fill->raycastTarget = false;
    RectTransform* handleArea = ScreenKit::NewRect("HandleArea", track->rectTransform());
    ScreenKit::Stretch(handleArea);
    // Half the bar's height is kept free at each end so the knob's centre stays inside: on a 560 x
    // 44 slider it travels 516 units.
    handleArea->SetOffsetMin({size.y * 0.5f, 0});
    handleArea->SetOffsetMax({-size.y * 0.5f, 0});
    Image* knob = ScreenKit::NewImage("Knob", handleArea, "art/ui/slider_knob",
                                      {size.y * 1.6f, size.y * 1.6f});
    // Neither fill nor knob is a raycast target, so presses and drags land on the track, which
    // carries the Slider.
    knob->raycastTarget = false;
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->minValue = min;
    slider->maxValue = max;
    slider->fillRect = fill->rectTransform();
    slider->handleRect = knob->rectTransform();
    slider->targetGraphic = track;
    slider->transition = Selectable::Transition::None;
    slider->UpdateVisuals();
    // The knob keeps its own size once the slider anchors it to the value.
    knob->rectTransform()->SetSizeDelta({size.y * 1.6f, size.y * 1.6f});
    return slider;
}

// The art starts as "on" whatever the setting is; the caller must follow with ShowSwitch.
Button* SettingsKit::NewSwitch(Transform* parent, Vector2 at, std::function<void()> onClick) {
    Image* img = ScreenKit::NewImage("Switch", parent, "art/ui/toggle_on", Vector2{120, 64} * 1.3f);
    img->rectTransform()->SetAnchoredPosition(at);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// Accepts null, for rows without a switch, and keeps the old sprite when the art can't be found.
void SettingsKit::ShowSwitch(Button* sw, bool on) {
    if (!sw) return;
    if (auto* img = sw->GetComponent<Image>())
        if (SpritePtr art = ScreenKit::Art(on ? "art/ui/toggle_on" : "art/ui/toggle_off"))
            img->SetSprite(art);
}

Button* SettingsKit::NewButton(Transform* parent, std::string_view name, std::string_view art,
                               Vector2 size, Vector2 at, float fontSize,
                               std::function<void()> onClick) {
    Button* b = ScreenKit::NewButton(name, parent, art, "", size);
    b->rectTransform()->SetAnchoredPosition(at);
    if (engine::Text* caption = ScreenKit::CaptionOf(b)) caption->fontSize = fontSize;
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace brindle
