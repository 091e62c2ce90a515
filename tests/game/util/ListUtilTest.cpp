/*
 * Checks the list helpers with generators of a fixed seed. Where the number of draws matters, a
 * twin generator with the same seed is kept beside the first, so the expected result can be
 * replayed without writing down any random values.
 */
#include "game/util/ListUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using brindle::ListUtil;

TEST(ListUtilTest, ShortListsStayAsTheyAreAndDrawNothing) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        // Equal seeds give equal sequences. If Shuffle had drawn even once, the two generators
        // would be out of step at the comparison below.
        engine::Random rng(99), twin(99);
        auto before = list;
        ListUtil::Shuffle(list, &rng);
        EXPECT_EQ(list, before);
        EXPECT_EQ(rng.NextInt(0, 1000000), twin.NextInt(0, 1000000)) << "no number drawn";
    }
}

TEST(ListUtilTest, ShuffleSwapsFromTheEndWithOneDrawPerStep) {
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    engine::Random rng(5), twin(5);
    ListUtil::Shuffle(list, &rng);

    // The same steps by hand: for n from the end, swap n − 1 with a draw from [0, n).
    std::vector<int> expected(10);
    std::iota(expected.begin(), expected.end(), 0);
    // For ten elements this makes nine draws: n = 10 swaps slot 9 with one of 0 to 9, and n = 2
    // swaps slot 1 with slot 0 or 1.
    for (int n = 10; n > 1; --n) std::swap(expected[twin.NextInt(0, n)], expected[n - 1]);
    EXPECT_EQ(list, expected);

    auto sorted = list;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(10);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all) << "a permutation";
}

TEST(ListUtilTest, RandomElementsAndEmptyLists) {
    engine::Random rng(3);
    std::vector<std::string> one{"tutorial"};
    EXPECT_EQ(ListUtil::RandomElementAt(one, &rng), "tutorial");
    std::vector<int> some{1, 2, 3};
    for (int i = 0; i < 20; ++i) {
        int v = ListUtil::RandomElementAt(some, &rng);
        EXPECT_TRUE(v >= 1 && v <= 3);
    }
    engine::LogCapture log;
    // An empty list gives the type's default value, 0 for int, and logs an error.
    EXPECT_EQ(ListUtil::RandomElementAt(std::vector<int>{}, &rng), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "empty"));

    std::vector<int> empty;
    EXPECT_TRUE(ListUtil::IsNullOrEmpty<int>(nullptr));
    EXPECT_TRUE(ListUtil::IsNullOrEmpty(&empty));
    EXPECT_FALSE(ListUtil::IsNullOrEmpty(&some));
}
