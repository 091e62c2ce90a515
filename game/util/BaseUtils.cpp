/*
 * Finds and copies interface templates, converts between date texts, civil times and Unix seconds,
 * and offers small helpers for objects, paths, text and callbacks. Template lookups try a cache
 * shared by the whole program before asking the engine, and only PreloadTemplate adds to that
 * cache. The date formatters all run their text through ToDateTime, which relies on
 * TryParseDateTime and falls back to a default date, so they return a text even for bad input.
 */
#include "game/util/BaseUtils.h"

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

using namespace engine;

// ---- templates ----

GameObject* TemplateRef::Instantiate(Transform* parent) const {
    if (name.empty()) {
        Log::Error("BaseUtils: no template to make a copy of");
        return nullptr;
    }
    return Templates::Instantiate(name, parent);
}

std::map<std::string, TemplateRef>& BaseUtils::preloadedTemplates() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    // Callers get a reference and change this one map.
    static std::map<std::string, TemplateRef> cache;
    return cache;
}

void BaseUtils::PreloadTemplate(const std::string& path) {
    if (preloadedTemplates().count(path)) return;
    // An unknown name is not stored, so preloading it again after it has been registered still
    // works.
    if (Templates::Has(path)) preloadedTemplates()[path] = TemplateRef{path};
}

TemplateRef BaseUtils::LoadTemplate(const std::string& path) {
    // A cached name is returned without asking Templates::Has again. The cache holds names rather
    // than objects, so the copy is still made through Templates when Instantiate runs.
    if (auto it = preloadedTemplates().find(path); it != preloadedTemplates().end())
        return it->second;
    return Templates::Has(path) ? TemplateRef{path} : TemplateRef{};
}

void BaseUtils::UnloadAllTemplates() {
    preloadedTemplates().clear();
}

GameObject* BaseUtils::Instantiate(const std::string& path, Vector3 position, float rotation) {
    TemplateRef ref = LoadTemplate(path);
    if (!ref) {
        Log::Errorf("BaseUtils: '{}' is not a template", path);
        return nullptr;
    }
    GameObject* go = ref.Instantiate();
    // A known name can still yield no copy, so the result is tested before its transform is used.
    if (!go) return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    return go;
}

// ---- times ----

int64_t BaseUtils::UnixTimestampToday(const CivilTime& date) {
    return Culture::ToUnixSeconds(CivilTime{date.year, date.month, date.day, 0, 0, 0});
}

int64_t BaseUtils::ToUnixTimestamp(const CivilTime& date) {
    return Culture::ToUnixSeconds(date);
}

CivilTime BaseUtils::UnixTimeStampToDateTime(double unixTimeStamp) {
    // Casting NaN or infinity to an integer is undefined, so these give the epoch instead.
    if (!std::isfinite(unixTimeStamp)) return CivilTime{1970, 1, 1, 0, 0, 0};
    // Floor, not truncation, keeps times before 1970 in the right second: -0.5 becomes -1, the
    // last second of 1969, where a plain cast would give 0.
    return Culture::ToCivil(static_cast<int64_t>(std::floor(unixTimeStamp)));
}

double BaseUtils::DateTimetoUnixTimeStamp(const CivilTime& dateTime) {
    return static_cast<double>(Culture::ToUnixSeconds(dateTime));
}

namespace {

// Reads 1–`maxDigits` digits at `i`.
bool Number(std::string_view s, size_t& i, int maxDigits, int& out) {
    // On success `i` stands just past the digits taken, and surplus digits are left for the caller
    // to reject. Callers ask for at most 9 digits, which fit an int.
    size_t start = i;
    out = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) &&
           static_cast<int>(i - start) < maxDigits)
        out = out * 10 + (s[i++] - '0');
    return i > start;
}

bool DateSeparator(char c) {
    return c == '-' || c == '/' || c == '.';
}

// `month` must be 1 to 12, since it indexes the table. By the leap rule 2000 has 29 days in
// February and 1900 has 28.
int DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool BaseUtils::TryParseDateTime(std::string_view s, CivilTime& out) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    CivilTime t;
    size_t i = 0;
    // The year needs all four digits, so "24-12-25" is refused here.
    if (!Number(s, i, 4, t.year) || i != 4) return false;
    if (i >= s.size() || !DateSeparator(s[i])) return false;
    // Remembered so that both separators must agree: "2024-12/25" fails.
    char sep = s[i++];
    if (!Number(s, i, 2, t.month) || i >= s.size() || s[i++] != sep) return false;
    if (!Number(s, i, 2, t.day)) return false;
    // A date alone is complete; the clock fields then keep their initial values.
    if (i < s.size()) {
        if (s[i] != 'T' && s[i] != ' ') return false;
        while (i < s.size() && (s[i] == 'T' || s[i] == ' ')) ++i;
        // The bounds test comes before s[i++], so a text that ends after the hour fails without
        // being read past its end.
        if (!Number(s, i, 2, t.hour) || i >= s.size() || s[i++] != ':') return false;
        if (!Number(s, i, 2, t.minute)) return false;
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!Number(s, i, 2, t.second)) return false;
            if (i < s.size() && s[i] == '.') {  // fractions of a second are dropped
                ++i;
                int frac = 0;
                if (!Number(s, i, 9, frac)) return false;
            }
        }
        // The "Z" is accepted but shifts nothing, as CivilTime carries no time zone.
        if (i < s.size() && s[i] == 'Z') ++i;
        // Leftover text fails the parse, including a zone offset such as "+09:00" or a tenth digit
        // in the fraction.
        if (i != s.size()) return false;
    }
    // The month is tested before DaysInMonth uses it, and the || stops there when it is out of
    // range. "2023-02-29" fails because 29 is more than 28. Hours, minutes and seconds need no
    // lower test, as Number reads no minus sign.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    // Assigned only here, so a failed parse leaves the caller's value as it was.
    out = t;
    return true;
}

