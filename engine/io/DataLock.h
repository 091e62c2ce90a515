#pragma once
// One copy of the game per data folder. The first copy takes an exclusive lock on
// "brindle.lock" in the folder and holds it for the life of the process (the system drops it
// when the process ends, however it ends: nothing stale is ever left behind). A second copy
// finds the lock taken and is told which process holds it.
#include <string>

namespace engine {

class DataLock {
public:
    static constexpr const char* FILE_NAME = "brindle.lock";

    enum class Result {
        Acquired,  // this process holds the folder
        Held,      // another process holds it (`holderPid` says which, when it wrote itself down)
        Failed,    // the lock file cannot be made (logged); the caller decides
    };

    // Locks `dir` (created when missing) for this process. Calling it again for the folder
    // already held is Acquired.
    static Result Acquire(const std::string& dir, long* holderPid = nullptr);
    static void Release();  // tests; the process's end releases it otherwise
};

}  // namespace engine
