/*
 * Keeps the clip stack for the backends: its top is the clip in force, and each change goes on to
 * ApplyClip, with nullopt for an empty stack.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {
// Boxes that do not meet give size 0, never a negative one: x spans 0–10 and 20–25 yield x0 = 20,
// x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void Renderer::SetClipRect(const Rect& pixels) {
    clipStack_.assign(1, pixels);
    ApplyClip(pixels);
}

void Renderer::ClearClipRect() {
    clipStack_.clear();
    ApplyClip(std::nullopt);
}

void Renderer::PushClipRect(const Rect& pixels) {
    Rect r = clipStack_.empty() ? pixels : Intersect(clipStack_.back(), pixels);
    clipStack_.push_back(r);
    ApplyClip(r);
}

void Renderer::PopClipRect() {
    if (!clipStack_.empty()) clipStack_.pop_back();
    if (clipStack_.empty())
        ApplyClip(std::nullopt);
    else
        ApplyClip(clipStack_.back());
}

std::optional<Rect> Renderer::clipRect() const {
    if (clipStack_.empty()) return std::nullopt;
    return clipStack_.back();
}

void Renderer::ResetFrameState() {
    stats_ = {};
    if (!clipStack_.empty()) {
        clipStack_.clear();
        ApplyClip(std::nullopt);
    }
}

}  // namespace engine
