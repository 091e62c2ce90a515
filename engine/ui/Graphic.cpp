/*
 * Turns interface rectangles into quads and triangle fans for the renderer. A Draw call settles
 * the colour first, leaves early when nothing would show, then works in local y-up rectangles and
 * hands the pieces to DrawLocalQuad or DrawLocalFan, which apply the RectTransform and convert to
 * screen points. Image chooses between nine cells, one quad, a cut quad and a radial fan; RawImage
 * draws one quad. Local y runs up while texture rows run down, so the code that maps points to the
 * texture turns v round.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Graphic ----

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    return Canvas::Of(this);
}

bool Graphic::IsRaycastHit(Vector2 p) const {
    auto* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(p);
}

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * tint;
    c.a *= groupAlpha;
    return c;
}

// Only the centre goes through the transform; size, rotation and mirroring travel separately in
// the QuadDraw. A width of 50 under scale.x = -2 becomes size 100 with flipX set.
void Graphic::DrawLocalQuad(Renderer& r, const Rect& local, const Texture* tex, const Rect& uv,
                            Color c) const {
    auto* rt = rectTransform();
    // Empty rectangles are dropped here, so callers may pass them: a sliced image with a zero left
    // border sends zero-width cells.
    if (!rt || local.width <= 0 || local.height <= 0) return;
    Vector2 centre = local.center();
    Vector3 world = rt->TransformPoint({centre.x, centre.y, 0});
    Vector3 scale = rt->LossyScale();
    QuadDraw q;
    q.texture = tex;
    q.uv = uv;
    q.position = RectTransform::ScreenPointFromWorld(world);
    q.size = {local.width * std::fabs(scale.x), local.height * std::fabs(scale.y)};
    q.rotation = rt->Rotation();
    q.color = c;
    q.flipX = scale.x < 0;
    q.flipY = scale.y < 0;
    r.DrawQuad(q);
}

// Unlike the quad, each point is transformed by itself, so scale, rotation and mirroring end up in
// the vertex positions. The frame size test also protects the divisions below.
void Graphic::DrawLocalFan(Renderer& r, std::span<const Vector2> fan, const Rect& frame,
                           const Texture* tex, const Rect& uv, Color c) const {
    auto* rt = rectTransform();
    if (!rt || fan.size() < 3 || frame.width <= 0 || frame.height <= 0) return;
    std::vector<Vertex> verts;
    verts.reserve(fan.size());
    for (auto p : fan) {
        Vertex v;
        v.position = RectTransform::ScreenPointFromWorld(rt->TransformPoint({p.x, p.y, 0}));
        v.color = c;
        float fx = (p.x - frame.x) / frame.width, fy = (p.y - frame.y) / frame.height;
        v.uv = {uv.x + uv.width * fx, uv.y + uv.height * (1 - fy)};  // texture rows go down
        verts.push_back(v);
    }
    std::vector<int> idx;
    // Triangles share point 0, so the points must come in order around it: five points give
    // (0,1,2), (0,2,3), (0,3,4).
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    r.DrawTriangles(tex, verts, idx);
}

// ---- Image ----

namespace {
// The texture region of `part` when the whole of `frame` shows `uv`.
Rect SubUv(const Rect& frame, const Rect& uv, const Rect& part) {
    // With the full texture on a frame 100 high, a part covering y 0 to 25 gets vTop 0.75 and
    // height 0.25, the lowest quarter of the picture.
    float u0 = uv.x + uv.width * (part.x - frame.x) / frame.width;
    float u1 = uv.x + uv.width * (part.xMax() - frame.x) / frame.width;
    float vTop = uv.y + uv.height * (1 - (part.yMax() - frame.y) / frame.height);
    float vBottom = uv.y + uv.height * (1 - (part.y - frame.y) / frame.height);
    return {u0, vTop, u1 - u0, vBottom - vTop};
}
}  // namespace

Vector2 Image::nativeSize() const {
    if (!sprite_) return {};
    // A sprite 64 pixels wide at 50 pixels per unit is 128 canvas units wide. A density of zero or
    // less counts as 100, one unit per pixel.
    float unitsPerPixel =
        100.0f / (sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.0f);
    return {sprite_->rect().width * unitsPerPixel, sprite_->rect().height * unitsPerPixel};
}

void Image::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !sprite_) return;
    // Native size means a fixed size: pull the anchors together first.
    Vector2 a = rt->anchorMin();
    // Both anchors end at the old anchorMin.
    if (a != rt->anchorMax()) rt->SetAnchors(a, a);
    rt->SetSizeDelta(nativeSize());
}

// Shrinks one side and centres the result; the other side keeps its length. A square sprite in a
// 200 x 100 rectangle gives want 1 and have 2, so the width becomes 100 and x moves in by 50.
Rect Image::AspectRect(const Rect& r) const {
    if (!preserveAspect || !sprite_ || sprite_->rect().height <= 0 || r.height <= 0) return r;
    float want = sprite_->rect().width / sprite_->rect().height;
    float have = r.width / r.height;
    Rect out = r;
    if (have > want) {
        out.width = r.height * want;
        out.x = r.x + (r.width - out.width) / 2;
    } else {
        out.height = r.width / want;
        out.y = r.y + (r.height - out.height) / 2;
    }
    return out;
}

// Walks the rectangle's outline from the origin side, adding the corners the sweep passes. On a
// square, amount 0.25 from the bottom, clockwise, gives the centre, the middle of the bottom side,
// the bottom-left corner and the middle of the left side. An empty result means nothing to draw.
std::vector<Vector2> Image::RadialFillPolygon(const Rect& r, float amount, int origin,
                                              bool clockwise) {
    std::vector<Vector2> fan;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return fan;
    const Vector2 c = r.center();
    const float hw = r.width / 2, hh = r.height / 2;
    static constexpr float START[] = {-PI / 2, 0, PI / 2, PI};  // bottom, right, top, left
    const float a0 = START[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2 * PI;
    const float dir = clockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down
    // Casts a ray from the centre and stops at whichever side it meets first, hence the smaller t.
    // A ray nearly parallel to a pair of sides gets a huge distance for them instead of a division
    // by almost zero.
    auto edge = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    fan.push_back(c);
    fan.push_back(edge(a0));
    // Corners passed on the way, in the order the sweep meets them.
    float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                        std::atan2(-hh, hw)};
    std::vector<float> passed;
    // Without the corners, a straight line between two outline points would cut them off the
    // picture.
    for (float k : corners) {
        // Brought into the range above 0 up to 2 PI, so distances compare with the sweep whichever
        // way it turns. A corner exactly at the sweep's end is left out, because the closing point
        // lands there.
        float d = (k - a0) * dir;  // how far along the sweep
        while (d <= 0) d += 2 * PI;
        while (d > 2 * PI) d -= 2 * PI;
        if (d < sweep) passed.push_back(d);
    }
    // The corners are listed anticlockwise from the top right, but the sweep may start elsewhere
    // or run the other way.
    std::sort(passed.begin(), passed.end());
    for (float d : passed) fan.push_back(edge(a0 + dir * d));
    fan.push_back(edge(a0 + dir * sweep));
    return fan;
}

void Image::Draw(Renderer& r, float groupAlpha) {
    auto* rt = rectTransform();
    if (!rt) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    const Texture* tex = sprite_ ? sprite_->texture().get() : nullptr;
    const Rect uv = sprite_ ? sprite_->uv() : Rect{0, 0, 1, 1};
    const Rect full = rt->rect();

    // A sliced image without a sprite or with no border widths falls through to the single quad
    // below, where preserveAspect applies; the nine cells fill the full rectangle.
    if (type == Type::Sliced && sprite_ && (border[0] + border[1] + border[2] + border[3]) > 0) {
        const Rect& sr = sprite_->rect();
        float unitsPerPixel = 100.0f /
                              (sprite_->pixelsPerUnit() > 0 ? sprite_->pixelsPerUnit() : 100.0f) /
                              (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f);
        // At 100 pixels per unit and a multiplier of 2, a 20-pixel border is drawn 10 units wide.
        float l = border[0] * unitsPerPixel, b = border[1] * unitsPerPixel;
        float rr = border[2] * unitsPerPixel, t = border[3] * unitsPerPixel;
        // A rectangle smaller than its borders shrinks them alike.
        if (l + rr > full.width && l + rr > 0) {
            // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5, leaving a
            // middle of zero width. The texture cuts below keep the unshrunk borders, so the
            // corner art is squeezed, not cropped.
            float k = full.width / (l + rr);
            l *= k;
            rr *= k;
        }
        if (b + t > full.height && b + t > 0) {
            float k = full.height / (b + t);
            b *= k;
            t *= k;
        }
        // Cell edges run left to right and bottom to top; us and vs must stay in step with them,
        // index by index.
        float xs[4] = {full.x, full.x + l, full.xMax() - rr, full.xMax()};
        float ys[4] = {full.y, full.y + b, full.yMax() - t, full.yMax()};
        float us[4] = {uv.x, uv.x + uv.width * border[0] / sr.width,
                       uv.xMax() - uv.width * border[2] / sr.width, uv.xMax()};
        // Texture rows go down: the bottom edge is at uv.yMax().
        float vs[4] = {uv.yMax(), uv.yMax() - uv.height * border[1] / sr.height,
                       uv.y + uv.height * border[3] / sr.height, uv.y};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // vs falls as j rises, so vs[j + 1] is the cell's top row and the height stays
                // positive.
                Rect puv{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                DrawLocalQuad(r, part, tex, puv, c);
            }
        return;
    }

    const Rect frame = AspectRect(full);
    // A complete fill looks the same for every method, so it shares the plain quad.
    if (type != Type::Filled || fillAmount >= 1) {
        if (type == Type::Filled && fillAmount <= 0) return;
        DrawLocalQuad(r, frame, tex, uv, c);
        return;
    }
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        // The part and its texture region are cut alike, so the picture is uncovered rather than
        // squashed. A frame 200 wide at 0.25 with origin 1 shows its rightmost 50 units.
        Rect part = frame;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = frame.width * f;
            if (fillOrigin == 1) part.x = frame.xMax() - part.width;
        } else {
            part.height = frame.height * f;
            if (fillOrigin == 1) part.y = frame.yMax() - part.height;
        }
        DrawLocalQuad(r, part, tex, SubUv(frame, uv, part), c);
        return;
    }
    // The fan is built in the aspect-fitted frame, which is also what its texture coordinates are
    // measured against.
    auto fan = RadialFillPolygon(frame, f, fillOrigin, fillClockwise);
    DrawLocalFan(r, fan, frame, tex, uv, c);
}

// ---- RawImage ----

void RawImage::SetNativeSize() {
    auto* rt = rectTransform();
    if (!rt || !texture) return;
    // One texture pixel counts as one unit, scaled by the part shown: 512 pixels with a uvRect
    // width of 0.5 give 256.
    rt->SetSizeDelta({static_cast<float>(texture->width()) * uvRect.width,
                      static_cast<float>(texture->height()) * uvRect.height});
}

void RawImage::Draw(Renderer& r, float groupAlpha) {
    auto* rt = rectTransform();
    // No texture means no drawing, whereas an Image without a sprite still submits a quad with a
    // null texture.
    if (!rt || !texture) return;
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0) return;
    DrawLocalQuad(r, rt->rect(), texture.get(), uvRect, c);
}

}  // namespace engine
