#pragma once
// Draws a sprite at its object's transform: world position at the sprite's pivot, scaled by
// the transform's lossy scale, rotated by its world z rotation.
//
// Draw modes: Simple draws the sprite at its own size (rect / pixelsPerUnit); Stretched draws
// it at size() set with SetSize (world units, before the transform's scale) — hold-note bodies
// stretch a short picture along the lane this way.
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Stretched };

class SpriteRenderer : public Renderable {
public:
    Color color = Color::White();  // tint; alpha fades
    bool flipX = false;            // mirror about the pivot
    bool flipY = false;

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }

    SpriteDrawMode drawMode() const { return mode_; }
    void SetDrawMode(SpriteDrawMode m) { mode_ = m; }
    // World units before the transform's scale: the sprite's own size in Simple mode, the set
    // size in Stretched mode.
    Vector2 size() const;
    // Sets the stretched size (world units) and switches to Stretched.
    void SetSize(float width, float height);
    void SetSize(Vector2 s) { SetSize(s.x, s.y); }

    // World box around the drawn quad (rotation included). Size 0 without a sprite.
    Bounds bounds() const override;
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    SpritePtr sprite_;
    SpriteDrawMode mode_ = SpriteDrawMode::Simple;
    Vector2 stretched_{1, 1};
};

}  // namespace engine
