#pragma once
// AppUtil: general operations — the device back key with dialogs in mind, the Android storage
// folder, digit strings, lists of 2-D points, and custom analytics events; and the screen capture
// and share steps of the sharing feature (AppUtilCapture.cpp):
//
//   owner->StartCoroutine(AppUtil::ShareWithCapture(GameConfig::SHARE_TEXT, std::nullopt, link,
//       [](const AppUtil::CaptureShare& r) { ... r.written, r.outcome.keptAt ... }));
//
// The capture file is "Brindle.png" in FilePath() (the persistent data folder), written through
// a temporary file and a rename, so a failed write leaves the previous picture or none, never
// half of one. Screen rectangles are pixels from the bottom-left corner of the screen.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/render/PixelImage.h"
#include "engine/services/ShareSheet.h"

namespace engine {
class RectTransform;
}

namespace brindle {

class AppUtil {
public:
    static constexpr const char* DIALOG_TAG = "Dialog";

    // Call every frame: runs `action` when the back key was released this frame and no object
    // tagged "Dialog" exists (or in spite of one, when asked).
    static void DeviceBackButton(const std::function<void()>& action = nullptr,
                                 bool isActionInSpiteOfDialog = false);
    // "/mnt/sdcard/Android/data/<application id>/files".
    static std::string AndroidSdCardFilePath();
    // value × 10 + (c − '0') for every character, unchecked (a digit string's value); wraps
    // around instead of overflowing on very long strings.
    static int getIntFromString(std::string_view value);
    static std::vector<float> GetListXFromVector2(const std::vector<engine::Vector2>& list);
    static std::vector<float> GetListYFromVector2(const std::vector<engine::Vector2>& list);
    // Points paired up from two lists; as many as the shorter list holds.
    static std::vector<engine::Vector2> GetListVector2FromXY(const std::vector<float>& listX,
                                                             const std::vector<float>& listY);
    // A custom analytics event with its parameters; a development build only logs its name.
    static void SendAnalyticsEvent(const std::string& eventName,
                                   const std::map<std::string, std::string>* dict = nullptr);

    // What these helpers know of the build. The game's configuration, which sits above them,
    // points both at its own values when it loads its settings; tools and tests see these
    // defaults (the store package id, a release build).
    static inline std::function<std::string()> applicationId = [] {
        return std::string("com.brindle.rhythm");
    };
    static inline std::function<bool()> isDevelopmentBuild = [] { return false; };

    // ---- screen capture and sharing ----
    static constexpr const char* IMAGE_FILE_NAME_SHARE = "Brindle.png";
    static constexpr float WIDTH = 1080;   // reference screen, canvas units
    static constexpr float HEIGHT = 1920;  // reference screen, canvas units
    // Takes the persistent data folder's place as the capture folder when not empty.
    static inline std::string filePathOverride;
    static std::string FilePath();

    // What a capture-and-share came to.
    struct CaptureShare {
        bool written = false;  // the capture file was written whole
        std::string file;      // its path
        engine::ShareOutcome outcome;
    };
    using CaptureDone = std::function<void(const CaptureShare&)>;

    // The picture resampled to width x height by nearest neighbour (pixel centres); empty for
    // an empty picture or a size below 1.
    static engine::PixelImage ResizeNearest(const engine::PixelImage& tex, int width, int height);
    // Writes `tex` as PNG to FilePath() + "/" + fileName ("image" when empty), first resized by
    // `resizeScale` (nearest neighbour) when it is not 1. False (logged) when nothing was written.
    static bool WritePNG(const engine::PixelImage& tex, const std::string& fileName,
                         float resizeScale = 1);
    // The screen pixels of `rect` (the whole screen when none; cut to the screen), opaque, written
    // with WritePNG at scale 1.
    static bool WritePNGtoRect(std::optional<engine::Rect> rect, const std::string& fileName);
    // The part of the screen inside `rect` (pixels from the bottom-left), opaque; empty when the
    // rectangle misses the screen.
    static engine::PixelImage CropToRect(const engine::PixelImage& screen, engine::Rect rect);
    // An interface element's screen rectangle, mapping the 1080 x 1920 reference screen onto
    // the real one: its local position (its pivot) less the pivot's share of its size.
    static engine::Rect GetRect(const engine::RectTransform* obj);

    // Routines for a component to run: capture at the end of this frame (the rectangle, or the
    // whole screen), write the capture file, wait for the end of the next frame, share it with
    // `text` and `link`; `done` hears how it went (also when the write failed).
    static engine::Routine ShareWithCapture(std::string text, std::optional<engine::Rect> rect,
                                            std::string link, CaptureDone done);
    static engine::Routine ShareWithCapture(std::string text, const engine::RectTransform* obj,
                                            std::string link, CaptureDone done);
    static engine::Routine ShareWithCapture(std::string text, engine::PixelImage tex,
                                            std::string link, CaptureDone done);
    // Hands the file and the text to the platform's share sheet.
    static engine::ShareOutcome Share(const std::string& text, const std::string& textureUrl,
                                      const std::string& link = {});
};

}  // namespace brindle
