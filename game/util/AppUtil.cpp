/*
 * Stateless helpers for the back key, the Android storage path, digit strings, point lists and
 * analytics, which learn about the build through the replaceable applicationId and
 * isDevelopmentBuild functions.
 */
#include "game/util/AppUtil.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"

namespace brindle {

void AppUtil::DeviceBackButton(const std::function<void()>& action, bool isActionInSpiteOfDialog) {
    if (!engine::Input::GetKeyUp(engine::KeyCode::Escape)) return;
    // The scene is searched for a dialog only after the key test, so the per-frame call stays
    // cheap.
    bool dialogOpen = engine::World::Current().FindWithTag(DIALOG_TAG) != nullptr;
    if ((!dialogOpen || isActionInSpiteOfDialog) && action) action();
}

std::string AppUtil::AndroidSdCardFilePath() {
    return "/mnt/sdcard/Android/data/" + applicationId() + "/files";
}

int AppUtil::getIntFromString(std::string_view value) {
    uint32_t v = 0;  // unsigned: wraps like the unchecked arithmetic it stands for
    // "120" goes 1, 12, 120, and an empty string gives 0. Other characters are not rejected: in
    // "-5" the '-' counts as -3, so the result is -25.
    for (char c : value) v = v * 10u + static_cast<uint32_t>(c - '0');
    return static_cast<int>(v);
}

std::vector<float> AppUtil::GetListXFromVector2(const std::vector<engine::Vector2>& list) {
    std::vector<float> out;
    out.reserve(list.size());
    for (auto& p : list) out.push_back(p.x);
    return out;
}

std::vector<float> AppUtil::GetListYFromVector2(const std::vector<engine::Vector2>& list) {
    std::vector<float> out;
    out.reserve(list.size());
    for (auto& p : list) out.push_back(p.y);
    return out;
}

std::vector<engine::Vector2> AppUtil::GetListVector2FromXY(const std::vector<float>& listX,
                                                           const std::vector<float>& listY) {
    if (listY.size() < listX.size())
        engine::Log::Warningf("GetListVector2FromXY: {} x values but only {} y values",
                              listX.size(), listY.size());
    // Three x and two y values give two points and the warning above; two x and three y give two
    // points without it.
    size_t n = std::min(listX.size(), listY.size());
    std::vector<engine::Vector2> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.emplace_back(listX[i], listY[i]);
    return out;
}

void AppUtil::SendAnalyticsEvent(const std::string& eventName,
                                 const std::map<std::string, std::string>* dict) {
    if (isDevelopmentBuild()) {
        engine::Log::Info("SendAnalyticsEvent: " + eventName);
        return;
    }
    static const std::map<std::string, std::string> none;
    // The static empty map stands in for a null dict, and lets both branches be references, so no
    // map is copied here.
    engine::Services::GetAnalytics().Custom(eventName, dict ? *dict : none);
}

}  // namespace brindle
