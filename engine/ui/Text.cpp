/*
 * Measures and draws a label through TextRenderer, building the same TextStyle from its fields for
 * both. Drawing converts the world rectangle to a y-down screen box and passes the scale
 * separately, as the font size stays in canvas units.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TextStyle Text::Style() const {
    TextStyle s;
    s.font = font;
    s.fontSize = fontSize;
    s.bold = bold;
    s.color = Color::White();  // the colour is the tint given when drawing
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.maxVisibleCharacters = maxVisibleCharacters;
    return s;
}

float Text::preferredWidth() const {
    TextStyle s = Style();
    // Lifts the typing limit, so the measured size is that of the full text and does not grow as
    // characters appear.
    s.maxVisibleCharacters = -1;
    return TextRenderer::PreferredWidth(text, s);
}

float Text::preferredHeight() const {
    TextStyle s = Style();
    s.maxVisibleCharacters = -1;
    auto* rt = rectTransform();
    // Only wrapped text is measured against the rectangle's width.
    float width = rt && s.wrap ? rt->rect().width : 0;
    return TextRenderer::PreferredHeight(text, s, width);
}

void Text::Draw(Renderer& r, float groupAlpha) {
    auto* rt = rectTransform();
    if (!rt || text.empty()) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    Rect world = rt->worldRect();
    // A flipped object has a negative scale; its size is what counts here. Zero draws nothing.
    float scale = std::fabs(rt->LossyScale().y);
    if (scale <= 0) return;
    // Screen box: y down, from the top edge.
    Rect box{world.x, RectTransform::ScreenPointFromWorld({0, world.yMax(), 0}).y, world.width,
             world.height};
    bool clip = verticalOverflow == VerticalWrapMode::Truncate;
    if (clip) {
        Rect cut = box;
        if (horizontalOverflow == HorizontalWrapMode::Overflow) {  // cut only top and bottom
            // Moves the left edge out by 100000 and widens by twice that, so both sides gain the
            // same room.
            cut.x -= 100000;
            cut.width += 200000;
        }
        r.PushClipRect(cut);
    }
    TextRenderer::Draw(r, text, Style(), box, scale, c);
    if (clip) r.PopClipRect();
}

}  // namespace engine
