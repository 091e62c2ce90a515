#pragma once
// AppUtil: general operations — the device back key with dialogs in mind, the Android storage
// folder, digit strings, lists of 2-D points, and custom analytics events. (Screen capture and
// sharing are the sharing module's.)
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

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
};

}  // namespace brindle
