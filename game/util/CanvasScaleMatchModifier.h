#pragma once
// CanvasScaleMatchModifier: picks whether the canvas scaler beside it matches the screen's
// width or its height. Screens at least as tall as 16:9 in portrait (phones) match the width,
// so the interface fills it edge to edge; squatter screens (tablets, a desktop window) match
// the height, so nothing tall is cut off at the top and bottom.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasScaler;
}

namespace brindle {

class CanvasScaleMatchModifier : public engine::Component {
public:
    // The 16:9 portrait reference the interface was laid out on (canvas units).
    static constexpr float REFERENCE_WIDTH = 640.0f;
    static constexpr float REFERENCE_HEIGHT = 1137.7778f;

    // 0 (match width) or 1 (match height) for a screen in pixels; 0 for an empty screen.
    static float MatchFor(int screenWidth, int screenHeight);

    // Reads the screen; when its size changed since the last look, sets the scaler's match and
    // refreshes every canvas at once.
    void UpdateMatch();

    void Awake() override;
    // Desktop windows can be resized at any time: look again every frame (cheap when the size
    // is the same).
    void Update() override { UpdateMatch(); }

private:
    engine::Ref<engine::CanvasScaler> scaler_;
    int lastWidth_ = -1;
    int lastHeight_ = -1;
};

}  // namespace brindle
