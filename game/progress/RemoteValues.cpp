/*
 * Turns text into an int, a float or a colour, or into nullopt when some part of the text does not
 * fit. Each parser trims first and then insists on using up all that remains, so a trailing unit
 * or stray letter rejects the value rather than being cut off. The functions keep no state between
 * calls, and choosing a fallback is left to the caller.
 */
#include "game/progress/RemoteValues.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace brindle::RemoteValues {
namespace {

// Narrows the view without copying, so the result still points into the caller's text and is valid
// only as long as that is. Text made of spaces alone ends up empty. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    engine::Color color;
};

// The colour names an HTML colour string may use.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160 / 255.0f, 1}},
    {"lightblue", {173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1}},
    {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1}},
    {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165 / 255.0f, 0, 1}},
    {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},
    {"maroon", {128 / 255.0f, 0, 0, 1}},
    {"green", {0, 128 / 255.0f, 0, 1}},
    {"olive", {128 / 255.0f, 128 / 255.0f, 0, 1}},
    {"navy", {0, 0, 128 / 255.0f, 1}},
    {"teal", {0, 128 / 255.0f, 128 / 255.0f, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
}};

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts a minus sign but no plus, so one plus is removed here; "++5" still
    // fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code catches overflow and text that starts with no number; the end pointer catches
    // leftovers, as in "12abc", where parsing stops after 12.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Only digits, one point, a sign and an exponent: no "inf", "nan" or hexadecimal forms.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' &&
            c != 'e' && c != 'E')
            return std::nullopt;
    float value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // The character filter alone lets "1-2" through, but parsing stops after the 1 and the end
    // test rejects it. "1e99" is too large for a float and fails through the error code.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<engine::Color> ParseColor(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // Hexadecimal digits need the '#': "ff8800" without it is looked up as a name and gives none.
    if (text.front() != '#') {
        std::string lower(text);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& n : kNames)
            if (lower == n.name) return n.color;
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    int digits[8];
    // This length test must precede the loop, as it keeps the index within the eight entries of
    // digits.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    for (size_t i = 0; i < hex.size(); ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    // Alpha starts at 255, so forms without alpha digits come out opaque.
    int bytes[4] = {255, 255, 255, 255};
    if (hex.size() <= 4) {
        for (size_t i = 0; i < hex.size(); ++i) bytes[i] = digits[i] * 17;  // #f80 = #ff8800
    } else {
        // Two digits make one byte: "80" is 8 * 16 + 0 = 128, which becomes about 0.502 after the
        // division.
        for (size_t i = 0; i < hex.size() / 2; ++i)
            bytes[i] = digits[2 * i] * 16 + digits[2 * i + 1];
    }
    return engine::Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f,
                         bytes[3] / 255.0f);
}

}  // namespace brindle::RemoteValues
