#include "engine/io/Files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

TEST(Files, WriteCreatesParentsAndReadsBackExactBytes) {
    test::TempDir tmp;
    std::string path = tmp / "a/b/c/data.bin";
    std::vector<uint8_t> bytes = {0, 1, 2, 0xff, 0, 'x'};
    ASSERT_TRUE(Files::WriteBytes(path, bytes));
    EXPECT_EQ(Files::ReadBytes(path), bytes);
    EXPECT_EQ(Files::Size(path), bytes.size());

    ASSERT_TRUE(Files::WriteText(path, "shorter"));  // replaces, never leaves a tail
    EXPECT_EQ(Files::ReadText(path), "shorter");
    ASSERT_TRUE(Files::WriteText(tmp / "empty.txt", ""));
    EXPECT_EQ(Files::ReadText(tmp / "empty.txt"), "");
    // No temporary file is left beside the target.
    EXPECT_EQ(Files::List(tmp / "a/b/c"), std::vector<std::string>{"data.bin"});
}

TEST(Files, MissingAndWrongKindsComeBackEmptyAndLogged) {
    test::TempDir tmp;
    LogCapture log;
    EXPECT_EQ(Files::ReadText(tmp / "missing.txt"), std::nullopt);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);  // a missing file is an answer, not an error

    EXPECT_EQ(Files::ReadText(tmp.Path()), std::nullopt);  // a folder
    EXPECT_TRUE(log.Contains(LogLevel::Error, tmp.Path()));

    ASSERT_TRUE(Files::WriteText(tmp / "file", "x"));
    log.Clear();
    EXPECT_FALSE(Files::WriteText(tmp / "file/inside.txt", "y"));  // a file is in the way
    EXPECT_TRUE(log.Contains(LogLevel::Error, tmp / "file"));
    EXPECT_FALSE(Files::MakeDirs(tmp / "file/sub"));
    EXPECT_EQ(Files::Size(tmp / "missing"), std::nullopt);
}

TEST(Files, DeleteListExists) {
    test::TempDir tmp;
    ASSERT_TRUE(Files::WriteText(tmp / "b.dat", "1"));
    ASSERT_TRUE(Files::WriteText(tmp / "a.txt", "2"));
    ASSERT_TRUE(Files::MakeDirs(tmp / "sub"));
    EXPECT_EQ(Files::List(tmp.Path()), (std::vector<std::string>{"a.txt", "b.dat", "sub"}));
    EXPECT_TRUE(Files::Exists(tmp / "sub"));
    EXPECT_FALSE(Files::IsFile(tmp / "sub"));
    EXPECT_TRUE(Files::IsFile(tmp / "a.txt"));

    EXPECT_TRUE(Files::Delete(tmp / "b.dat"));
    EXPECT_FALSE(Files::Delete(tmp / "b.dat"));  // already gone
    EXPECT_TRUE(Files::Delete(tmp / "sub"));     // an empty folder
    EXPECT_EQ(Files::List(tmp.Path()), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(Files::List(tmp / "nothing-here").empty());
}

// The disk "fills up" in the middle of a write (a file-size limit in a child process): the write
// reports failure, the old content is intact and no half-written file or temporary is left.
TEST(Files, FailedWriteKeepsTheOldContent) {
    test::TempDir tmp;
    std::string path = tmp / "list_new_songs_from_server.dat";
    ASSERT_TRUE(Files::WriteText(path, "the old content"));

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // make the limit an EFBIG error instead of a signal
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(1 << 20, 'n');
        _exit(Files::WriteText(path, big) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as a success";
    EXPECT_EQ(Files::ReadText(path), "the old content");
    EXPECT_EQ(Files::List(tmp.Path()), std::vector<std::string>{"list_new_songs_from_server.dat"});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// An atomic write killed between its write and its rename leaves ".name.tmp-<pid>-<n>"; the
// game removes those at start, in the data folder and its sub-folders, and nothing else.
TEST(Files, LeftoverTemporaryFilesOfCutShortWritesAreRemoved) {
    test::TempDir dir;
    const std::vector<std::string> leftovers = {".prefs.json.tmp-4242-0",
                                                "MusicData/.song-hard.json.tmp-17-3"};
    const std::vector<std::string> kept = {"prefs.db",       "MusicData/song.mp3", ".hidden",
                                           ".name.tmp-",     ".name.tmp-12-x",     "name.tmp-1-2",
                                           ".a.tmp-1-2.done"};
    for (const auto& name : leftovers) ASSERT_TRUE(Files::WriteText(dir / name, "half"));
    for (const auto& name : kept) ASSERT_TRUE(Files::WriteText(dir / name, "keep"));
    EXPECT_TRUE(Files::IsTempFileName(".prefs.json.tmp-4242-0"));

    EXPECT_EQ(Files::RemoveLeftoverTemps(dir.Path()), 2);
    for (const auto& name : leftovers) EXPECT_FALSE(Files::Exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(Files::Exists(dir / name)) << name;
}

}  // namespace
}  // namespace engine
