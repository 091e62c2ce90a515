#pragma once
// CommonFunction: duration texts, a case-blind search in a list, whole numbers grouped in the
// device's culture, and an animator parameter check.
//
//   getTimeFromSecond(3725)  → "1h 2m 5sec"      getTimeHHMM(3725) → "1:02:05"
//   getTimeMessageAgo(65)    → "1m 5sec ago"     getNumberDot(1234.5) → "1.235" (vi)
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
}

namespace brindle {

class CommonFunction {
public:
    // Days, hours, minutes and seconds of a duration in seconds (≥ 0).
    struct Duration {
        int days = 0, hours = 0, minutes = 0, seconds = 0;
    };
    static Duration Split(int time);

    static std::string getTimeFromSecond(int time);
    static std::string getTimeMessageAgo(int time);
    // [h:]mm:ss, "1:02:05"; with days d:hh:mm:ss, "1:00:00:05" (never "1:00:05", which would
    // read as an hour).
    static std::string getTimeHHMM(int time);
    static bool checkArrayContainString(const std::vector<std::string>& strs, std::string_view str);
    // Rounded to the nearest whole number (halves away from zero), digits grouped in threes.
    static std::string getNumberDot(double number);
    static bool HasParameter(std::string_view paramName, const engine::Animator* animator);
};

}  // namespace brindle
