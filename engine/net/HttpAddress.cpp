/*
 * Sorts an address into network, local file or unsupported, and for a local file yields the path
 * to open. ClassifyAddress tests the forms in a fixed order: http and https, then file addresses,
 * then other schemes, and what remains is a plain path. It keeps no state and touches no file, so
 * a LocalFile result says nothing about whether the file exists.
 */
#include "engine/net/HttpAddress.h"

#include <cctype>

namespace engine {
namespace {

// The prefix must be given in lower case, since only the characters of s are lowered.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A scheme is letters, digits, '+', '-', '.' starting with a letter, followed by "://".
bool HasOtherScheme(std::string_view url) {
    size_t colon = url.find("://");
    // Without "://" there is no scheme here, so "C:/a.png" falls through to a plain path.
    if (colon == std::string_view::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

bool PercentDecode(std::string_view in, std::string& out) {
    // Cleared first, so in must not be a view of out. After a failure out holds the part decoded
    // so far.
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Both digits must be present: in "a%2" the percent sign is at 1 and 1 + 2 reaches the
        // size 3, so the escape is broken.
        if (i + 2 >= in.size()) return false;
        int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        char c = static_cast<char>(hi * 16 + lo);
        if (c == '\0') return false;
        out.push_back(c);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return true;
}

HttpAddress ClassifyAddress(std::string_view url) {
    // The kind starts as Unsupported, so the failing branches need to set only the error.
    HttpAddress a;
    if (url.empty()) {
        a.error = "empty address";
        return a;
    }
    if (StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://")) {
        a.kind = AddressKind::Network;
        return a;
    }
    if (StartsWithNoCase(url, "file:")) {
        std::string_view rest = url.substr(5);
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            size_t slash = rest.find('/');
            std::string_view host = rest.substr(0, slash);
            // The length test makes this an exact match; the prefix test alone would also accept
            // "localhost.example".
            if (!host.empty() && !(host.size() == 9 && StartsWithNoCase(host, "localhost"))) {
                a.error = "file address names another machine";
                return a;
            }
            if (slash == std::string_view::npos) {
                a.error = "file address without a path";
                return a;
            }
            rest = rest.substr(slash);
        }
        // Query and fragment are not part of a file's name.
        rest = rest.substr(0, rest.find_first_of("?#"));
        if (rest.empty() || rest.front() != '/') {
            a.error = "file address without an absolute path";
            return a;
        }
        // Decoding follows the cut at "?" and "#", so an escaped mark stays in the name: "/a%3Fb"
        // becomes "/a?b".
        if (!PercentDecode(rest, a.path)) {
            a.path.clear();
            a.error = "file address with a broken escape";
            return a;
        }
        a.kind = AddressKind::LocalFile;
        return a;
    }
    if (HasOtherScheme(url)) {
        a.error = "unsupported address scheme";
        return a;
    }
    if (url.find('\0') != std::string_view::npos) {
        a.error = "path with a NUL byte";
        return a;
    }
    a.kind = AddressKind::LocalFile;
    // A plain path is not decoded or cut: "a%20b.png" names a file with a percent sign in it.
    a.path = std::string(url);
    return a;
}

}  // namespace engine
