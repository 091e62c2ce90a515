#pragma once
// The pseudo-progress both loading overlays count: nothing really measures a scene load, so
// the number creeps up by 0 to 5 per frame (mostly 0), stops at 99 and shows 100 only when the
// overlay is told the load is over.
#include <array>
#include <string>

namespace brindle {

struct LoadingProgress {
    // Per-frame additions: thirteen 0s, then 1 to 5, drawn uniformly.
    static constexpr std::array<int, 18> randAddStatusAry = {0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 0, 0, 1, 2, 3, 4, 5};
    static constexpr int CAP = 99;  // the count never reaches 100 on its own

    // One frame of counting: `status` grows by the entry at `index` (0–17) when it is at most
    // 98, capped at 99; above 98 it stays as it is (100 once ended).
    static int Step(int status, int index);
    // One frame with a random entry from the shared generator.
    static int Step(int status);
    // "42%": the number followed by the unit.
    static std::string Label(int status, const std::string& unit) {
        return std::to_string(status) + unit;
    }
};

}  // namespace brindle
