/*
 * Counts draw calls and, while recording is on, also stores each with its bounds and the clip in
 * force. BeginFrame empties the list, so read the records before the next frame begins.
 */
#include "engine/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool NullRenderer::BeginFrame(Color clear) {
    ResetFrameState();
    clear_ = clear;
    records_.clear();
    return true;
}

void NullRenderer::DrawQuad(const QuadDraw& q) {
    ++stats_.quads;
    if (!recording_) return;
    Record r{Record::Quad, q, {}, q.color, clip_};
    // The pivot is a fraction of the size: position 100, pivot 0.5 and size 40 put the edge at 80.
    r.rect = {q.position.x - q.pivot.x * q.size.x, q.position.y - q.pivot.y * q.size.y, q.size.x,
              q.size.y};
    records_.push_back(r);
}

void NullRenderer::FillRect(const engine::Rect& pixels, Color color) {
    ++stats_.rects;
    if (recording_) records_.push_back(Record{Record::Rect, {}, pixels, color, clip_});
}

void NullRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                 std::span<const int> indices) {
    // Six indices count as two triangles; a leftover one or two are dropped.
    stats_.triangles += static_cast<int>(indices.size() / 3);
    // The bounds start from vertices[0], so an empty list must leave here.
    if (!recording_ || vertices.empty()) return;
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    // Bounds cover every vertex passed, even one that no index uses.
    for (auto& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    Record r{Record::Triangles, {}, {x0, y0, x1 - x0, y1 - y0}, vertices[0].color, clip_};
    r.quad.texture = texture;
    records_.push_back(r);
}

PixelImage NullRenderer::ReadPixels() {
    return PixelImage(size_.width, size_.height, clear_.WithAlpha(1));
}

bool NullRenderer::SetOutputSize(int width, int height) {
    // A refused size leaves the old one in force.
    if (width <= 0 || height <= 0) return false;
    size_ = {width, height};
    return true;
}

}  // namespace engine
