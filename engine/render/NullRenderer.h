#pragma once
// A renderer that draws nothing: logic tests and fast headless runs. It still has an output
// size (default 540x960 portrait), counts draws, and can record them so a test can check what
// would have been drawn. ReadPixels gives a picture of the clear colour.
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(int width = 540, int height = 960) : size_{width, height} {}

    const char* name() const override { return "null"; }
    bool drawsPixels() const override { return false; }
    bool BeginFrame(Color clear) override;
    void DrawQuad(const QuadDraw& q) override;
    void FillRect(const Rect& pixels, Color color) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void EndFrame() override {}
    PixelImage ReadPixels() override;
    PixelSize OutputSize() const override { return size_; }
    bool SetOutputSize(int width, int height) override;
    bool SetFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }
    bool isFullscreen() const override { return fullscreen_; }

    // Recording (off by default). Records hold texture pointers: valid for the frame only.
    struct Record {
        enum Kind { Quad, Rect, Triangles } kind;
        QuadDraw quad;                     // Quad
        engine::Rect rect;                 // Rect: the rectangle; Quad: its unrotated bounds
        Color color;                       // Rect and Triangles: the colour / first vertex colour
        std::optional<engine::Rect> clip;  // the clip in force
    };
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<Record>& records() const { return records_; }  // cleared by BeginFrame

protected:
    void ApplyClip(const std::optional<engine::Rect>& pixels) override { clip_ = pixels; }

private:
    PixelSize size_;
    Color clear_ = Color::Black();
    bool fullscreen_ = false;
    bool recording_ = false;
    std::optional<engine::Rect> clip_;
    std::vector<Record> records_;
};

}  // namespace engine
