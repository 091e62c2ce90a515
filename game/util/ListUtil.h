#pragma once
// ListUtil: shuffling and picking from lists, with the game's shared generator or a given one
// (tests pass a seeded engine::Random to get the same order every run).
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace brindle {

class ListUtil {
public:
    // Seeded from the platform once, at first use.
    static engine::Random& random_() {
        static engine::Random r(std::random_device{}());
        return r;
    }

    // Fisher–Yates from the end: for n = count down to 2, swap element n − 1 with one drawn
    // from [0, n). A list of 0 or 1 elements draws nothing.
    template <typename T>
    static void Shuffle(std::vector<T>& list, engine::Random* designatedRandom = nullptr) {
        engine::Random& rng = designatedRandom ? *designatedRandom : random_();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = rng.NextInt(0, n);
            --n;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }

    // An element at a uniform random index; for an empty list a default value (logged).
    template <typename T>
    static T RandomElementAt(const std::vector<T>& items,
                             engine::Random* designatedRandom = nullptr) {
        if (items.empty()) {
            engine::Log::Error("ListUtil.RandomElementAt: the list is empty");
            return T{};
        }
        engine::Random& rng = designatedRandom ? *designatedRandom : random_();
        return items[static_cast<size_t>(rng.NextInt(0, static_cast<int>(items.size())))];
    }

    template <typename T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return !list || list->empty();
    }
};

}  // namespace brindle
