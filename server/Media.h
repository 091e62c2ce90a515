#pragma once
// The media folder over HTTP, without HTTP: which file a request names, its validator, and
// which bytes a Range header asks for.
//
// A name is reachable only when every segment passes the id check (letters, digits, ".", "_",
// "-", no leading dot) as it was sent — no percent-escapes at all, so no spelling of "..", of a
// slash or of a backslash gets through — and every segment is opened relative to the one before
// without following symbolic links, so nothing outside the media folder can be reached even
// through a link placed inside it.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace backend {

struct MediaFile {
    int fd = -1;
    uint64_t size = 0;  // bytes
    std::string etag;   // strong validator, quoted
    std::string contentType;
    MediaFile() = default;
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;
    ~MediaFile();
};

enum class MediaStatus { Ok, BadName, NotFound };

// Opens the file named by `rawName` (the request path after "/media/", undecoded, without the
// query) under the folder `rootFd`.
MediaStatus OpenMedia(int rootFd, std::string_view rawName, std::shared_ptr<MediaFile>& out);

struct ByteRange {
    uint64_t first = 0, last = 0;  // inclusive
};
enum class RangeKind { Whole, Part, Unsatisfiable };

// A single "bytes=a-b", "bytes=a-" or "bytes=-n" range of a file of `size` bytes. Anything
// else (several ranges, another unit, a malformed or reversed range) asks for the whole file.
RangeKind ParseRange(std::string_view header, uint64_t size, ByteRange& out);

// Whether an If-None-Match value ("*", or a list of tags, weak ones included) matches `etag`.
bool EtagMatches(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace backend
