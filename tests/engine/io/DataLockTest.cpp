#include "engine/io/DataLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

// Two copies of the game on one data folder would write their stale bests over each other's:
// the second is refused and told who holds the folder; a killed holder leaves nothing behind.
TEST(DataLock, ASecondProcessOnTheSameFolderIsRefusedUntilTheFirstEnds) {
    test::TempDir dir;
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char c = DataLock::Acquire(dir.Path()) == DataLock::Result::Acquired ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(3);
        if (read(release[0], &c, 1) != 1) _exit(4);
        raise(SIGKILL);  // dies holding it
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    long holder = 0;
    EXPECT_EQ(DataLock::Acquire(dir.Path(), &holder), DataLock::Result::Held);
    EXPECT_EQ(holder, static_cast<long>(pid));
    test::TempDir other;
    EXPECT_EQ(DataLock::Acquire(other.Path()), DataLock::Result::Acquired);  // another folder

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(DataLock::Acquire(dir.Path()), DataLock::Result::Acquired);
    EXPECT_EQ(DataLock::Acquire(dir.Path()), DataLock::Result::Acquired);  // held already
    DataLock::Release();
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

}  // namespace
}  // namespace engine
