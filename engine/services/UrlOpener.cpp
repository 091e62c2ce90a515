#include "engine/services/UrlOpener.h"

#include <limits.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 2048;  // bytes; what browsers reliably take

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsAlnum(char c) {
    // Spelled out as ASCII ranges so that the locale cannot let further letters in, as isalnum
    // could.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Path, query and fragment characters we pass on raw.
bool IsPathChar(char c) {
    if (IsAlnum(c)) return true;
    switch (c) {
        case '-':
        case '.':
        case '_':
        case '~':  // unreserved
        case ':':
        case '/':
        case '?':
        case '#':
        case '@':  // delimiters
        case '&':
        case '=':
        case '+':
        case ',':  // query separators
            return true;
        default:
            return false;
    }
}

bool ValidPort(std::string_view p) {
    // Five digits at most keep v at 99999 or below, so it cannot overflow; "65536" then fails the
    // range check.
    if (p.empty() || p.size() > 5) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535;
}

bool ValidHostName(std::string_view h) {
    if (h.empty() || h.size() > 253) return false;
    size_t start = 0;
    // With <= a trailing dot is noticed: in "a.com." start ends at 6, the size, so the last label
    // is empty and the name is refused.
    while (start <= h.size()) {
        size_t dot = h.find('.', start);
        std::string_view label = h.substr(start, dot == h.npos ? h.npos : dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
            if (!IsAlnum(c) && c != '-') return false;
        if (dot == h.npos) break;
        start = dot + 1;
    }
    return true;
}

bool ValidAuthority(std::string_view a) {
    if (a.find('@') != a.npos) return false;  // no user names: they disguise the real host
    std::string_view port;
    if (!a.empty() && a.front() == '[') {
        size_t close = a.find(']');
        // At 3 or later the bracket encloses two characters at least, as in "[::]"; their grouping
        // is not checked.
        if (close == a.npos || close < 3) return false;
        for (char c : a.substr(1, close - 1))
            if (!IsHex(c) && c != ':' && c != '.') return false;
        std::string_view rest = a.substr(close + 1);
        if (rest.empty()) return true;
        if (rest.front() != ':') return false;
        return ValidPort(rest.substr(1));
    }
    size_t colon = a.find(':');
    if (colon != a.npos) {
        // Splitting at the first colon leaves a second one in the port: "a:1:2" gives "1:2", which
        // ValidPort refuses.
        port = a.substr(colon + 1);
        a = a.substr(0, colon);
        if (!ValidPort(port)) return false;
    }
    return ValidHostName(a);
}

// What the log may show of a refused address: printable ASCII, bounded.
std::string ForLog(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) {
        unsigned char u = static_cast<unsigned char>(c);
        out.push_back(u >= 0x20 && u < 0x7f ? c : '?');
    }
    if (url.size() > 200) out += "...";
    return out;
}

bool HasPictureExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == path.npos || path.find('/', dot) != path.npos) return false;
    std::string ext(path.substr(dot + 1));
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

}  // namespace

bool UrlOpener::OpenFile(const std::string& path) {
    Log::Warningf("UrlOpener: this opener shows no files (asked for {})", ForLog(path));
    return false;
}

std::string UrlOpener::PictureFileAddress(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.size() >= PATH_MAX) return {};
    if (!HasPictureExtension(path)) return {};
    // Canonical: the path resolves to itself, so no link or ".." sends the viewer elsewhere.
    char resolved[PATH_MAX];
    // realpath fails for a missing file. Comparing whole strings also refuses a path with a null
    // byte inside, since resolved stops there.
    if (!realpath(path.c_str(), resolved) || path != resolved) return {};
    struct stat st;
    // lstat does not follow a link, and S_ISREG turns away a folder that happens to be named like
    // a picture.
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (IsAlnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            // Two hex digits for each byte: a space, 0x20, becomes "%20". u is unsigned so that
            // the index cannot be negative.
            out.push_back(HEX[u >> 4]);
            out.push_back(HEX[u & 15]);
        }
    }
    return out;
}

bool UrlOpener::IsSafeWebAddress(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    size_t schemeEnd = url.find("://");
    if (schemeEnd == url.npos) return false;
    std::string scheme(url.substr(0, schemeEnd));
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(schemeEnd + 3);
    size_t authEnd = rest.find_first_of("/?#");
    if (!ValidAuthority(rest.substr(0, authEnd))) return false;
    if (authEnd == rest.npos) return true;
    std::string_view tail = rest.substr(authEnd);
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c == '%') {
            // Both digits must lie inside the tail: "/%4" has i = 1 and size 3, so it is refused.
            // The jump of 2 plus the loop's own step passes the escape.
            if (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2])) return false;
            i += 2;
            continue;
        }
        if (!IsPathChar(c)) return false;
    }
    return true;
}

bool SystemUrlOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers refer into argv, which outlives the spawn call; the list must end in null.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH. An error comes back as the return value, not in errno; zero
    // does not promise that the program will succeed.
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::Warningf("could not start {}: {}", argv[0], std::strerror(rc));
        return false;
    }
    // Reap it whenever it ends, without making the game wait or leaving a zombie.
    try {
        // pid is captured by value because the thread outlives this call.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::exception& e) {
        // The program has already been started, so the answer stays true.
        Log::Warningf("could not watch {}: {}", argv[0], e.what());
    }
    return true;
}

bool SystemUrlOpener::Open(const std::string& url) {
    if (!IsSafeWebAddress(url)) {
        Log::Warningf("UrlOpener: refused to open \"{}\"", ForLog(url));
        return false;
    }
    return Launch(url);
}

bool SystemUrlOpener::OpenFile(const std::string& path) {
    const std::string address = PictureFileAddress(path);
    if (address.empty()) {
        Log::Warningf("UrlOpener: refused to show the file \"{}\"", ForLog(path));
        return false;
    }
    return Launch(address);
}

bool SystemUrlOpener::Launch(const std::string& address) {
    // Calling an empty std::function would throw.
    if (!launcher_) return false;
    try {
        // Both callers pass an address that begins with a checked scheme, so the program cannot
        // take it for an option.
        if (!launcher_({"xdg-open", address})) {
            Log::Warningf("UrlOpener: could not open {}", address);
            return false;
        }
    } catch (const std::exception& e) {
        Log::Errorf("UrlOpener: opening {} failed: {}", address, e.what());
        return false;
    }
    Log::Infof("UrlOpener: opened {}", address);
    return true;
}

}  // namespace engine
