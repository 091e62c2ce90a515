#include "engine/io/Prefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Close(); }
    void TearDown() override { Prefs::Close(); }

    // Saves, closes and opens the store again: what is read next came from the file.
    void Reopen() {
        ASSERT_TRUE(Prefs::Save());
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(path_));
    }

    test::TempDir dir_;
    std::string path_ = dir_ / "prefs.db";
};

TEST_F(PrefsTest, EachKindRoundTripsAndOtherKindsReadAsTheDefault) {
    ASSERT_TRUE(Prefs::Open(path_));
    const std::vector<int32_t> ints = {0, 1, -1, INT32_MIN, INT32_MAX};
    const std::vector<float> floats = {0.3f, -0.0f, FLT_MIN, FLT_MAX, -INFINITY, 1e-45f};
    const std::vector<std::string> strings = {"", "Đường về", std::string("nul\0inside", 10),
                                              std::string(100000, 'x'), "{\"json\":[1,2]}"};
    for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < strings.size(); ++i)
        Prefs::SetString("s" + std::to_string(i), strings[i]);
    Prefs::SetFloat("nan", NAN);
    Reopen();

    for (size_t i = 0; i < ints.size(); ++i) {
        std::string key = "i" + std::to_string(i);
        EXPECT_EQ(Prefs::GetInt(key, 42), ints[i]) << key;
        EXPECT_EQ(Prefs::GetFloat(key, 4.5f), 4.5f) << key;
        EXPECT_EQ(Prefs::GetString(key, "def"), "def") << key;
    }
    for (size_t i = 0; i < floats.size(); ++i) {
        std::string key = "f" + std::to_string(i);
        float got = Prefs::GetFloat(key, 4.5f);
        EXPECT_EQ(got, floats[i]) << key;
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << key;
        EXPECT_EQ(Prefs::GetInt(key, 42), 42) << key;
        EXPECT_EQ(Prefs::GetString(key, "def"), "def") << key;
    }
    for (size_t i = 0; i < strings.size(); ++i) {
        std::string key = "s" + std::to_string(i);
        EXPECT_EQ(Prefs::GetString(key, "def"), strings[i]) << key;
        EXPECT_EQ(Prefs::GetInt(key, 42), 42) << key;
        EXPECT_EQ(Prefs::GetFloat(key, 4.5f), 4.5f) << key;
    }
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 0.f)));  // SQLite keeps NaN as NULL

    // Rewriting a key with another kind changes its kind.
    Prefs::SetString("i1", "now text");
    Reopen();
    EXPECT_EQ(Prefs::GetInt("i1", 42), 42);
    EXPECT_EQ(Prefs::GetString("i1"), "now text");
}

TEST_F(PrefsTest, ReadingAnAbsentKeyNeverCreatesIt) {
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("music", 1), 1);
    EXPECT_EQ(Prefs::GetFloat("MUSIC_VOLUME_KEY", 0.3f), 0.3f);
    EXPECT_EQ(Prefs::GetString("last_song_id", "tutorial"), "tutorial");
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("music"));
    EXPECT_FALSE(Prefs::HasKey("MUSIC_VOLUME_KEY"));
    EXPECT_FALSE(Prefs::HasKey("last_song_id"));
}

TEST_F(PrefsTest, DeletesAreSavedLikeWrites) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    Reopen();
    Prefs::DeleteKey("b");
    Prefs::DeleteKey("never-there");
    EXPECT_FALSE(Prefs::HasKey("b"));
    Reopen();
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));

    Prefs::DeleteAll();
    Prefs::SetInt("after", 9);  // written after the wipe, so it stays
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    EXPECT_EQ(Prefs::GetInt("after"), 9);
}

// A child process opens the store, writes A and saves, writes C and hits the pause hook, writes B
// without saving, then is killed. The saved values are on disk; B is not.
TEST_F(PrefsTest, SavedWritesSurviveKillNine) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!Prefs::Open(path_)) _exit(2);
        Prefs::SetInt("A", 1);
        if (!Prefs::Save()) _exit(3);
        Prefs::SetString("C", "paused");
        Application::SetPaused(true);  // going to the background commits what is pending
        Prefs::SetInt("B", 2);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("A", 0), 1);
    EXPECT_EQ(Prefs::GetString("C"), "paused");
    EXPECT_FALSE(Prefs::HasKey("B"));
}

// Garbage over the whole file, or over the pages after a valid header.
TEST_F(PrefsTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    ASSERT_TRUE(Prefs::Open(path_));
    for (int i = 0; i < 300; ++i)
        Prefs::SetString("key" + std::to_string(i),
                         std::string(200, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
    auto healthy = Files::ReadBytes(path_);
    ASSERT_TRUE(healthy);
    ASSERT_GT(healthy->size(), 8192u);

    std::vector<uint8_t> pagesDamaged = *healthy;
    std::fill(pagesDamaged.begin() + 4096, pagesDamaged.end(), 0xA5);
    std::string text = "this is not a database, just some text that someone saved here";
    const std::vector<std::vector<uint8_t>> damages = {
        std::vector<uint8_t>(text.begin(), text.end()), pagesDamaged};

    for (size_t n = 0; n < damages.size(); ++n) {
        ASSERT_TRUE(Files::WriteBytes(path_, damages[n]));
        LogCapture log;
        ASSERT_TRUE(Prefs::Open(path_)) << n;
        EXPECT_GE(log.Count(LogLevel::Error), 1) << n;
        std::string aside = path_ + ".corrupt-" + std::to_string(n + 1);
        EXPECT_EQ(Files::ReadBytes(aside), damages[n]) << "the damaged file must be kept as it was";

        EXPECT_FALSE(Prefs::HasKey("key1"));
        Prefs::SetInt("fresh", static_cast<int32_t>(n));
        Reopen();
        EXPECT_EQ(Prefs::GetInt("fresh", -1), static_cast<int32_t>(n));
        Prefs::Close();
        Files::Delete(path_);
        Files::Delete(path_ + "-wal");
        Files::Delete(path_ + "-shm");
    }
}

TEST_F(PrefsTest, BeforeOpenWorksInMemoryWarnsOnceAndKeepsTheChanges) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("stored", 1);
    Prefs::SetInt("dropped", 1);
    Prefs::Close();

    LogCapture log;
    Prefs::SetInt("early", 5);
    Prefs::DeleteKey("dropped");
    EXPECT_EQ(Prefs::GetInt("early"), 5);
    EXPECT_FALSE(Prefs::Save());  // nothing can be on disk yet
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("stored"), 1);
    EXPECT_EQ(Prefs::GetInt("early"), 5);
    EXPECT_FALSE(Prefs::HasKey("dropped"));
    Reopen();
    EXPECT_EQ(Prefs::GetInt("early"), 5);
    EXPECT_FALSE(Prefs::HasKey("dropped"));
}

TEST_F(PrefsTest, AFolderThatCannotHoldTheFileLeavesTheStoreInMemory) {
    ASSERT_TRUE(Files::WriteText(dir_ / "blocker", "a file, not a folder"));
    LogCapture log;
    EXPECT_FALSE(Prefs::Open(dir_ / "blocker/prefs.db"));
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    Prefs::SetInt("x", 1);
    EXPECT_EQ(Prefs::GetInt("x"), 1);
    EXPECT_FALSE(Prefs::Save());
}

}  // namespace
}  // namespace engine
