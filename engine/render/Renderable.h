#pragma once
// Renderable: a component the world pass draws through the main camera (sprite renderers,
// world text, particles). Order: sortingOrder ascending, then depth (a larger world z is
// further away and is drawn first), then hierarchy order (depth-first, parents before
// children, siblings by index). Later draws land on top.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class Renderer;

// An axis-aligned box in world units.
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
    bool Contains(Vector3 p) const {
        auto lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
};

class Renderable : public Component {
public:
    int sortingOrder = 0;  // higher draws later (on top)

    // Draws itself; called only when active and enabled.
    virtual void Draw(Renderer& renderer, const Camera& camera) = 0;
    // World-space box of what it draws (size 0 when it draws nothing).
    virtual Bounds bounds() const = 0;
};

}  // namespace engine
