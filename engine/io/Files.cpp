/*
 * Reads and writes whole files through POSIX calls and turns failures into false, nullopt or an
 * empty list. Both readers share one template, and both writers share AtomicWrite, which makes the
 * parent folder, fills a temporary file beside the target and renames it into place. TempPathFor
 * and IsTempName must agree on the naming pattern, because the clean-up deletes files by it. The
 * error of a failed write is kept per thread for LastWriteErrno.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Per thread, so a write on another thread cannot change the code before the caller has asked for
// it.
thread_local int lastWriteErrno = 0;

std::string ErrnoText(int err) {
    return std::strerror(err);
}

// Reads a whole regular file into `out` (std::string or std::vector<uint8_t>).
template <typename Buffer>
bool ReadWhole(const std::string& path, Buffer& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        // ENOTDIR means a parent in the path is itself a file, so the target counts as missing
        // too.
        if (err == ENOENT || err == ENOTDIR)
            Log::Debugf("Files: no file {}", path);
        else
            Log::Errorf("Files: cannot open {}: {}", path, ErrnoText(err));
        return false;
    }
    struct stat st;
    // Opening a folder read-only succeeds, so the type has to be checked here. Using the
    // descriptor means the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Errorf("Files: {} is not a regular file", path);
        ::close(fd);
        return false;
    }
    // Growing the buffer can throw when memory runs out; catching it here closes the descriptor
    // and keeps the promise that nothing throws.
    try {
        out.clear();
        // The size is only a hint to save reallocations. The loop reads until read() returns 0, so
        // a file that grows or shrinks meanwhile is still read to its end.
        out.reserve(static_cast<size_t>(st.st_size));
        char chunk[64 * 1024];
        while (true) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                Log::Errorf("Files: cannot read {}: {}", path, ErrnoText(errno));
                ::close(fd);
                return false;
            }
            if (n == 0) break;
            out.insert(out.end(), chunk, chunk + n);
        }
    } catch (const std::exception& e) {
        Log::Errorf("Files: cannot read {}: {}", path, e.what());
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

// write() may take fewer bytes than asked, so this loops: if 60 of 100 are taken, data moves on by
// 60 and 40 remain. On false, errno holds the reason; a size of 0 succeeds without any call.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The temporary file sits in the target's folder because rename cannot cross file systems. The
// process id and the counter keep simultaneous writes apart: in process 42, the first call for
// "saves/a.bin" gives "saves/.a.bin.tmp-42-0".
std::string TempPathFor(const std::string& path) {
    static std::atomic<uint64_t> counter{0};
    std::string dir = ParentOf(path);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Keep the temporary name well under the 255-byte name limit of the file system.
    if (name.size() > 180) name.resize(180);
    std::string tmp = "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter.fetch_add(1));
    return dir == "/" ? "/" + tmp : dir + "/" + tmp;
}

bool AtomicWrite(const std::string& path, const uint8_t* data, size_t size) {
    if (path.empty() || path.back() == '/') {
        Log::Errorf("Files: cannot write {}: not a file name", path);
        return false;
    }
    std::string dir = ParentOf(path);
    lastWriteErrno = 0;
    if (!Files::MakeDirs(dir)) {
        // EIO stands in for a missing errno, since 0 would read as a good write.
        lastWriteErrno = errno ? errno : EIO;
        return false;
    }

    std::string tmp = TempPathFor(path);
    // O_EXCL refuses a name that already exists, so two writes never share a temporary file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        lastWriteErrno = errno;
        Log::Errorf("Files: cannot write {}: {}", path, ErrnoText(errno));
        return false;
    }
    // The caller passes errno by value because logging, close and unlink may change it. fd is
    // captured by reference, so the lambda sees whether the descriptor is still open. The target
    // is untouched on each of these failures.
    auto fail = [&](const char* what, int err) {
        lastWriteErrno = err;
        Log::Errorf("Files: cannot write {} ({}): {}", path, what, ErrnoText(err));
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    if (!WriteAll(fd, data, size)) return fail("write", errno);
    // The data must be on disk before the rename; otherwise a power cut could leave the target's
    // name on a file whose content never arrived.
    if (::fsync(fd) != 0) return fail("fsync", errno);
    int closeResult = ::close(fd);
    // The descriptor must not be closed again even when close fails: its number may already belong
    // to a file another thread opened.
    fd = -1;
    if (closeResult != 0) return fail("close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    // Make the rename itself durable; failing here leaves a correct file, so it is only noted.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        if (::fsync(dfd) != 0) Log::Debugf("Files: fsync of folder {} failed", dir);
        ::close(dfd);
    }
    return true;
}

// Names AtomicWrite gives its temporary files: "." + name + ".tmp-" + pid + "-" + counter.
bool IsTempName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    // The last mark is used, since the target's own name may contain ".tmp-" as well.
    size_t mark = name.rfind(".tmp-");
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view tail = name.substr(mark + 5);
    size_t dash = tail.find('-');
    // For ".a.bin.tmp-42-0" the tail is "42-0" and the dash is at 2, so both parts are digits and
    // the name matches. An empty part on either side, as in "42-", is refused.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return false;
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

// With depth 0 only `dir` itself is cleaned. List returns a finished snapshot, so deleting entries
// does not disturb the walk and no folder stays open during recursion.
int RemoveTempsIn(const std::string& dir, int depth) {
    int removed = 0;
    for (const std::string& name : Files::List(dir)) {
        std::string path = dir + "/" + name;
        struct stat st;
        // lstat does not follow links, so a link to a folder is never entered and the clean-up
        // stays inside the tree.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth > 0) removed += RemoveTempsIn(path, depth - 1);
        } else if (S_ISREG(st.st_mode) && IsTempName(name) && Files::Delete(path)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int Files::LastWriteErrno() {
    return lastWriteErrno;
}

int Files::RemoveLeftoverTemps(const std::string& dir, int depth) {
    int removed = RemoveTempsIn(dir, depth);
    if (removed > 0)
        Log::Infof("Files: removed {} temporary files left by writes that were cut short in {}",
                   removed, dir);
    return removed;
}

bool Files::IsTempFileName(std::string_view name) {
    return IsTempName(name);
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::string out;
    if (!ReadWhole(path, out)) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> Files::ReadBytes(const std::string& path) {
    std::vector<uint8_t> out;
    if (!ReadWhole(path, out)) return std::nullopt;
    return out;
}

bool Files::WriteText(const std::string& path, std::string_view text) {
    return AtomicWrite(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool Files::WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    return AtomicWrite(path, bytes.data(), bytes.size());
}

bool Files::Exists(const std::string& path) {
    struct stat st;
    // lstat looks at the entry itself, so a link whose target is gone still exists here, while
    // IsFile and IsDir say false.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool Files::IsFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::IsDir(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::Delete(const std::string& path) {
    if (path.empty()) return false;
    if (::unlink(path.c_str()) == 0) return true;
    int err = errno;
    if (err == EISDIR || err == EPERM) {  // Linux reports a folder as EISDIR (or EPERM)
        // rmdir takes only an empty folder; one with entries fails and ends in the error log
        // below.
        if (::rmdir(path.c_str()) == 0) return true;
        err = errno;
    }
    if (err == ENOENT || err == ENOTDIR) return false;
    Log::Errorf("Files: cannot delete {}: {}", path, ErrnoText(err));
    return false;
}

std::vector<std::string> Files::List(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        int err = errno;
        if (err == ENOENT)
            Log::Debugf("Files: no folder {}", dir);
        else
            Log::Errorf("Files: cannot list {}: {}", dir, ErrnoText(err));
        return names;
    }
    try {
        while (struct dirent* e = ::readdir(d)) {
            std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            names.emplace_back(name);
        }
        // readdir gives no particular order, so sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
    } catch (const std::exception& e) {
        Log::Errorf("Files: cannot list {}: {}", dir, e.what());
        // A partial list is dropped so that it cannot pass for the whole folder.
        names.clear();
    }
    ::closedir(d);
    return names;
}

bool Files::MakeDirs(const std::string& dir) {
    if (dir.empty()) return false;
    if (IsDir(dir)) return true;
    std::error_code ec;
    // The error_code overload reports file system errors through ec but can still throw when
    // memory runs out.
    try {
        std::filesystem::create_directories(dir, ec);
    } catch (const std::exception& e) {
        Log::Errorf("Files: cannot create folder {}: {}", dir, e.what());
        return false;
    }
    if (IsDir(dir)) return true;  // created, or raced with another creator
    Log::Errorf("Files: cannot create folder {}: {}", dir,
                ec ? ec.message() : std::string("a file is in the way"));
    return false;
}

std::optional<uint64_t> Files::Size(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        int err = errno;
        // An empty path never reaches stat, so errno would be left over from some earlier call and
        // must not be logged.
        if (err != ENOENT && err != ENOTDIR && !path.empty())
            Log::Errorf("Files: cannot stat {}: {}", path, ErrnoText(err));
        return std::nullopt;
    }
    // An empty file gives 0, while a folder or device gives nullopt without a log entry.
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

}  // namespace engine
