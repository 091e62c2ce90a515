/*
 * Checks names before they become part of a path, and rewrites text so that it fits on one log
 * line. A resource name is cut at its slashes and the pieces go through the single-id check, so
 * both kinds of name follow one set of rules. Nothing here keeps state, and lengths count bytes.
 */
#include "engine/io/IdCheck.h"

namespace engine {
namespace {

bool IsIdChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

}  // namespace

bool IsSafeId(std::string_view id) {
    if (id.empty() || id.size() > MAX_ID_LENGTH) return false;
    if (id.front() == '.') return false;
    // Two dots are refused anywhere, so "a..b" fails while "a.b" passes.
    if (id.find("..") != std::string_view::npos) return false;
    for (char c : id) {
        if (!IsIdChar(c)) return false;
    }
    return true;
}

bool IsSafeResourceName(std::string_view name) {
    if (name.empty() || name.size() > MAX_RESOURCE_NAME_LENGTH) return false;
    size_t start = 0;
    while (true) {
        size_t slash = name.find('/', start);
        std::string_view segment = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // A leading, trailing or doubled slash leaves an empty segment, which is refused here:
        // "a//b" gives "a", then "".
        if (!IsSafeId(segment)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string EscapeControlBytes(std::string_view text, std::string_view alsoEscaped) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // As a signed char, UTF-8 bytes from 0x80 up would be negative and pass for control bytes.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || alsoEscaped.find(ch) != std::string_view::npos) {
            static const char* HEX = "0123456789abcdef";
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string QuoteIdForLog(std::string_view id) {
    constexpr size_t LIMIT = 160;  // bytes of the id shown
    // Cut first, escape second: the limit counts id bytes, and the output can be longer. Escaping
    // the backslash too keeps a typed \x0a distinct from an escaped newline.
    std::string out = "\"" + EscapeControlBytes(id.substr(0, LIMIT), "\"\\") + "\"";
    if (id.size() > LIMIT) out += "... (" + std::to_string(id.size()) + " bytes)";
    return out;
}

}  // namespace engine
