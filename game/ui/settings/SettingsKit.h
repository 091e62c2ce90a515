#pragma once
// SettingsKit: the pieces the settings and calibration panels are built of, in the game's
// look (ScreenKit's palette and art): the purple panel with its orange title band over a dim,
// labels, sliders on the bar art, on/off switches on the toggle art, small buttons. Sizes are
// canvas units of the 1080 x 1920 reference screen; positions are from the parent's centre.
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class SettingsKit {
public:
    static constexpr float ART_SCALE = 1.5f;  // art pixels → canvas units
    static constexpr float TITLE_BAND = 126;  // canvas units of the orange band on the panel
    static constexpr engine::Color DIM =
        engine::Color(0x23 / 255.f, 0x19 / 255.f, 0x42 / 255.f, 0.8f);

    struct Window {
        engine::GameObject* canvas = nullptr;    // NewPanelCanvas's
        engine::RectTransform* root = nullptr;   // fills the canvas: the dim that holds taps
        engine::RectTransform* panel = nullptr;  // the panel art, `size`
        engine::Text* title = nullptr;           // in the band
    };
    // Canvas units the panels stand above the centre: the bottom of the screen may hold the
    // banner ad, which sits over every screen.
    static constexpr float RAISE = 40;
    // A full-screen dim under `parent` and the panel on it, `size`, RAISE over the centre.
    static Window NewWindow(engine::Transform* parent, engine::Vector2 size);
    // A canvas of its own over the screens (an event system made when the scene has none) with
    // the window on it, its title saying `titleKey`.
    static Window NewPanelCanvas(std::string_view name, int sortingOrder, engine::Transform* parent,
                                 engine::Vector2 size, std::string_view titleKey);

    static engine::Text* Label(engine::Transform* parent, float fontSize, engine::Vector2 box,
                               engine::Vector2 at,
                               engine::TextAnchor align = engine::TextAnchor::MiddleLeft,
                               engine::Color color = engine::Color(1, 0.965f, 0.894f),
                               bool bold = false);

    // A slider on the bar art with its knob, `size` wide and high, from `min` to `max`.
    static engine::Slider* NewSlider(engine::Transform* parent, engine::Vector2 size,
                                     engine::Vector2 at, float min = 0, float max = 1);
    // An on/off switch (the toggle art); ShowSwitch draws its state.
    static engine::Button* NewSwitch(engine::Transform* parent, engine::Vector2 at,
                                     std::function<void()> onClick);
    static void ShowSwitch(engine::Button* sw, bool on);
    // A button of `art` with a caption of `fontSize`.
    static engine::Button* NewButton(engine::Transform* parent, std::string_view name,
                                     std::string_view art, engine::Vector2 size, engine::Vector2 at,
                                     float fontSize, std::function<void()> onClick);
};

}  // namespace brindle
