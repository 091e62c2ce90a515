#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Measuring happens at this em size (pixels) and is scaled to world units.
constexpr float MEASURE_EM = 64;

TextStyle StyleOf(const TextMesh& t, float emPixels) {
    TextStyle s;
    s.font = t.font;
    s.fontSize = emPixels;
    s.bold = t.bold;
    s.color = t.color;
    s.alignment = t.anchor;
    s.richText = t.richText;
    s.wrap = t.maxWidth > 0;
    return s;
}

// The corner offset (0–1 from the top-left) of the anchor point within the text block.
Vector2 AnchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

}  // namespace

Bounds TextMesh::bounds() const {
    Vector3 pos = transform()->Position();
    if (text.empty()) return {pos, {}};
    float em = characterSize * std::fabs(transform()->LossyScale().y);
    if (em <= 0) return {pos, {}};
    float k = em / MEASURE_EM;  // world units per measuring pixel
    Vector2 size =
        TextRenderer::Measure(text, StyleOf(*this, MEASURE_EM), maxWidth > 0 ? maxWidth / k : 0) *
        k;
    Vector2 f = AnchorFraction(anchor);
    // Screen-down fractions to world-up: the block's top is at pos.y + f.y * height.
    Vector3 centre{pos.x + (0.5f - f.x) * size.x, pos.y + (f.y - 0.5f) * size.y, pos.z};
    return {centre, {size.x, size.y, 0}};
}

void TextMesh::Draw(Renderer& renderer, const Camera& camera) {
    if (text.empty() || color.a <= 0) return;
    float ppu = camera.pixelsPerUnit();
    float emPx = characterSize * std::fabs(transform()->LossyScale().y) * ppu;
    if (emPx < 1) return;
    TextStyle style = StyleOf(*this, emPx);
    auto layout = TextRenderer::Layout(text, style, maxWidth > 0 ? maxWidth * ppu : 0, 1);
    Vector2 size = layout->size();
    Vector3 p = camera.WorldToScreenPoint(transform()->Position());
    Vector2 f = AnchorFraction(anchor);
    Rect box{p.x - f.x * size.x, p.y - f.y * size.y, size.x, size.y};
    layout->Draw(renderer, box, color, Color::White());
}

}  // namespace engine
