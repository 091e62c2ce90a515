#pragma once
// Seedable random numbers for the game (tile lanes, shuffles, ad percentages).
// One process-wide generator (seed it in tests), plus instances for local streams.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}

    // Process-wide generator.
    static Random& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        return Shared().NextInt(minInclusive, maxExclusive);
    }
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive) {
        return Shared().NextFloat(minInclusive, maxInclusive);
    }
    // Float in [0, 1].
    static float value() { return Shared().NextFloat(0.0f, 1.0f); }

    void Seed(uint64_t seed) { gen_.seed(seed); }
    int NextInt(int minInclusive, int maxExclusive);
    float NextFloat(float minInclusive, float maxInclusive);
    std::mt19937_64& Generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
