#include "engine/core/Random.h"

namespace engine {

Random& Random::Shared() {
    static Random r(std::random_device{}());
    return r;
}

int Random::NextInt(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::NextFloat(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Uniform on the closed range: draw 24 bits and scale so both ends are reachable.
    uint64_t bits = gen_() >> 40;  // 24 random bits
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
