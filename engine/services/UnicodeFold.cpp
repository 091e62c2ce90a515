/*
 * Normalises, folds and counts UTF-8 text with utf8proc. Text that is not pure ASCII passes
 * through Sanitize first, because Map and ForEachCodepoint expect valid input. Decompose and
 * Compose then use Map, RemoveDiacritics filters the decomposed code points, and ToLower and
 * CountGraphemes walk the sanitized ones.
 */
#include "engine/services/UnicodeFold.h"

#include <utf8proc.h>

#include <cstdlib>

namespace engine {
namespace {

constexpr utf8proc_int32_t REPLACEMENT = 0xFFFD;

bool IsAscii(std::string_view s) {
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up are negative, and without the cast this test
        // would never be true.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Four bytes hold the longest UTF-8 sequence. A cp outside 0 to 0x10FFFF encodes to length 0, so
// nothing is appended.
void Append(std::string& out, utf8proc_int32_t cp) {
    utf8proc_uint8_t buf[4];
    utf8proc_ssize_t n = utf8proc_encode_char(cp, buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Calls f(codepoint) for each code point of valid UTF-8 `s`.
template <typename F>
void ForEachCodepoint(std::string_view s, F&& f) {
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // cannot happen after Sanitize; stay safe anyway
            cp = REPLACEMENT;
            n = 1;
        }
        f(cp);
        p += n;
        left -= n;
    }
}

}  // namespace

std::string UnicodeFold::Sanitize(std::string_view s) {
    auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    std::string out;
    bool changed = false;
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {
            // out stays empty until the first bad byte, then takes the good prefix in one go. For
            // the bytes 61 FF 62, left is 2 at FF, so 3 - 2 = 1 byte is copied, U+FFFD follows,
            // and 62 is appended by the branch below.
            if (!changed) {
                out.assign(s.data(), static_cast<size_t>(s.size() - static_cast<size_t>(left)));
                changed = true;
            }
            Append(out, REPLACEMENT);
            // The replacement is per byte: a letter cut off after E1 BA gives two U+FFFD.
            n = 1;  // skip one byte and resynchronise on the next
        } else if (changed) {
            out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
        }
        p += n;
        left -= n;
    }
    return changed ? out : std::string(s);
}

namespace {

// `clean` (valid UTF-8) mapped by utf8proc with `options`.
std::string Map(const std::string& clean, int options) {
    utf8proc_uint8_t* mapped = nullptr;
    // utf8proc_map allocates the result with malloc, hence std::free on both ways out. The length
    // is passed explicitly, so a zero byte inside the text does not end it.
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(clean.data()),
                                      static_cast<utf8proc_ssize_t>(clean.size()), &mapped,
                                      static_cast<utf8proc_option_t>(options));
    if (n < 0 || !mapped) {
        std::free(mapped);
        return clean;  // only out of memory gets here: the text stays readable, just unmapped
    }
    std::string out(reinterpret_cast<const char*>(mapped), static_cast<size_t>(n));
    std::free(mapped);
    return out;
}

}  // namespace

std::string UnicodeFold::Decompose(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    return Map(Sanitize(s), UTF8PROC_STABLE | UTF8PROC_DECOMPOSE);
}

std::string UnicodeFold::Compose(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    return Map(Sanitize(s), UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

int UnicodeFold::CountGraphemes(std::string_view s) {
    const std::string clean = Sanitize(s);
    int count = 0;
    // -1 stands for "no code point yet", so the first one counts and empty text gives 0. state
    // must live across the whole walk: two flags in a row are four regional indicators, and only
    // the history shows that the break falls after the second.
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    ForEachCodepoint(clean, [&](utf8proc_int32_t cp) {
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state)) ++count;
        previous = cp;
    });
    return count;
}

std::string UnicodeFold::RemoveDiacritics(std::string_view s) {
    if (IsAscii(s)) return std::string(s);
    std::string decomposed = Decompose(s);
    std::string out;
    out.reserve(decomposed.size());
    ForEachCodepoint(decomposed, [&](utf8proc_int32_t cp) {
        // "Đế" arrives as U+0110, e, U+0302, U+0301: both marks are dropped here, U+0110 becomes D
        // below, and the result is "De".
        if (cp >= 0x0300 && cp <= 0x036F) return;  // combining diacritical marks
        if (cp == 0x0111)
            out += 'd';
        else if (cp == 0x0110)
            out += 'D';
        else
            Append(out, cp);
    });
    return out;
}

std::string UnicodeFold::ToLower(std::string_view s) {
    std::string out;
    if (IsAscii(s)) {
        out.assign(s);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    std::string clean = Sanitize(s);
    out.reserve(clean.size());
    // Maps one code point to one code point; its byte length may change, so the reserve above is
    // only an estimate.
    ForEachCodepoint(clean, [&](utf8proc_int32_t cp) { Append(out, utf8proc_tolower(cp)); });
    return out;
}

}  // namespace engine
