#pragma once
// The orthographic camera. Its transform's position is the world point at the centre of its
// view; orthographicSize is half the view height in world units; the width follows the
// screen's aspect. Cameras do not rotate or scale (their transform's rotation is ignored).
//
// Screen points are pixels with the origin at the top-left corner of the window and y DOWN,
// exactly as touches arrive from Input. World y is UP. So, on a 540x960 screen with
// orthographicSize 5 and the camera at (0, 0): screen (270, 480) ↔ world (0, 0); screen (0, 0)
// ↔ world (-2.8125, 5); screen (540, 960) ↔ world (2.8125, -5).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5;  // half the view height, world units
    Color backgroundColor = Color::FromBytes(25, 22, 38);
    Rect viewport{0, 0, 1, 1};  // part of the screen, 0–1, origin top-left
    int depth = 0;              // among several cameras, the lowest depth is the main one

    // The main camera: the active one tagged "MainCamera", else the active one with the lowest
    // depth (the first enabled on ties); nullptr when none is active.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();  // active and enabled

    float aspect() const;         // view width / height
    Rect pixelRect() const;       // the viewport in screen pixels
    float pixelsPerUnit() const;  // screen pixels per world unit
    Vector2 viewSize() const;     // world units across and up
    Rect worldRect() const;       // what the camera sees, world units (min corner bottom-left)

    // screen.z is the world z the point is placed at (depth 0 for the playfield).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The result's z is the world z relative to the camera's.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const {
        return ScreenToWorldPoint(Vector3(screen.x, screen.y, 0)).xy();
    }

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;
};

}  // namespace engine
