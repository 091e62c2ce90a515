// Floats that come from outside (charts, settings, stored values) become whole numbers without
// undefined behaviour: beyond int's range they stop at its ends, NaN is 0.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Math.h"

namespace {

using engine::Mathf::AddClamped;
using engine::Mathf::CeilToInt;
using engine::Mathf::ClampToInt;
using engine::Mathf::FloorToInt;
using engine::Mathf::RoundToInt;
using L = std::numeric_limits<int>;

TEST(Mathf, WholeNumbersStayWithinIntsRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int clamp, floor, ceil, round;
    } cases[] = {
        {2.5, 2, 2, 3, 3},
        {-2.5, -2, -3, -2, -3},
        {1e30, L::max(), L::max(), L::max(), L::max()},
        {-1e30, L::min(), L::min(), L::min(), L::min()},
        {inf, L::max(), L::max(), L::max(), L::max()},
        {-inf, L::min(), L::min(), L::min(), L::min()},
        {std::nan(""), 0, 0, 0, 0},
        {2147483647.5, L::max(), L::max(), L::max(), L::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(ClampToInt(c.v), c.clamp);
        EXPECT_EQ(FloorToInt(c.v), c.floor);
        EXPECT_EQ(CeilToInt(c.v), c.ceil);
        EXPECT_EQ(RoundToInt(c.v), c.round);
    }
    EXPECT_EQ(CeilToInt(3.4e38f), L::max());  // a float argument, as callers pass them
    EXPECT_EQ(AddClamped(L::max(), 7), L::max());
    EXPECT_EQ(AddClamped(L::min(), -7), L::min());
    EXPECT_EQ(AddClamped(40, 2), 42);
}

}  // namespace
