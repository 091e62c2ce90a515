/*
 * Keeps a list of the enabled cameras and converts between window pixels and world units. The
 * conversions all start from pixelRect() and orthographicSize, and both directions share one
 * centre and scale, so they undo each other in x and y.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
std::vector<Camera*>& Registry() {
    // Never freed, so a camera destroyed during static teardown can still unregister.
    static auto* v = new std::vector<Camera*>();
    return *v;
}
}  // namespace

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Registry()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Registry();
}

void Camera::OnEnable() {
    auto& r = Registry();
    // The search keeps a repeated OnEnable from listing a camera twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera::~Camera() {
    OnDisable();  // never leave a dangling entry, whatever order the world tears down in
}

// The one-pixel floor keeps aspect() and ScreenToWorldPoint() from dividing by zero when the
// viewport or window has no area.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {viewport.x * w, viewport.y * h, std::max(1.0f, viewport.width * w),
            std::max(1.0f, viewport.height * h)};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.width / p.height;
}

// A 960-pixel-high viewport with orthographicSize 5 gives 960 / 10 = 96. The 1e-4 floor covers a
// zero or negative size, and viewSize() must use the same one to agree.
float Camera::pixelsPerUnit() const {
    return pixelRect().height / (2.0f * std::max(orthographicSize, 1e-4f));
}

Vector2 Camera::viewSize() const {
    float h = 2.0f * std::max(orthographicSize, 1e-4f);
    return {h * aspect(), h};
}

Rect Camera::worldRect() const {
    Vector2 s = viewSize();
    Vector3 c = transform()->Position();
    return {c.x - s.x / 2, c.y - s.y / 2, s.x, s.y};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect p = pixelRect();
    float ppu = pixelsPerUnit();
    Vector3 c = transform()->Position();
    // At 96 pixels per unit, a point 96 pixels above the centre has a y difference of -96, and
    // subtracting -1 moves it one unit up.
    return {c.x + (screen.x - p.center().x) / ppu, c.y - (screen.y - p.center().y) / ppu, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Rect p = pixelRect();
    float ppu = pixelsPerUnit();
    Vector3 c = transform()->Position();
    return {p.center().x + (world.x - c.x) * ppu, p.center().y - (world.y - c.y) * ppu,
            world.z - c.z};
}

}  // namespace engine
