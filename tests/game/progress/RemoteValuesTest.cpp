// Parse rules of remote configuration values, per field kind.
#include <gtest/gtest.h>

#include <optional>

#include "game/progress/RemoteValues.h"

namespace brindle::test {
namespace {

using namespace RemoteValues;

// The whole text must be one integer. Spaces around it and a leading plus are accepted, but a
// space after the sign, a fraction, an exponent or trailing letters are not. 99999999999 is above
// the int maximum of 2147483647 and gives no value instead of a clamped one.
TEST(RemoteValuesTest, WholeNumbers) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"40", 40},
        {"-3", -3},
        {"+7", 7},
        {" 12 ", 12},
        {"0", 0},
        {"2.5", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"99999999999", std::nullopt},
        {"- 1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseInt(text), expected) << text;
}

// Unlike whole numbers, decimals may use an exponent, so "1e-1" is 0.1. A result too large for a
// float, such as "1e99", gives no value, and so do "nan", "inf", hex, a comma and an "f" suffix.
TEST(RemoteValuesTest, DecimalNumbers) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"2.5", 2.5f},
        {"8", 8.0f},
        {"-2.9", -2.9f},
        {" 0.175 ", 0.175f},
        {".5", 0.5f},
        {"1e-1", 0.1f},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1,6", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e99", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1.6f", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto v = ParseFloat(text);
        // Stops the test on a mismatch, so that both optionals hold a value when they are
        // dereferenced below. The values are compared apart from the optionals because
        // EXPECT_FLOAT_EQ allows for rounding.
        ASSERT_EQ(v.has_value(), expected.has_value()) << text;
        if (v) {
            EXPECT_FLOAT_EQ(*v, *expected) << text;
        }
    }
}

// Short forms double each digit, so the 8 in "#f80" becomes hex 88, which is 136. Without alpha
// digits the alpha is 255. Hex needs the leading #, and colour names ignore case but must match in
// full.
TEST(RemoteValuesTest, HtmlColours) {
    struct Case {
        const char* text;
        bool ok;
        int r, g, b, a;
    } cases[] = {
        {"#FF0000", true, 255, 0, 0, 255}, {"#ff000080", true, 255, 0, 0, 128},
        {"#f80", true, 255, 136, 0, 255},  {"#f808", true, 255, 136, 0, 136},
        {"red", true, 255, 0, 0, 255},     {"White", true, 255, 255, 255, 255},
        {"#12345", false, 0, 0, 0, 0},     {"FF0000", false, 0, 0, 0, 0},
        {"#GG0000", false, 0, 0, 0, 0},    {"", false, 0, 0, 0, 0},
        {"#", false, 0, 0, 0, 0},          {"reddish", false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto color = ParseColor(c.text);
        ASSERT_EQ(color.has_value(), c.ok);
        // A refused text has no channels to compare. The zeros in those rows are only filler.
        if (!color) continue;
        EXPECT_EQ(color->R8(), c.r);
        EXPECT_EQ(color->G8(), c.g);
        EXPECT_EQ(color->B8(), c.b);
        EXPECT_EQ(color->A8(), c.a);
    }
}

}  // namespace
}  // namespace brindle::test
