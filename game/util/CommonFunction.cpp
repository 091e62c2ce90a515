/*
 * Turns durations into texts and adds a case-blind list search, number grouping and an animator
 * check. Both worded duration texts come from Units and differ only in their ending; getTimeHHMM
 * lays out the same Split result with colons.
 */
#include "game/util/CommonFunction.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/services/Culture.h"

namespace brindle {

// Each part is what remains after the larger ones. For 90061: 1 day; 25 - 24 = 1 hour; (90061 -
// 3600) / 60 - 1440 = 1 minute; 3661 - 60 - 3600 = 1 second.
CommonFunction::Duration CommonFunction::Split(int time) {
    Duration d;
    d.days = time / 86400;
    d.hours = time / 3600 - 24 * d.days;
    d.minutes = (time - 3600 * d.hours) / 60 - 1440 * d.days;
    d.seconds = (time % 86400) - 60 * d.minutes - 3600 * d.hours;
    return d;
}

namespace {
std::string Units(int time, const char* last) {
    CommonFunction::Duration d = CommonFunction::Split(time);
    std::string out;
    if (time >= 86400) out += std::to_string(d.days) + "d ";
    // Zero hours and minutes are left out but seconds always appear, so 86405 reads "1d 5sec" and
    // 0 reads "0sec".
    if (d.hours > 0) out += std::to_string(d.hours) + "h ";
    if (d.minutes > 0) out += std::to_string(d.minutes) + "m ";
    out += std::to_string(d.seconds) + last;
    return out;
}
std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    if (v <= 9) s.insert(s.begin(), '0');
    return s;
}
std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // UTF-8 bytes can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

std::string CommonFunction::getTimeFromSecond(int time) {
    return Units(time, "sec");
}

std::string CommonFunction::getTimeMessageAgo(int time) {
    return Units(time, "sec ago");
}

std::string CommonFunction::getTimeHHMM(int time) {
    Duration d = Split(time);
    std::string out;
    bool withDays = time >= 86400;
    if (withDays) out += std::to_string(d.days) + ":";
    // Once days are shown the hours must be too, or one day and five seconds reads as an hour.
    if (withDays)
        out += TwoDigits(d.hours) + ":";
    else if (d.hours > 0)
        out += std::to_string(d.hours) + ":";
    out += TwoDigits(d.minutes) + ":" + TwoDigits(d.seconds);
    return out;
}

bool CommonFunction::checkArrayContainString(const std::vector<std::string>& strs,
                                             std::string_view str) {
    std::string want = Lower(str);
    return std::any_of(strs.begin(), strs.end(),
                       [&](const std::string& s) { return Lower(s) == want; });
}

std::string CommonFunction::getNumberDot(double number) {
    if (!std::isfinite(number)) return "0";
    return engine::Culture::FormatDecimal(number, 0);
}

// A null animator counts as having no parameters.
bool CommonFunction::HasParameter(std::string_view paramName, const engine::Animator* animator) {
    return animator && animator->HasParameter(paramName);
}

}  // namespace brindle
