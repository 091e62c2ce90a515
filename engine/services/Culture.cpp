/*
 * Turns numbers and dates into text with separators picked by locale. One process-wide
 * CultureFormat behind a mutex is filled from the environment when first needed, changed by the
 * setters and emptied by Reset. The formatters work on copies obtained through Current(), so the
 * lock is not held while text is built. Timestamps pass through ToCivil to a CivilTime, which the
 * pattern loop in FormatDate then writes out; the calendar arithmetic itself uses no shared state.
 */
#include "engine/services/Culture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace engine {
namespace {

constexpr const char* NBSP = "\u00A0";         // no-break space
constexpr const char* NARROW_NBSP = "\u202F";  // narrow no-break space (French)

// An empty `current` means the environment has to be read, which is the case at startup and again
// after Reset().
struct CultureState {
    std::mutex mutex;
    std::optional<CultureFormat> current;
};

// Allocated once and not deleted, so code running during static destruction can still format text.
CultureState& State() {
    static CultureState* s = new CultureState();
    return *s;
}

std::string EnvLocale(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;  // an empty variable counts as unset
    }
    return "C";
}

// The two categories may name different locales: LC_NUMERIC=de_DE with LC_TIME=en_US, and LC_ALL
// unset, gives 1.234,5 beside dates with "/".
CultureFormat FromEnvironment() {
    CultureFormat numbers = Culture::ForLocale(EnvLocale("LC_NUMERIC"));
    CultureFormat dates = Culture::ForLocale(EnvLocale("LC_TIME"));
    numbers.date = dates.date;
    numbers.time = dates.time;
    return numbers;
}

// Returns a copy made under the lock, so a concurrent Set() cannot change the strings while a
// caller uses them. The mutex is not recursive: code already holding it must not call this.
CultureFormat Current() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = FromEnvironment();
    return *s.current;
}

bool In(std::string_view lang, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), lang) != list.end();
}

// Inserts `sep` between groups of three digits of a string of digits.
std::string GroupDigits(std::string_view digits, std::string_view sep) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * sep.size());
    // Length of the leading group. "1234567" has 7 digits, so first is 1 and separators go before
    // indexes 1 and 4; with 6 digits the remainder 0 becomes 3, which keeps a separator off the
    // front.
    size_t first = digits.size() % 3;
    if (first == 0) first = 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        // The i >= first test is needed because the subtraction is unsigned: with first = 3 and i
        // = 2 it wraps to the largest size_t, which is divisible by 3.
        if (i != 0 && (i - first) % 3 == 0 && i >= first) out.append(sep);
        out += digits[i];
    }
    return out;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // falls at the year's end.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, where plain division would give 0.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0, 1 April gives 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 = 719468,
    // so the result is 0.
    return era * 146097 + doe - 719468;
}

// `width` is a minimum filled with zeros: 5 at width 2 gives "05", while 2024 at width 2 stays
// whole.
void AppendNumber(std::string& out, int value, int width) {
    out += fmt::format("{:0{}d}", value, width);
}

}  // namespace

CultureFormat Culture::ForLocale(std::string_view localeName) {
    std::string_view lang = localeName.substr(0, localeName.find_first_of("_.@-"));
    std::string_view region;
    size_t underscore = localeName.find('_');
    if (underscore != std::string_view::npos) {
        region = localeName.substr(underscore + 1);
        region = region.substr(0, region.find_first_of(".@"));
    }
    std::string lower(lang);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    // Picked as plain pointers and built once at the end (assigning std::strings here trips a
    // false -Wrestrict warning in g++ 12).
    const char* group = ",";  // en, and C / POSIX
    const char* decimal = ".";
    const char* date = "/";
    // Spanish for Mexico and the US is kept out of this branch, so es_MX writes 1,234.5 while
    // es_ES writes 1.234,5.
    if (In(lower, {"vi", "de", "id", "es", "it", "pt", "nl", "da", "tr", "el", "ro", "hr", "sl",
                   "sr", "is"}) &&
        !(lower == "es" && In(region, {"MX", "US"}))) {
        group = ".";
        decimal = ",";
    } else if (lower == "fr") {
        group = NARROW_NBSP;
        decimal = ",";
    } else if (In(lower, {"ru", "pl", "cs", "sk", "sv", "fi", "nb", "nn", "no", "uk", "bg", "hu",
                          "lt", "lv", "et"})) {
        group = NBSP;
        decimal = ",";
    }
    // Chosen independently of the number separators: sv groups digits with a no-break space but
    // dates with "-", and languages in neither list, such as vi and fr, keep "/".
    if (In(lower, {"de", "ru", "pl", "cs", "sk", "fi", "nb", "nn", "no", "tr", "uk",
                   "ro", "hr", "sl", "sr", "bg", "et", "lv", "hu", "da", "is"}))
        date = ".";
    else if (In(lower, {"nl", "sv", "lt"}))
        date = "-";
    return CultureFormat{group, decimal, date, ":"};
}

std::string Culture::GroupSeparator() {
    return Current().group;
}
std::string Culture::DecimalSeparator() {
    return Current().decimal;
}
std::string Culture::DateSeparator() {
    return Current().date;
}
std::string Culture::TimeSeparator() {
    return Current().time;
}

// Loads the environment's format first, so the date and time separators keep their locale values
// and `current` holds a value before it is dereferenced.
void Culture::Set(std::string_view group, std::string_view decimal) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = FromEnvironment();
    s.current->group = group;
    s.current->decimal = decimal;
}

// The counterpart of Set(): the number separators stay as they were.
void Culture::SetDateSeparators(std::string_view date, std::string_view time) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.current) s.current = FromEnvironment();
    s.current->date = date;
    s.current->time = time;
}

