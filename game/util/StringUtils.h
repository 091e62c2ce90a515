#pragma once
// Accent-free copies of Vietnamese titles and singers, for searching without diacritics.
#include <string>
#include <string_view>

namespace brindle {

class StringUtils {
public:
    // Each of the 67 precomposed Vietnamese letters (á, ầ, đ, ợ, ỵ, ...) and its capital becomes
    // its plain base letter, case kept ("Đường" -> "Duong"). Anything else is left as it is:
    // ASCII, other letters, decomposed letters (base + combining mark), broken UTF-8 bytes.
    static std::string ConvertStringToUnUnicode(std::string_view text);

    // Canonical decomposition, every combining mark U+0300-U+036F dropped, then đ -> d and
    // Đ -> D. Unlike the table above this also strips decomposed letters and any other
    // accented Latin letter. Broken UTF-8 becomes U+FFFD.
    static std::string convertToUnSign3(std::string_view s);
};

}  // namespace brindle
