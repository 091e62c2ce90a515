/*
 * Checks number and date text against tables of expected strings, along with the conversion
 * between Unix seconds and calendar fields. Culture keeps its separators in static state: Set and
 * SetDateSeparators choose them by hand, while Reset makes it take them from the environment
 * again. Tests that expect fixed text choose separators first, and TearDown resets them so that no
 * choice leaks into the next test.
 */
#include "engine/services/Culture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

class CultureTest : public ::testing::Test {
protected:
    void TearDown() override { Culture::Reset(); }
    void UseVietnamese() {
        Culture::Set(".", ",");
        Culture::SetDateSeparators("/", ":");
    }
};

TEST_F(CultureTest, SeparatorsByLocaleName) {
    struct Case {
        const char* locale;
        const char* group;
        const char* decimal;
        const char* date;
    };
    const Case cases[] = {
        {"vi_VN.UTF-8", ".", ",", "/"}, {"vi", ".", ",", "/"},
        {"de_DE.UTF-8", ".", ",", "."}, {"de_AT@euro", ".", ",", "."},
        {"en_US.UTF-8", ",", ".", "/"}, {"en_GB", ",", ".", "/"},
        {"C", ",", ".", "/"},           {"POSIX", ",", ".", "/"},
        {"C.UTF-8", ",", ".", "/"},     {"", ",", ".", "/"},
        {"es_ES", ".", ",", "/"},       {"es_MX", ",", ".", "/"},
        {"fr_FR", "\u202F", ",", "/"},  {"ru_RU.UTF-8", "\u00A0", ",", "."},
        {"xx_YY", ",", ".", "/"},
    };
    for (const auto& c : cases) {
        // A name is matched past its encoding and modifier: de_DE.UTF-8 and de_AT@euro give the
        // same separators. The region can matter, as es_ES groups with a dot and es_MX with a
        // comma, and the unknown xx_YY gets the same set as C.
        CultureFormat f = Culture::ForLocale(c.locale);
        EXPECT_EQ(f.group, c.group) << c.locale;
        EXPECT_EQ(f.decimal, c.decimal) << c.locale;
        EXPECT_EQ(f.date, c.date) << c.locale;
        EXPECT_EQ(f.time, ":") << c.locale;
    }
}

TEST_F(CultureTest, EnvironmentOrderIsLcAllThenLcNumericThenLang) {
    // The values are copied into strings because a pointer from getenv may stop being valid once
    // setenv or unsetenv is called.
    std::string saved[3];
    const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(names[i])) saved[i] = v;

    setenv("LC_ALL", "", 1);  // empty counts as unset
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    Culture::Reset();
    EXPECT_EQ(Culture::GroupSeparator(), ".");
    setenv("LC_ALL", "en_US.UTF-8", 1);
    Culture::Reset();
    EXPECT_EQ(Culture::GroupSeparator(), ",");
    unsetenv("LC_ALL");
    unsetenv("LC_NUMERIC");
    setenv("LANG", "vi_VN.UTF-8", 1);
    Culture::Reset();
    EXPECT_EQ(Culture::GroupThousands(1234567), "1.234.567");

    // The environment belongs to the whole process, so it is put back here, before the Reset in
    // TearDown reads it again.
    for (int i = 0; i < 3; ++i) {
        if (saved[i].empty())
            unsetenv(names[i]);
        else
            setenv(names[i], saved[i].c_str(), 1);
    }
}

