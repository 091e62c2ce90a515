#pragma once
// BaseUtils: class-wide helpers — interface templates by name (with a preload cache), Unix
// times and date texts, number texts in the device's culture, object lookups, path pieces and
// running actions now, later or next frame.
//
// Dates are engine::CivilTime: a calendar date and wall-clock time with no time zone, as the
// game stores and shows them. Unix times are whole or fractional seconds from 1970-01-01
// 00:00:00.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/services/Culture.h"

namespace brindle {

// A template found by name (engine::Templates): empty when there is no such template.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    // A new copy under `parent`, or null (logged) for an empty reference.
    engine::GameObject* Instantiate(engine::Transform* parent = nullptr) const;
};

class BaseUtils {
public:
    // ---- templates ----
    static void PreloadTemplate(const std::string& path);
    // The cached template, else the one registered now (not cached); empty when none.
    static TemplateRef LoadTemplate(const std::string& path);
    static void UnloadAllTemplates();
    static size_t PreloadedCount() { return preloadedTemplates().size(); }
    // A copy at a world position and z rotation (degrees); null (logged) when there is no
    // template of that name.
    static engine::GameObject* Instantiate(const std::string& path, engine::Vector3 position,
                                           float rotation = 0);

    // ---- times ----
    static int64_t UnixTimestampToday(const engine::CivilTime& date);  // its day's 00:00:00
    static int64_t ToUnixTimestamp(const engine::CivilTime& date);
    static engine::CivilTime UnixTimeStampToDateTime(double unixTimeStamp);  // UTC
    static double DateTimetoUnixTimeStamp(const engine::CivilTime& dateTime);
    // Year-first dates, "2024-12-25", "2024/12/25 10:30", "2024-12-25T10:30:05Z" and the like.
    // Anything else logs "Can't convert to DateTime from string: " + text and gives
    // 0001-01-01 00:00:00.
    static engine::CivilTime ToDateTime(const std::string& time);
    static bool TryParseDateTime(std::string_view text, engine::CivilTime& out);

    // ---- date texts ("/" and ":" are the culture's separators) ----
    static std::string GetTimeYYYYMMDD(const std::string& time);        // yyyy/MM/dd
    static std::string GetTimeYYYYMMDDFormat(const std::string& time);  // yyyy年MM月dd日
    static std::string GetMMDDTimeFormat(const std::string& time);      // MM月dd日
    static std::string GetMDTimeFormat(const std::string& time);        // M月d日
    static std::string GetMMDDHHmmTimeFormat(const std::string& time);  // MM月dd日HH:mm
    static std::string GetMDHmmTimeFormat(const std::string& time);     // M月d日H:mm

    // ---- numbers ----
    // Digits grouped by the culture's separator: 1234567 → "1.234.567" (vi), "1,234,567" (en).
    static std::string ConvertNumToCommasInThousand(int64_t number);
    // "+7" above 0; "0", "-3" otherwise.
    static std::string GetNumberWithSymbol(int number);

    // ---- objects ----
    // The first object named `name` in `go`'s subtree (go first, inactive ones too), or null.
    static engine::GameObject* GetChildRecursive(engine::GameObject* go, std::string_view name);
    template <typename T>
    static T* GetChildRecursive(engine::GameObject* go) {
        return go ? go->GetComponentInChildren<T>(true) : nullptr;
    }
    // Scale one, local position zero, rectangle offsets zero.
    static void ResetGOForCanvas(engine::GameObject* go);

    // ---- paths and text ----
    // "a/b.c.d" → "b.c"; "name" → "name"; "a.b/c" → "c" (a dot in a folder is not an extension).
    static std::string GetFilenameWithoutExtension(std::string_view path);
    static std::string GetDirname(std::string_view path);  // before the last "/", else the path
    // The characters (code points) in reverse order; broken UTF-8 bytes are kept as they are.
    static std::string ReverseString(std::string_view s);
    // False only when the platform says the network cannot be reached.
    static bool InternetStatus();
    // The platform's reachability test; unset: always reachable.
    static inline std::function<bool()> networkReachable;

    // ---- actions ----
    static void ExcuteAction(const std::function<void()>& action);
    static void ExcuteAction(const std::function<void(const std::string&)>& action,
                             const std::string& _msg);
    // Routines for the caller to start: after `time` game seconds, and after one frame.
    static engine::Routine ExcuteActionAfterTime(std::function<void()> action, float time);
    static engine::Routine ExcuteActionNextFrame(std::function<void()> action);

private:
    static std::map<std::string, TemplateRef>& preloadedTemplates();
};

}  // namespace brindle
