#include "game/util/CanvasScaleMatchModifier.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace brindle {

float CanvasScaleMatchModifier::MatchFor(int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    // In single precision on purpose: a 1080 x 1920 phone gives exactly the reference height
    // and must match the width; double precision would put it a hair below the constant.
    float heightAtReferenceWidth = REFERENCE_WIDTH * static_cast<float>(h) / static_cast<float>(w);
    return REFERENCE_HEIGHT > heightAtReferenceWidth ? 1.0f : 0.0f;
}

void CanvasScaleMatchModifier::Awake() {
    scaler_ = GetComponent<engine::CanvasScaler>();
    UpdateMatch();
}

void CanvasScaleMatchModifier::UpdateMatch() {
    int w = engine::Screen::width(), h = engine::Screen::height();
    // Both sides count: a desktop window made only taller changes the shape too.
    if (w == lastWidth_ && h == lastHeight_) return;
    lastWidth_ = w;
    lastHeight_ = h;
    if (!scaler_) scaler_ = GetComponent<engine::CanvasScaler>();
    if (!scaler_) return;
    scaler_->matchWidthOrHeight = MatchFor(w, h);
    engine::Canvas::ForceUpdateCanvases();
}

}  // namespace brindle
