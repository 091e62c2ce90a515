#pragma once
// ScreenKit: the few building blocks the framework's templates (loading overlays, popup
// windows, toasts) are made of, so that they share one look: the game's deep purple panels,
// orange and blue buttons, white rounded text. Sizes are canvas units of the 1080 x 1920
// reference screen; art names are resources under "art/ui/" and "art/icons/".
//
// A missing piece of art is not an error here: the image draws as a plain rounded-looking
// panel in its own colour instead of the magenta placeholder, so a screen stays readable while
// the content is still being authored.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class ScreenKit {
public:
    static constexpr float REFERENCE_WIDTH = 1080;   // canvas units
    static constexpr float REFERENCE_HEIGHT = 1920;  // canvas units

    // The palette of the art (content/art/ui).
    static constexpr engine::Color INK = engine::Color(0x23 / 255.f, 0x19 / 255.f, 0x42 / 255.f);
    static constexpr engine::Color PANEL = engine::Color(0x2a / 255.f, 0x21 / 255.f, 0x50 / 255.f);
    static constexpr engine::Color CREAM = engine::Color(0xff / 255.f, 0xf6 / 255.f, 0xe4 / 255.f);
    static constexpr engine::Color GOLD = engine::Color(0xff / 255.f, 0xcc / 255.f, 0x33 / 255.f);

    // An object with a rect transform under `parent` (null: a scene root).
    static engine::RectTransform* NewRect(std::string_view name, engine::Transform* parent,
                                          engine::Vector2 size = {100, 100},
                                          engine::Vector2 anchoredPosition = {0, 0});
    // Anchors (0,0)-(1,1) and no offsets: fills its parent.
    static void Stretch(engine::RectTransform* rt);
    // A root canvas drawn above everything with a lower `sortingOrder`, scaled from the
    // reference screen (matching width or height by the screen's shape).
    static engine::GameObject* NewCanvas(std::string_view name, int sortingOrder,
                                         engine::Transform* parent = nullptr);
    // The sprite of a resource name, or null (nothing logged) when it does not exist.
    static engine::SpritePtr Art(std::string_view name);
    // An image of `art` (may be empty: a plain quad of `color`).
    static engine::Image* NewImage(std::string_view name, engine::Transform* parent,
                                   std::string_view art, engine::Vector2 size,
                                   engine::Color color = engine::Color::White());
    static engine::Text* NewText(std::string_view name, engine::Transform* parent,
                                 std::string_view text, float fontSize, engine::Vector2 size,
                                 engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                                 engine::Color color = engine::Color::White(), bool bold = false);
    // The panel art (art/ui/panel and its kin) drawn at 1.5 times its pixels, sliced so that any
    // `size` keeps its corners and its orange title band (the top 110 art pixels).
    static engine::Image* NewBandedPanel(std::string_view name, engine::Transform* parent,
                                         std::string_view art, engine::Vector2 size);
    // A button of `art` with a centred caption label (its child "Text").
    static engine::Button* NewButton(std::string_view name, engine::Transform* parent,
                                     std::string_view art, std::string_view caption,
                                     engine::Vector2 size);
    // A round button with a white icon from "art/icons/<icon>".
    static engine::Button* NewIconButton(std::string_view name, engine::Transform* parent,
                                         std::string_view art, std::string_view icon,
                                         float diameter);
    // The caption label of a button made by NewButton (its first text), or null.
    static engine::Text* CaptionOf(const engine::Button* button);
    // The label shows the text of `key` (Texts) in the player's language, now and after a
    // switch of language; returns the label.
    static engine::Text* Say(engine::Text* label, std::string_view key,
                             std::vector<std::string> args = {});
    static engine::Text* Say(const engine::Button* button, std::string_view key);  // its caption
    // Runs `fn` once the scene that is on its way has been built (at once when one stands): for
    // console commands given at start, before the first scene.
    static void WhenSceneStands(std::function<void()> fn);
};

}  // namespace brindle
