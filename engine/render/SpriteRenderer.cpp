/*
 * Turns a sprite and its object's transform into one textured quad. QuadOf works out the scaled
 * size, pivot and mirroring once for both bounds() and Draw(), so the box and the picture agree.
 * Draw() then converts that quad from world units to screen pixels through the camera and hands it
 * to the renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// The drawn quad in world units: size after scale, and the pivot as a 0–1 point of the quad
// measured from its bottom-left corner, mirrored by flips and negative scales.
struct WorldQuad {
    Vector2 size;
    Vector2 pivot;
    bool fx, fy;
};

WorldQuad QuadOf(const SpriteRenderer& r) {
    Vector3 s = r.transform()->LossyScale();
    Vector2 sz = r.size();
    Vector2 pv = r.sprite()->pivot();
    // A flip and a negative scale on the same axis cancel out. The size below is made positive, so
    // mirroring lives only in these flags and in the pivot: 0.2 becomes 0.8.
    bool fx = r.flipX != (s.x < 0), fy = r.flipY != (s.y < 0);
    return {{std::fabs(sz.x * s.x), std::fabs(sz.y * s.y)},
            {fx ? 1 - pv.x : pv.x, fy ? 1 - pv.y : pv.y},
            fx,
            fy};
}

}  // namespace

Vector2 SpriteRenderer::size() const {
    if (mode_ == SpriteDrawMode::Stretched) return stretched_;
    return sprite_ ? sprite_->size() : Vector2{};
}

void SpriteRenderer::SetSize(float width, float height) {
    stretched_ = {width, height};
    mode_ = SpriteDrawMode::Stretched;
}

Bounds SpriteRenderer::bounds() const {
    Vector3 pos = transform()->Position();
    if (!sprite_) return {pos, {}};
    WorldQuad q = QuadOf(*this);
    float rad = transform()->Rotation() * DEG2RAD;
    float c = std::cos(rad), s = std::sin(rad);
    // Starts inverted so that the first corner replaces both limits. A 2 x 1 quad turned by 90
    // degrees ends with a box 1 wide and 2 high.
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (float u : {0.0f, 1.0f}) {
        for (float v : {0.0f, 1.0f}) {
            float lx = (u - q.pivot.x) * q.size.x, ly = (v - q.pivot.y) * q.size.y;
            float wx = lx * c - ly * s, wy = lx * s + ly * c;
            lo[0] = std::min(lo[0], wx);
            hi[0] = std::max(hi[0], wx);
            lo[1] = std::min(lo[1], wy);
            hi[1] = std::max(hi[1], wy);
        }
    }
    // The centre is that of the box, which differs from the object's position unless the pivot is
    // central.
    return {{pos.x + (lo[0] + hi[0]) / 2, pos.y + (lo[1] + hi[1]) / 2, pos.z},
            {hi[0] - lo[0], hi[1] - lo[1], 0}};
}

void SpriteRenderer::Draw(Renderer& renderer, const Camera& camera) {
    if (!sprite_ || color.a <= 0) return;
    WorldQuad q = QuadOf(*this);
    if (q.size.x <= 0 || q.size.y <= 0) return;
    float ppu = camera.pixelsPerUnit();
    Vector3 p = camera.WorldToScreenPoint(transform()->Position());
    QuadDraw d;
    d.texture = sprite_->texture().get();
    d.uv = sprite_->uv();
    d.position = {p.x, p.y};
    d.size = q.size * ppu;
    d.pivot = {q.pivot.x, 1 - q.pivot.y};  // the screen counts from the top
    d.rotation = transform()->Rotation();
    d.color = color;
    d.flipX = q.fx;
    d.flipY = q.fy;
    // Skip what lies wholly off screen (a cheap circle test around the pivot).
    float reach = std::hypot(d.size.x, d.size.y);
    auto out = renderer.OutputSize();
    // `reach` is the quad's diagonal, and no corner lies farther than that from a pivot within the
    // quad, whatever the rotation.
    if (p.x + reach < 0 || p.y + reach < 0 || p.x - reach > out.width || p.y - reach > out.height)
        return;
    renderer.DrawQuad(d);
}

}  // namespace engine
