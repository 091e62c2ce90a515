/*
 * Turns the raw name in a request into an open regular file, and the request's Range and
 * If-None-Match values into decisions about what to send. Opening checks the name first, then
 * walks it one folder at a time from the media root, and fills a MediaFile whose descriptor closes
 * with its last owner. The header parsers touch no file: they work on the size and tag that
 * opening recorded.
 */
#include "server/Media.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/io/IdCheck.h"

namespace backend {
namespace {

// Owns one descriptor and closes it on every way out of a scope; Release hands it over and leaves
// -1, so it is not closed twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string ContentType(std::string_view name) {
    auto dot = name.rfind('.');
    // The text after the last dot decides, in lower case only: "a.b.ogg" is audio/ogg, while
    // "A.OGG" or a name without a dot gets the general type.
    std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (ext == "mp3") return "audio/mpeg";
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "json") return "application/json";
    if (ext == "wav") return "audio/wav";
    if (ext == "ogg") return "audio/ogg";
    if (ext == "txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// Digits only, no sign, no overflow.
bool ParseNumber(std::string_view s, uint64_t& out) {
    // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits; twenty might not.
    // Leading zeros count towards the nineteen.
    if (s.empty() || s.size() > 19) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

MediaFile::~MediaFile() {
    if (fd >= 0) ::close(fd);
}

MediaStatus OpenMedia(int rootFd, std::string_view name, std::shared_ptr<MediaFile>& out) {
    if (name.find_first_of("%\\") != std::string_view::npos) return MediaStatus::BadName;
    if (!engine::IsSafeResourceName(name)) return MediaStatus::BadName;
    std::vector<std::string> segments;
    for (size_t start = 0;;) {
        size_t slash = name.find('/', start);
        // "a/b.mp3" gives "a" and "b.mp3". At the last segment `slash` is npos, and substr cuts
        // the oversized count at the end of the name.
        segments.emplace_back(name.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The walk closes each folder as it leaves it, so it starts from a duplicate and the caller's
    // `rootFd` stays open.
    Fd dir(::dup(rootFd));
    if (dir.fd < 0) return MediaStatus::NotFound;
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        Fd next(
            ::openat(dir.fd, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0) return MediaStatus::NotFound;
        // `next` now holds the parent folder and closes it at the end of this round.
        std::swap(dir.fd, next.fd);
    }
    // O_NONBLOCK: a FIFO someone left in the folder must not hang the request.
    Fd file(::openat(dir.fd, segments.back().c_str(),
                     O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0) return MediaStatus::NotFound;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return MediaStatus::NotFound;
    auto m = std::make_shared<MediaFile>();
    m->size = static_cast<uint64_t>(st.st_size);
    char tag[80];
    // Size, modification time in nanoseconds and inode, in hex: a change to one of them gives a
    // new tag. A 4096-byte file's tag starts with "1000-".
    std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx\"",
                  static_cast<unsigned long long>(st.st_size),
                  static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                      static_cast<unsigned long long>(st.st_mtim.tv_nsec),
                  static_cast<unsigned long long>(st.st_ino));
    m->etag = tag;
    m->contentType = ContentType(segments.back());
    m->fd = file.Release();
    out = std::move(m);
    return MediaStatus::Ok;
}

RangeKind ParseRange(std::string_view header, uint64_t size, ByteRange& out) {
    header = Trim(header);
    constexpr std::string_view UNIT = "bytes=";
    if (header.size() < UNIT.size()) return RangeKind::Whole;
    // Setting bit 0x20 lower-cases a letter, so "Bytes=" matches as well; "=" must match exactly.
    for (size_t i = 0; i < UNIT.size(); ++i)
        if ((header[i] | (UNIT[i] == '=' ? 0 : 0x20)) != UNIT[i]) return RangeKind::Whole;
    std::string_view spec = Trim(header.substr(UNIT.size()));
    if (spec.find(',') != std::string_view::npos) return RangeKind::Whole;
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return RangeKind::Whole;
    std::string_view a = Trim(spec.substr(0, dash)), b = Trim(spec.substr(dash + 1));
    uint64_t first = 0, last = 0;
    if (a.empty()) {
        // The last n bytes.
        if (!ParseNumber(b, last)) return RangeKind::Whole;
        if (last == 0 || size == 0) return RangeKind::Unsatisfiable;
        // For 1000 bytes, "-200" gives 800 to 999, and "-5000" gives the whole file as a part, 0
        // to 999.
        out.first = last >= size ? 0 : size - last;
        out.last = size - 1;
        return RangeKind::Part;
    }
    if (!ParseNumber(a, first)) return RangeKind::Whole;
    if (b.empty()) {
        last = UINT64_MAX;
    } else if (!ParseNumber(b, last) || last < first) {
        return RangeKind::Whole;
    }
    // An empty file ends here for "0-" too, so the `size - 1` below cannot wrap. For 1000 bytes,
    // "900-2000" becomes 900 to 999.
    if (first >= size) return RangeKind::Unsatisfiable;
    out.first = first;
    out.last = last >= size ? size - 1 : last;
    return RangeKind::Part;
}

bool EtagMatches(std::string_view list, std::string_view etag) {
    list = Trim(list);
    if (list == "*") return true;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view tag = Trim(list.substr(0, comma));
        // Weak and strong tags compare alike here: in the list "a", W/"b" the second entry matches
        // "b".
        if (tag.substr(0, 2) == "W/") tag.remove_prefix(2);
        if (tag == etag) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace backend
