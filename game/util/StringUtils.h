#pragma once
// Accent-free copies of Vietnamese titles and singers, for searching without diacritics; and
// text a player types (a nickname), cleaned and counted in letters.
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

    // Typed text made tidy: broken UTF-8 becomes U+FFFD, control characters are dropped,
    // letters are composed (a mark typed after its letter joins it), and spaces at either end
    // are cut.
    static std::string CleanTypedText(std::string_view text);
    // Letters as a reader counts them (grapheme clusters), not bytes: "Nguyễn" is 6 however
    // its marks were typed.
    static int CountCharacters(std::string_view text);
};

}  // namespace brindle