CivilTime BaseUtils::ToDateTime(const std::string& time) {
    CivilTime t;
    if (TryParseDateTime(time, t)) return t;
    Log::Error("Can't convert to DateTime from string: " + time);
    return CivilTime{};
}

std::string BaseUtils::GetTimeYYYYMMDD(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "yyyy/MM/dd");
}
std::string BaseUtils::GetTimeYYYYMMDDFormat(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "yyyy年MM月dd日");
}
std::string BaseUtils::GetMMDDTimeFormat(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "MM月dd日");
}
std::string BaseUtils::GetMDTimeFormat(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "M月d日");
}
std::string BaseUtils::GetMMDDHHmmTimeFormat(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "MM月dd日HH:mm");
}
std::string BaseUtils::GetMDHmmTimeFormat(const std::string& time) {
    return Culture::FormatDate(ToDateTime(time), "M月d日H:mm");
}

// ---- numbers ----

std::string BaseUtils::ConvertNumToCommasInThousand(int64_t number) {
    return Culture::GroupThousands(number);
}

std::string BaseUtils::GetNumberWithSymbol(int number) {
    return number > 0 ? "+" + std::to_string(number) : std::to_string(number);
}

// ---- objects ----

GameObject* BaseUtils::GetChildRecursive(GameObject* go, std::string_view name) {
    if (!go) return nullptr;
    GameObject* found = nullptr;
    // Returning false from the visitor ends the walk, so the first match is kept. The visitor sees
    // const objects, but the tree was reached through a non-const pointer, hence the const_cast.
    go->VisitTree(true, [&](const GameObject* g) {
        if (g->name() == name) found = const_cast<GameObject*>(g);
        return found == nullptr;
    });
    return found;
}

void BaseUtils::ResetGOForCanvas(GameObject* go) {
    if (!go) return;
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetLocalPosition({0, 0, 0});
    if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
}

// ---- paths and text ----

std::string BaseUtils::GetFilenameWithoutExtension(std::string_view path) {
    size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A name whose only dot comes first, such as ".png", gives an empty text.
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string BaseUtils::GetDirname(std::string_view path) {
    // "a/b/c" gives "a/b", and "/a" gives an empty text because its only slash comes first.
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(0, slash));
}

std::string BaseUtils::ReverseString(std::string_view s) {
    // Whole UTF-8 sequences move together, so "Đường" reverses into letters, not broken bytes.
    std::string out;
    out.reserve(s.size());
    size_t end = s.size();
    while (end > 0) {
        size_t start = end - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte, taking at most four
        // bytes.
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 &&
               end - start < 4)
            --start;
        auto lead = static_cast<unsigned char>(s[start]);
        // The length the lead byte announces, 0 if it cannot start a sequence. For "aé" (61 C3 A9)
        // the walk stops at C3, which announces 2 bytes, and 2 were taken, so "é" goes out whole,
        // then "a".
        size_t want = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 0;
        if (want != end - start) start = end - 1;  // not a whole sequence: byte by byte
        out.append(s.substr(start, end - start));
        end = start;
    }
    return out;
}

bool BaseUtils::InternetStatus() {
    return networkReachable ? networkReachable() : true;
}

// ---- actions ----

void BaseUtils::ExcuteAction(const std::function<void()>& action) {
    if (action) action();
}

void BaseUtils::ExcuteAction(const std::function<void(const std::string&)>& action,
                             const std::string& msg) {
    if (action) action(msg);
}

Routine BaseUtils::ExcuteActionAfterTime(std::function<void()> action, float time) {
    // The routine holds its own copy of the action, so the caller's may be gone when the wait
    // ends.
    co_await WaitForSeconds(time);
    ExcuteAction(action);
}

Routine BaseUtils::ExcuteActionNextFrame(std::function<void()> action) {
    co_await NextFrame();
    ExcuteAction(action);
}

}  // namespace brindle
