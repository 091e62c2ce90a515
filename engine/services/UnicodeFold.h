#pragma once
// Unicode folding for search keys (song titles and singers are Vietnamese), and the
// composed form and letter count of what a player types (a nickname).
//
// Input is UTF-8. Bytes that are not valid UTF-8 (a cut-off download, a hand-edited file) become
// U+FFFD before anything else happens, so the result is always valid UTF-8 and nothing crashes.
#include <string>
#include <string_view>

namespace engine {

class UnicodeFold {
public:
    // Canonical decomposition (NFD): "ế" becomes "e" + U+0302 + U+0301.
    static std::string Decompose(std::string_view s);
    // NFD, then every combining diacritical mark (U+0300-U+036F) dropped, then "đ" → "d" and
    // "Đ" → "D" (Unicode gives those two no decomposition). "Đường" → "Duong". Case is kept.
    static std::string RemoveDiacritics(std::string_view s);
    // Simple per-letter lower case ("ĐƯỜNG" → "đường"); no decomposition.
    static std::string ToLower(std::string_view s);
    // `s` with every invalid UTF-8 sequence replaced by U+FFFD (unchanged when already valid).
    static std::string Sanitize(std::string_view s);
    // Canonical composition (NFC): "e" + U+0302 + U+0301 becomes "ế", as a keyboard that
    // sends precomposed letters would have typed it.
    static std::string Compose(std::string_view s);
    // The letters a reader sees (extended grapheme clusters): "Nguyễn" is 6 whether its "ễ"
    // is one code point or three, and "👍🏽" is 1.
    static int CountGraphemes(std::string_view s);
};

}  // namespace engine
