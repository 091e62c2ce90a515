#pragma once
// HomeArt: the few pieces the home and mode-select screens share on top of ScreenKit — a
// title with a drop shadow, buttons drawn at any size from the game's button art, and the
// canvas every screen of the two sets up. Sizes are canvas units of the 1080 x 1920 screen.
#include <functional>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Text.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace brindle {

class HomeArt {
public:
    // The screen's root canvas (with the interface's event system) and the screen-filling
    // backdrop of `art` on it; returns the rectangle the screen lays out in: the canvas less
    // the bottom banner's room (BannerArea::CreateSafeArea).
    static engine::RectTransform* NewScreen(std::string_view name, std::string_view art);
    // A bold label at `at` with an ink drop shadow `drop` canvas units below it (a sibling
    // drawn just before it, named name + "Shadow"); returns the label.
    static engine::Text* NewTitle(std::string_view name, engine::Transform* parent,
                                  std::string_view text, float fontSize, engine::Vector2 size,
                                  engine::Vector2 at, engine::Color color, float drop = 8,
                                  engine::Text** shadowOut = nullptr);
    // NewTitle, both the label and its shadow saying the text of `key` (Texts).
    static engine::Text* NewTitleSaying(std::string_view name, engine::Transform* parent,
                                        std::string_view key, float fontSize, engine::Vector2 size,
                                        engine::Vector2 at, engine::Color color, float drop = 8);
    // A button of `art` with a caption, calling `onClick`.
    static engine::Button* NewButton(std::string_view name, engine::Transform* parent,
                                     std::string_view art, std::string_view caption,
                                     engine::Vector2 size, std::function<void()> onClick);
    // A round button of `art` with a white glyph "art/icons/<icon>", calling `onClick`.
    static engine::Button* NewIconButton(std::string_view name, engine::Transform* parent,
                                         std::string_view art, std::string_view icon,
                                         float diameter, std::function<void()> onClick);
};

}  // namespace brindle
