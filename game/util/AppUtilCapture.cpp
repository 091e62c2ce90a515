// AppUtil's screen capture and share steps (see AppUtil.h).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/render/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/util/AppUtil.h"

namespace brindle {

using engine::PixelImage;

std::string AppUtil::FilePath() {
    return filePathOverride.empty() ? engine::Paths::PersistentDataPath() : filePathOverride;
}

// Gives an empty image for an empty source or a target side below 1. Otherwise the whole buffer is
// sized first, four bytes to a pixel, and filled row by row, so colour and alpha are copied
// unblended.
PixelImage AppUtil::ResizeNearest(const PixelImage& tex, int width, int height) {
    if (tex.empty() || width < 1 || height < 1) return {};
    PixelImage out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // The source pixel under the centre of the target pixel.
        const int sy = std::min(tex.height - 1, static_cast<int>((y + 0.5) * tex.height / height));
        for (int x = 0; x < width; ++x) {
            // Adding 0.5 samples at the pixel's centre: shrinking 4 columns to 2 gives 0.5 * 4 / 2
            // = 1 and 1.5 * 4 / 2 = 3, so columns 1 and 3 are kept. The min keeps the index inside
            // the source.
            const int sx = std::min(tex.width - 1, static_cast<int>((x + 0.5) * tex.width / width));
            const size_t from = (static_cast<size_t>(sy) * tex.width + sx) * 4;
            const size_t to = (static_cast<size_t>(y) * width + x) * 4;
            std::copy_n(tex.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.rgba.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

bool AppUtil::WritePNG(const PixelImage& tex, const std::string& fileName, float resizeScale) {
    const std::string name = fileName.empty() ? std::string("image") : fileName;
    const std::string path = engine::Paths::Join(FilePath(), name);
    if (tex.empty()) {
        engine::Log::Errorf("WritePNG: no picture to write to {}", path);
        return false;
    }
    if (resizeScale != 1) {
        // The rounded sizes stay floats until the check below has passed, because casting a NaN or
        // a huge float to int is undefined. The check is written as a negated "all in range" so
        // that a NaN scale fails it too. A 1080 x 1920 picture at scale 0.5 becomes 540 x 960.
        const float w = std::round(static_cast<float>(tex.width) * resizeScale);
        const float h = std::round(static_cast<float>(tex.height) * resizeScale);
        // Bounded so a wild scale cannot ask for gigabytes.
        if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384)) {
            engine::Log::Errorf("WritePNG: scale {} gives no usable size", resizeScale);
            return false;
        }
        return ResizeNearest(tex, static_cast<int>(w), static_cast<int>(h)).SavePNG(path);
    }
    return tex.SavePNG(path);  // a temporary file renamed into place
}

PixelImage AppUtil::CropToRect(const PixelImage& screen, engine::Rect rect) {
    if (screen.empty()) return {};
    // Floor on the near edge and ceil on the far one keep pixels that are only partly covered: x
    // from 10.4 to 20.2 gives columns 10 to 20. The clamps cut off whatever lies outside the
    // picture.
    const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, screen.width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(rect.xMax())), 0, screen.width);
    // Rows of the picture run from the top; the rectangle's y from the bottom.
    const int top =
        std::clamp(screen.height - static_cast<int>(std::ceil(rect.yMax())), 0, screen.height);
    // The flip swaps the edges: in a picture 100 high, a rectangle from y 10 to 30 covers rows 70
    // up to, not including, 90.
    const int bottom =
        std::clamp(screen.height - static_cast<int>(std::floor(rect.y)), 0, screen.height);
    if (x1 <= x0 || bottom <= top) return {};
    PixelImage out(x1 - x0, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = x0; x < x1; ++x) out.Set(x - x0, y - top, screen.At(x, y).WithAlpha(1));
    return out;
}

namespace {

// Sets each pixel's alpha byte, the fourth of four. The uncropped capture needs this because only
// CropToRect makes its pixels opaque while copying.
PixelImage Opaque(PixelImage img) {
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace

bool AppUtil::WritePNGtoRect(std::optional<engine::Rect> rect, const std::string& fileName) {
    PixelImage screen = engine::Screen::Capture();
    // No rectangle means the whole screen, while a rectangle with no area gives an empty picture,
    // which WritePNG refuses.
    PixelImage part = rect ? CropToRect(screen, *rect) : Opaque(std::move(screen));
    return WritePNG(part, fileName, 1);
}

engine::Rect AppUtil::GetRect(const engine::RectTransform* obj) {
    if (!obj) return {};
    // Factors from the WIDTH x HEIGHT layout to real screen pixels. Layout positions count from
    // the centre, so half the layout is added below to count from the bottom left corner, after
    // the pivot's share of the size is taken off.
    const float sx = static_cast<float>(engine::Screen::width()) / WIDTH;
    const float sy = static_cast<float>(engine::Screen::height()) / HEIGHT;
    const engine::Vector3 local = obj->LocalPosition();
    const engine::Rect r = obj->rect();
    const engine::Vector2 pivot = obj->pivot();
    return {(local.x - pivot.x * r.width + WIDTH / 2) * sx,
            (local.y - pivot.y * r.height + HEIGHT / 2) * sy, r.width * sx, r.height * sy};
}

engine::ShareOutcome AppUtil::Share(const std::string& text, const std::string& textureUrl,
                                    const std::string& link) {
    // The service takes the picture before the text, the reverse of this method's own order.
    return engine::Services::Share().Share(textureUrl, text, link);
}

engine::Routine AppUtil::ShareWithCapture(std::string text, std::optional<engine::Rect> rect,
                                          std::string link, CaptureDone done) {
    co_await engine::WaitForEndOfFrame();  // the finished screen
    CaptureShare result;
    // Built by the same join as in WritePNG, so the path handed to Share is the file that was
    // written.
    result.file = engine::Paths::Join(FilePath(), IMAGE_FILE_NAME_SHARE);
    result.written = WritePNGtoRect(rect, IMAGE_FILE_NAME_SHARE);
    if (result.written) {
        co_await engine::WaitForEndOfFrame();
        result.outcome = Share(text, result.file, link);
    } else {
        engine::Log::Error("Share: the screen capture could not be written; nothing shared");
    }
    // Runs after a failed write as well; the callback tells the cases apart by result.written.
    if (done) done(result);
}

engine::Routine AppUtil::ShareWithCapture(std::string text, const engine::RectTransform* obj,
                                          std::string link, CaptureDone done) {
    // The element's rectangle is taken now; the element may be gone by the end of the frame.
    return ShareWithCapture(std::move(text), std::optional<engine::Rect>(GetRect(obj)),
                            std::move(link), std::move(done));
}

engine::Routine AppUtil::ShareWithCapture(std::string text, PixelImage tex, std::string link,
                                          CaptureDone done) {
    CaptureShare result;
    result.file = engine::Paths::Join(FilePath(), IMAGE_FILE_NAME_SHARE);
    // Written before the wait, since this picture is already complete and needs no finished frame.
    result.written = WritePNG(tex, IMAGE_FILE_NAME_SHARE, 1);
    co_await engine::WaitForEndOfFrame();
    if (result.written) result.outcome = Share(text, result.file, link);
    if (done) done(result);
}

}  // namespace brindle
