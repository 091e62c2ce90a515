/*
 * Takes a non-blocking exclusive flock on a file in the data folder and keeps the descriptor open,
 * since closing it gives the lock up. The held descriptor and folder are shared by the whole
 * process and guarded by one mutex. The lock file also carries the holder's process id as text,
 * which a refused caller reads back.
 */
#include "engine/io/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

std::mutex lockMutex;
// -1 means no lock is held; heldDir counts only while this is 0 or more.
int heldFd = -1;
std::string heldDir;

// Returns 0 when the file is empty or unreadable, for instance when the holder has locked it but
// not yet written its id.
long ReadPid(int fd) {
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    return std::strtol(buf, nullptr, 10);
}

}  // namespace

DataLock::Result DataLock::Acquire(const std::string& dir, long* holderPid) {
    std::lock_guard guard(lockMutex);
    if (holderPid) *holderPid = 0;
    if (heldFd >= 0 && heldDir == dir) return Result::Acquired;
    if (!Files::MakeDirs(dir)) return Result::Failed;
    const std::string path = Paths::Join(dir, FILE_NAME);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Errorf("DataLock: cannot open {}: {}", path, std::strerror(errno));
        return Result::Failed;
    }
    // flock locks belong to the open file: a child that inherits nothing (O_CLOEXEC) and a
    // second open in this process are both refused while this one is held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because the calls below can change errno.
        const int err = errno;
        if (err == EWOULDBLOCK) {
            if (holderPid) *holderPid = ReadPid(fd);
            ::close(fd);
            return Result::Held;
        }
        Log::Errorf("DataLock: cannot lock {}: {}", path, std::strerror(err));
        ::close(fd);
        return Result::Failed;
    }
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // The id is only information for others: the lock is already held, so a failure here is logged
    // and Acquire still succeeds. Truncating first leaves no digits of a longer, earlier id.
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0)
        Log::Debugf("DataLock: cannot write the process id into {}", path);
    // A lock on another folder is let go only now that the new one is held, so a failed Acquire
    // keeps the old lock.
    if (heldFd >= 0) ::close(heldFd);
    heldFd = fd;
    heldDir = dir;
    return Result::Acquired;
}

void DataLock::Release() {
    std::lock_guard guard(lockMutex);
    if (heldFd >= 0) ::close(heldFd);
    heldFd = -1;
    heldDir.clear();
}

}  // namespace engine
