#pragma once
// World-space text: judgement labels, score pop-ups, names over the stage. The text block's
// `anchor` point sits at the object's world position; characterSize is the em height in world
// units, multiplied by the transform's scale (a punch tween on the scale grows the label).
// Glyphs are rendered at the size they cover on screen, so they stay crisp at any zoom.
#include <string>

#include "engine/render/Renderable.h"
#include "engine/render/Text.h"

namespace engine {

class TextMesh : public Renderable {
public:
    std::string text;
    float characterSize = 0.5f;  // em height, world units
    Color color = Color::White();
    bool bold = false;
    bool richText = true;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float maxWidth = 0;  // world units; > 0 wraps lines at this width
    std::string font;    // "" = the default font

    Bounds bounds() const override;
    void Draw(Renderer& renderer, const Camera& camera) override;
};

}  // namespace engine