// The next use reads the environment again, so variables changed in the meantime take effect.
void Culture::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.current.reset();
}

std::string Culture::GroupThousands(int64_t value) {
    // The magnitude as unsigned: negating INT64_MIN in signed arithmetic would overflow.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The sign is added after grouping because GroupDigits counts every character: "-123456" would
    // come out as "-,123,456".
    std::string grouped = GroupDigits(fmt::format("{}", magnitude), GroupSeparator());
    return value < 0 ? "-" + grouped : grouped;
}

// Rounds on decimal text rather than on the double: print extra decimals, cut after `digits`,
// carry by hand if needed, then add the separators.
std::string Culture::FormatDecimal(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
    // Besides limiting precision, this keeps the index of the first dropped digit inside the text
    // built below.
    digits = std::clamp(digits, 0, 15);
    bool negative = std::signbit(value);

    // Enough extra decimals that the exact binary value decides the rounding, then round the
    // decimal text half away from zero (fmt alone would round half to even: 2.5 → "2").
    std::string text = fmt::format("{:.{}f}", std::fabs(value), digits + 30);
    size_t point = text.find('.');
    std::string intPart = text.substr(0, point);
    std::string frac = text.substr(point + 1, static_cast<size_t>(digits));
    bool roundUp = text[point + 1 + static_cast<size_t>(digits)] >= '5';
    if (roundUp) {
        // Joined so that a carry can cross the decimal point: 9.999 with 2 digits gives "999",
        // which turns to "000" and then "1000", split again into "10" and "00".
        std::string all = intPart + frac;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
        if (i < 0)
            all.insert(all.begin(), '1');
        else
            ++all[static_cast<size_t>(i)];
        // Split by counting from the right, since the carry may have made the integer part one
        // digit longer.
        intPart = all.substr(0, all.size() - static_cast<size_t>(digits));
        frac = all.substr(all.size() - static_cast<size_t>(digits));
    }

    // One copy for both separators, so they belong together even if Set() runs on another thread.
    CultureFormat f = Current();
    std::string out = GroupDigits(intPart, f.group);
    if (digits > 0) out += f.decimal + frac;
    // Tested on the rounded digits, so -0.004 with 2 digits loses its minus sign. With no decimals
    // `frac` is empty and counts as zero.
    bool zero = std::all_of(intPart.begin(), intPart.end(), [](char c) { return c == '0'; }) &&
                std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
    return negative && !zero ? "-" + out : out;
}

CivilTime Culture::ToCivil(int64_t unixSeconds) {
    int64_t days = unixSeconds / 86400;
    int64_t rem = unixSeconds % 86400;
    // Division truncates toward zero, so times before 1970 need a step back: -1 becomes day -1
    // with 86399 seconds, 1969-12-31 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    // Inverse of DaysFromCivil.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing, so the last day of an era, 146096, gives 145999 /
    // 365 = 399 and not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March: 0 is March, 10 January and 11 February. Day 306 gives 10, which
    // becomes 1 January.
    int64_t mp = (5 * doy + 2) / 153;
    int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int64_t y = yoe + era * 400 + (m <= 2);
    CivilTime t;
    t.year = static_cast<int>(y);
    t.month = m;
    t.day = d;
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

// Does not check ranges: hour 24 simply yields midnight of the next day.
int64_t Culture::ToUnixSeconds(const CivilTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

std::string Culture::FormatDate(const CivilTime& t, std::string_view pattern) {
    CultureFormat f = Current();
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {  // quoted literal text
            size_t end = pattern.find('\'', i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // A backslash copies the next character literally; one at the very end falls through and
        // is copied itself.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        bool two = run >= 2;
        switch (c) {
            case 'y':
                // Three or more letters write the full year with at least four digits, 987 as
                // "0987". Shorter runs write the last two digits, and the double remainder keeps
                // them non-negative: year -5 gives 95.
                if (run >= 3)
                    AppendNumber(out, t.year, static_cast<int>(std::max<size_t>(run, 4)));
                else
                    AppendNumber(out, ((t.year % 100) + 100) % 100, run == 2 ? 2 : 1);
                break;
            case 'M':
                AppendNumber(out, t.month, two ? 2 : 1);
                break;
            case 'd':
                AppendNumber(out, t.day, two ? 2 : 1);
                break;
            case 'H':
                AppendNumber(out, t.hour, two ? 2 : 1);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, two ? 2 : 1);
                break;
            case 'm':
                AppendNumber(out, t.minute, two ? 2 : 1);
                break;
            case 's':
                AppendNumber(out, t.second, two ? 2 : 1);
                break;
            case '/':
                for (size_t k = 0; k < run; ++k) out += f.date;
                break;
            case ':':
                for (size_t k = 0; k < run; ++k) out += f.time;
                break;
            default:
                // UTF-8 text survives this bytewise loop because bytes of multi-byte characters
                // never equal an ASCII pattern letter.
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

std::string Culture::FormatDate(std::time_t t, std::string_view pattern) {
    return FormatDate(ToCivil(static_cast<int64_t>(t)), pattern);
}

std::string Culture::FormatLocalDate(std::time_t t, std::string_view pattern) {
    struct tm local {};
    // A time that cannot be converted to local time is written in UTC instead.
    if (!localtime_r(&t, &local)) return FormatDate(t, pattern);
    // tm counts years from 1900 and months from 0, and its seconds can reach 60 on a leap second,
    // which CivilTime's range excludes.
    CivilTime c{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
    return FormatDate(c, pattern);
}

}  // namespace engine
