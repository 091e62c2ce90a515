#pragma once
// Things an interface draws: the Graphic base (colour, hit target), Image (a sprite: simple,
// nine-sliced or filled — horizontal, vertical or radial 360 — with preserve-aspect and native
// size) and RawImage (a whole texture, for downloaded pictures). Text is in engine/ui/Text.h.
//
// Colours: `color` is the graphic's own (tweens and clips change it); `tint` is the widget
// state's (a pressed button), multiplied in when drawn, as is the canvas groups' alpha.
#include <span>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Canvas;
class RectTransform;
class Renderer;

class Graphic : public Component, public AnimatedColorTarget {
public:
    Color color = Color::White();
    Color tint = Color::White();
    bool raycastTarget = true;  // can be hit by the event system

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Draws with the canvas groups' alpha multiplied in (the UI system calls this).
    virtual void Draw(Renderer& r, float groupAlpha) = 0;
    // Is the screen point (pixels, y down) on this graphic? Its rectangle by default.
    virtual bool IsRaycastHit(Vector2 screenYDown) const;
    Color DrawColor(float groupAlpha) const;

    Color AnimatedColor() const override { return color; }
    void SetAnimatedColor(Color c) override { color = c; }

protected:
    // A quad covering `local` (rectangle in this object's space) with texture region `uv`.
    void DrawLocalQuad(Renderer& r, const Rect& local, const Texture* tex, const Rect& uv,
                       Color c) const;
    // A fan of triangles: fan[0] is the centre; uv from where each point lies in `frame`.
    void DrawLocalFan(Renderer& r, std::span<const Vector2> fan, const Rect& frame,
                      const Texture* tex, const Rect& uv, Color c) const;
};

class Image : public Graphic, public AnimatedSpriteTarget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
    // Radial360 Bottom 0 / Right 1 / Top 2 / Left 3.
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0–1 of the picture shown (Filled)
    bool fillClockwise = true;
    bool fillCenter = true;       // Sliced: draw the middle part
    bool preserveAspect = false;  // Simple and Filled: fit the picture inside, centred
    // Sliced: border widths in the sprite's pixels, left, bottom, right, top (the sprite
    // itself carries none).
    float border[4] = {0, 0, 0, 0};
    float pixelsPerUnitMultiplier = 1;

    const SpritePtr& sprite() const { return sprite_; }
    void SetSprite(SpritePtr s) { sprite_ = std::move(s); }
    void SetAnimatedSprite(const SpritePtr& s) override { sprite_ = s; }

    // Sizes the rectangle to the sprite's own size: its pixels × 100 / pixelsPerUnit.
    void SetNativeSize();
    Vector2 nativeSize() const;  // canvas units; zero without a sprite

    void Draw(Renderer& r, float groupAlpha) override;

    // The fan (centre first) a radial 360 fill covers in `rect`: origin as fillOrigin.
    static std::vector<Vector2> RadialFillPolygon(const Rect& rect, float amount, int origin,
                                                  bool clockwise);

private:
    Rect AspectRect(const Rect& r) const;
    SpritePtr sprite_;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();
    void Draw(Renderer& r, float groupAlpha) override;
};

}  // namespace engine
