/*
 * Checks how CommonFunction turns durations and numbers into text, and its search of a string
 * list. The functions are static and need no harness; the one outside influence is the global
 * Culture, which the number test changes and then resets.
 */
#include "game/util/CommonFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/services/Culture.h"
#include "game/util/StringUtilsText.h"

using brindle::CommonFunction;

TEST(CommonFunctionTest, DurationsInUnits) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Units that are zero are left out, except seconds, which are always written: 3600 gives "1h
    // 0sec" and 86460 gives "1d 1m 0sec".
    const std::vector<Case> cases = {
        {0, "0sec"},
        {5, "5sec"},
        {60, "1m 0sec"},
        {65, "1m 5sec"},
        {3600, "1h 0sec"},
        {3725, "1h 2m 5sec"},
        {86400, "1d 0sec"},
        {86460, "1d 1m 0sec"},
        {86400 + 3600 + 60 + 1, "1d 1h 1m 1sec"},
        {3 * 86400 + 23 * 3600 + 59 * 60 + 59, "3d 23h 59m 59sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonFunction::getTimeFromSecond(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(CommonFunction::getTimeMessageAgo(c.seconds), std::string(c.text) + " ago");
    }
}

TEST(CommonFunctionTest, DurationsAsAClock) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes and seconds always show, with two digits. Hours and days appear when needed, and the
    // leading one is not padded: 3725 gives "1:02:05". Once there are days the hours stay, even at
    // zero, so 86405 gives "1:00:00:05".
    const std::vector<Case> cases = {
        {0, "00:00"},        {5, "00:05"},          {65, "01:05"},
        {600, "10:00"},      {3599, "59:59"},       {3725, "1:02:05"},
        {36000, "10:00:00"}, {86405, "1:00:00:05"}, {90061, "1:01:01:01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonFunction::getTimeHHMM(c.seconds), c.text) << c.seconds;
}

TEST(CommonFunctionTest, NumbersRoundedAndGroupedInTheDeviceCulture) {
    struct Case {
        double number;
        const char* vi;
        const char* en;
    };
    // Halves round away from zero, so 1234.5 becomes 1235 and -1234.5 becomes -1235. A result of
    // zero carries no minus sign, and NaN or infinity also gives "0".
    const std::vector<Case> cases = {
        {0, "0", "0"},
        {999.4, "999", "999"},
        {1234.5, "1.235", "1,235"},
        {-1234.5, "-1.235", "-1,235"},
        {12500, "12.500", "12,500"},
        {1e9, "1.000.000.000", "1,000,000,000"},
        {-0.4, "0", "0"},
        {std::nan(""), "0", "0"},
        {std::numeric_limits<double>::infinity(), "0", "0"},
    };
    for (const auto& c : cases) {
        // The culture is switched between calls in the same row, so the separator has to be read
        // at each call and not remembered. StringUtilsText must agree with CommonFunction.
        engine::Culture::Set(".", ",");
        EXPECT_EQ(CommonFunction::getNumberDot(c.number), c.vi) << c.number;
        EXPECT_EQ(brindle::StringUtilsText::getNumberDot(c.number), c.vi);
        engine::Culture::Set(",", ".");
        EXPECT_EQ(CommonFunction::getNumberDot(c.number), c.en) << c.number;
    }
    engine::Culture::Reset();
}

TEST(CommonFunctionTest, ListSearchIgnoresCase) {
    std::vector<std::string> list{"Abc", "Đi"};
    EXPECT_TRUE(CommonFunction::checkArrayContainString(list, "aBC"));
    // The whole entry must match: "ab" is merely the start of "Abc".
    EXPECT_FALSE(CommonFunction::checkArrayContainString(list, "ab"));
    EXPECT_FALSE(CommonFunction::checkArrayContainString({}, "abc"));
}
