#pragma once
// A picture in memory: 8-bit RGBA, rows top to bottom, 4 bytes per pixel in the order R G B A.
// What Screen::Capture and Renderer::ReadPixels give back, and what tests read pixels from.
// Encoding and decoding go through SDL2_image; nothing here throws.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PixelImage {
    int width = 0;              // pixels
    int height = 0;             // pixels
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    PixelImage() = default;
    PixelImage(int w, int h, Color fill = Color::Clear());

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // The pixel at (x, y) from the top-left; transparent black outside the picture.
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);

    // PNG keeps alpha; JPG drops it (quality 1–100). The file is written next to the target
    // and renamed into place. False (and an error naming the path) when it fails.
    bool SavePNG(const std::string& path) const;
    bool SaveJPG(const std::string& path, int quality = 90) const;
    // By extension: ".jpg"/".jpeg" → JPG, anything else → PNG.
    bool Save(const std::string& path) const;

    // PNG, JPG or SVG (SVG at its natural size). nullopt and an error when it cannot be read.
    static std::optional<PixelImage> Decode(std::span<const uint8_t> bytes);
    static std::optional<PixelImage> Load(const std::string& path);
};

}  // namespace engine
