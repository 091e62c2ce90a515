#pragma once
// How a remote configuration value (always a string) becomes a field value. Anything that is
// not exactly a value of the field's kind gives none, and the field keeps what it had. Charts
// read their numbers written as text with ParseFloat too.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace brindle::RemoteValues {

// A whole number in decimal, optionally signed, spaces around allowed; "2.5", "", "12abc" and
// values beyond 32 bits give none.
std::optional<int> ParseInt(std::string_view text);
// A decimal number with '.' as the decimal point (whatever the device's number format), optional
// sign and exponent, spaces around allowed; infinities and not-a-number give none.
std::optional<float> ParseFloat(std::string_view text);
// An HTML colour: '#' and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA), or
// one of the common colour names (red, blue, white, ...; any letter case).
std::optional<engine::Color> ParseColor(std::string_view text);

}  // namespace brindle::RemoteValues
