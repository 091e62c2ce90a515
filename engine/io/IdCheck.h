#pragma once
// The one gate every identifier passes before it becomes part of a file or resource name.
// Song ids, keys of save files, downloaded file names: anything that reaches a path goes through
// here, so "../" tricks, hidden files and absurd lengths never reach the file system.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

constexpr std::size_t MAX_ID_LENGTH = 128;             // bytes, one path segment
constexpr std::size_t MAX_RESOURCE_NAME_LENGTH = 512;  // bytes, a whole "a/b/c" name

// Letters, digits, '.', '_', '-'; 1 to MAX_ID_LENGTH bytes; no leading '.', no "..".
bool IsSafeId(std::string_view id);

// One or more safe ids joined by single '/' ("Level/song-hard", "maps/tutorial"): no leading or
// trailing '/', no empty segment, at most MAX_RESOURCE_NAME_LENGTH bytes.
bool IsSafeResourceName(std::string_view name);

// A refused id as it may be logged: quoted, control bytes escaped as \xNN, cut to 160 bytes,
// so a hostile id cannot forge log lines or flood the log.
std::string QuoteIdForLog(std::string_view id);

// `text` with its control bytes, and the bytes of `alsoEscaped`, written as \xNN: safe to show
// in a terminal or a log line (no newline, no escape sequence gets through).
std::string EscapeControlBytes(std::string_view text, std::string_view alsoEscaped = "");

}  // namespace engine
