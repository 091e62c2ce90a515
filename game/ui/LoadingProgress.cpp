/*
 * Advances the loading count by one table entry per call, holding it at 99.
 */
#include "game/ui/LoadingProgress.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace brindle {

int LoadingProgress::Step(int status, int index) {
    if (status > 98) return status;
    index = std::clamp(index, 0, static_cast<int>(randAddStatusAry.size()) - 1);
    // From 97, index 17 adds 5, and the sum 102 is cut to 99.
    return std::min(status + randAddStatusAry[static_cast<size_t>(index)], CAP);
}

int LoadingProgress::Step(int status) {
    if (status > 98) return status;
    return Step(status, engine::Random::Range(0, static_cast<int>(randAddStatusAry.size())));
}

}  // namespace brindle
