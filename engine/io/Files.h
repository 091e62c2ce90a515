#pragma once
// Whole-file reads and atomic whole-file writes.
//
// A write goes to a temporary file in the same folder, is flushed to the disk (fsync) and then
// renamed over the target, so a reader sees either the old content or the new one, never half a
// file, even when the app is killed or the disk fills up mid-write. Parent folders are created.
//
// Nothing here throws. Failures are logged as errors naming the path and come back as
// std::nullopt / false. A missing file is not an error: it is logged at debug level only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    static std::optional<std::string> ReadText(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
    static bool WriteText(const std::string& path, std::string_view text);            // atomic
    static bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);  // atomic

    static bool Exists(const std::string& path);  // file, folder or anything else
    static bool IsFile(const std::string& path);  // a regular file (links followed)
    static bool IsDir(const std::string& path);
    // True when something was removed (a file or an empty folder); false when nothing was there
    // (not logged) or the removal failed (logged).
    static bool Delete(const std::string& path);
    // Entry names (not paths) of a folder, sorted; empty when it is missing or unreadable.
    static std::vector<std::string> List(const std::string& dir);
    static bool MakeDirs(const std::string& dir);  // true when the folder exists afterwards
    static std::optional<uint64_t> Size(const std::string& path);  // bytes of a regular file

    // The errno of this thread's last failed write (0 after a good one).
    static int LastWriteErrno();
    // Removes the temporary files of writes that were cut short (the app killed between the
    // write and the rename) in `dir` and, `depth` levels down, its folders. Only for a folder
    // no other process writes to (the data folder, under its lock). Returns how many went.
    static int RemoveLeftoverTemps(const std::string& dir, int depth = 3);
    static bool IsTempFileName(std::string_view name);  // a name a write in progress uses
};

}  // namespace engine
