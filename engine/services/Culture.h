#pragma once
// Number and date texts in the device's culture.
//
// The separators come from the locale environment, read once: numbers from LC_ALL, else
// LC_NUMERIC, else LANG; dates from LC_ALL, else LC_TIME, else LANG. vi_VN writes 1.234.567,5
// and 25/12/2024 10:30; en writes 1,234,567.5; de writes 1.234.567,5 and 25.12.2024; C and POSIX
// behave like en. Tests pin the separators with Set()/SetDateSeparators() and undo with Reset().
//
// We group digits ourselves: fmt's "{:L}" uses the C locale and does not group at all.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and wall-clock time, proleptic Gregorian, no time zone.
struct CivilTime {
    int year = 1;    // 1 = year 1 AD
    int month = 1;   // 1-12
    int day = 1;     // 1-31
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    int second = 0;  // 0-59
    bool operator==(const CivilTime&) const = default;
};

struct CultureFormat {
    std::string group;    // thousands separator
    std::string decimal;  // decimal separator
    std::string date;     // what "/" in a date pattern becomes
    std::string time;     // what ":" in a date pattern becomes
};

class Culture {
public:
    // The separators a locale name ("vi_VN.UTF-8", "de", "C") uses; unknown languages get en's.
    static CultureFormat ForLocale(std::string_view localeName);

    static std::string GroupSeparator();
    static std::string DecimalSeparator();
    static std::string DateSeparator();
    static std::string TimeSeparator();
    static void Set(std::string_view group, std::string_view decimal);  // tests
    static void SetDateSeparators(std::string_view date, std::string_view time);
    static void Reset();  // back to the environment's locale

    // Digits grouped in threes: 1234567 → "1.234.567" in vi, "1,234,567" in en; "-1.234".
    static std::string GroupThousands(int64_t value);
    // `digits` decimals (0-15), halves rounded away from zero, integer part grouped:
    // (1234.5, 0) → "1.235" in vi; (-0.125, 2) → "-0,13"; a result of zero has no minus sign.
    static std::string FormatDecimal(double value, int digits);

    // Date texts. Pattern letters: yyyy (4-digit year), yy, MM / M (month with / without a
    // leading zero), dd / d, HH / H (24-hour), hh / h (12-hour), mm / m, ss / s; "/" and ":"
    // become the culture's date and time separators; text in single quotes and any other
    // character (年, 月, 日 ...) are copied as they are.
    static std::string FormatDate(const CivilTime& t, std::string_view pattern);
    static std::string FormatDate(std::time_t t, std::string_view pattern);       // in UTC
    static std::string FormatLocalDate(std::time_t t, std::string_view pattern);  // local zone

    static CivilTime ToCivil(int64_t unixSeconds);  // UTC
    static int64_t ToUnixSeconds(const CivilTime& t);
};

}  // namespace engine
