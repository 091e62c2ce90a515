#pragma once
// Text: a label laid out in its rectangle through the engine's text renderer (SDL2_ttf with a
// Vietnamese-ready font, rich-text tags <color>, <b>, <size>). Sizes are canvas units; the
// glyphs are rendered at their real screen size, so they stay crisp under any canvas scale.
//
// Overflow: horizontally the text wraps at the rectangle's width or runs on; vertically it is
// cut at the rectangle (Truncate) or may spill out (Overflow).
#include <string>

#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class HorizontalWrapMode { Wrap, Overflow };
    enum class VerticalWrapMode { Truncate, Overflow };

    std::string text;
    float fontSize = 32;  // canvas units
    bool bold = false;
    std::string font;  // "" = the default font
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    int maxVisibleCharacters = -1;  // ≥ 0: only the first n characters show (typing)

    Text() { raycastTarget = false; }  // labels let touches through to their button

    TextStyle Style() const;
    // Size the text wants (canvas units): unwrapped width; height at the rectangle's width.
    float preferredWidth() const;
    float preferredHeight() const;
    Vector2 preferredSize() const { return {preferredWidth(), preferredHeight()}; }

    void Draw(Renderer& r, float groupAlpha) override;
};

}  // namespace engine