TEST_F(CultureTest, GroupThousands) {
    UseVietnamese();
    struct Case {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {-1000, "-1.000"},
        {123456, "123.456"},
        {1234567, "1.234.567"},
        {-999999, "-999.999"},
        {INT64_MAX, "9.223.372.036.854.775.807"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    // INT64_MIN has no positive counterpart in int64_t, so simply negating it before grouping
    // would overflow. The sign must not count as a digit, or -999999 would become "-.999.999".
    for (const auto& c : cases) EXPECT_EQ(Culture::GroupThousands(c.value), c.text) << c.value;
    Culture::Set(",", ".");
    EXPECT_EQ(Culture::GroupThousands(1234567), "1,234,567");
}

TEST_F(CultureTest, FormatDecimalRoundsHalfAwayFromZero) {
    UseVietnamese();
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1234.5, 0, "1.235"},     {2.5, 0, "3"},  // fmt alone would say "2"
        {-2.5, 0, "-3"},          {0.4, 0, "0"},
        {-0.4, 0, "0"},                                // no "-0"
        {0.125, 2, "0,13"},       {1.005, 2, "1,00"},  // the double is 1.00499999999999989...
        {9999.96, 1, "10.000,0"}, {1234567.891, 2, "1.234.567,89"},
        {999.5, 0, "1.000"},      {1e20, 0, "100.000.000.000.000.000.000"},
    };
    // Rounding comes before grouping: 999.5 becomes 1000 and then gains its dot, and 9999.96 at
    // one digit carries to 10.000,0. 0.125 is exact in binary, a true tie that goes up to 0,13,
    // while 1.005 is stored just under the tie and goes down.
    for (const auto& c : cases)
        EXPECT_EQ(Culture::FormatDecimal(c.value, c.digits), c.text) << c.value << " " << c.digits;
    EXPECT_EQ(Culture::FormatDecimal(NAN, 0), "NaN");
    EXPECT_EQ(Culture::FormatDecimal(-INFINITY, 0), "-∞");
}

TEST_F(CultureTest, DatePatterns) {
    UseVietnamese();
    CivilTime t{2024, 3, 7, 9, 5, 4};
    struct Case {
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {"yyyy/MM/dd", "2024/03/07"},       {"yyyy年MM月dd日", "2024年03月07日"},
        {"MM月dd日", "03月07日"},           {"M月d日", "3月7日"},
        {"MM月dd日HH:mm", "03月07日09:05"}, {"M月d日H:mm", "3月7日9:05"},
        {"HH:mm:ss", "09:05:04"},           {"'at' H'h'", "at 9h"},
    };
    for (const auto& c : cases) EXPECT_EQ(Culture::FormatDate(t, c.pattern), c.text) << c.pattern;

    // The slash in a pattern stands for the current date separator, so the same pattern now gives
    // dots.
    Culture::SetDateSeparators(".", ":");
    EXPECT_EQ(Culture::FormatDate(t, "yyyy/MM/dd"), "2024.03.07");
    // The earliest date, what an unreadable date text becomes.
    EXPECT_EQ(Culture::FormatDate(CivilTime{}, "yyyy/MM/dd HH:mm"), "0001.01.01 00:00");
}

TEST_F(CultureTest, UnixSecondsAndCalendarAgree) {
    struct Case {
        int64_t seconds;
        CivilTime civil;
    };
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0}},          {-1, {1969, 12, 31, 23, 59, 59}},
        {951782400, {2000, 2, 29, 0, 0, 0}}, {1735129800, {2024, 12, 25, 12, 30, 0}},
        {-62135596800, {1, 1, 1, 0, 0, 0}},  {4102444799, {2099, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        // Second -1 is the last second of 1969, so days must be found by rounding down, not toward
        // zero: -1 / 86400 is 0 in C++ and would give 1 January 1970.
        EXPECT_EQ(Culture::ToCivil(c.seconds), c.civil) << c.seconds;
        EXPECT_EQ(Culture::ToUnixSeconds(c.civil), c.seconds) << c.seconds;
    }
    UseVietnamese();
    // Midnight UTC is the sharp case: read in a zone behind UTC it would print 28/2/2000.
    EXPECT_EQ(Culture::FormatDate(static_cast<std::time_t>(951782400), "d/M/yyyy"), "29/2/2000");
}

}  // namespace
}  // namespace engine
