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
#include "engine/io/PrefsDb.h"
#include "engine/io/SaveStatus.h"
#include "tests/engine/io/FaultyVfs.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Close();
        SaveStatus::Reset();
        PrefsDb::busyTimeoutMs = 0;  // a lock held elsewhere fails at once
    }
    void TearDown() override {
        Prefs::Close();
        SaveStatus::Reset();
        PrefsDb::busyTimeoutMs = 250;
    }

    // A store of `n` keys like a player's (bests, unlocks), saved and closed cleanly: one file,
    // no -wal, no -shm.
    void MakeStore(int n) {
        ASSERT_TRUE(Prefs::Open(path_));
        for (int i = 0; i < n; ++i) Prefs::SetInt("high_score_song" + std::to_string(i), 100 + i);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Close();
        ASSERT_FALSE(Files::Exists(path_ + "-shm"));
    }
    int CountStored(int n) {
        int found = 0;
        for (int i = 0; i < n; ++i)
            found += Prefs::GetInt("high_score_song" + std::to_string(i), -1) == 100 + i;
        return found;
    }
    static std::vector<SaveNotice::Kind> Kinds(const std::vector<SaveNotice>& notices) {
        std::vector<SaveNotice::Kind> kinds;
        for (const auto& n : notices) kinds.push_back(n.kind);
        return kinds;
    }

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

// Ordinary trouble at start says nothing about the file: it is never set aside, the game runs on
// what could be read, the player is told once, and the first save that works brings it all back.
TEST_F(PrefsTest, OrdinaryErrorsAtOpenLeaveAGoodStoreUntouched) {
    struct Case {
        const char* name;
        void (*fault)(test::FaultyVfs&);
        bool opensAnyway;  // a transient error: the retry gets through
        SaveProblem problem;
    };
    const Case cases[] = {
        {"one read error", [](test::FaultyVfs& v) { v.readErrors = 1; }, true, SaveProblem::None},
        {"full disk, no -shm yet", [](test::FaultyVfs& v) { v.fullDisk = true; }, false,
         SaveProblem::DiskFull},
        {"-wal/-shm of another user", [](test::FaultyVfs& v) { v.refuseOpens = true; }, false,
         SaveProblem::ReadOnly},
        {"read-only folder", [](test::FaultyVfs& v) { v.readOnly = true; }, false,
         SaveProblem::ReadOnly},
    };
    constexpr int N = 110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files::Delete(path_);
        Files::Delete(PrefsDb::BackupPath(path_));
        MakeStore(N);
        const auto before = Files::ReadBytes(path_);
        SaveStatus::TakeNotices();
        {
            test::FaultyVfs vfs;
            c.fault(vfs);
            EXPECT_EQ(Prefs::Open(path_), c.opensAnyway);
            EXPECT_FALSE(Files::Exists(path_ + ".corrupt-1"));
            EXPECT_EQ(SaveStatus::CurrentProblem(), c.problem);
            if (c.opensAnyway) {
                EXPECT_EQ(CountStored(N), N);
                EXPECT_TRUE(SaveStatus::TakeNotices().empty());
                Prefs::Close();
                continue;
            }
            auto notices = SaveStatus::TakeNotices();
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].kind, SaveNotice::Kind::CannotSave);
            EXPECT_EQ(notices[0].problem, c.problem);
            Prefs::SetInt("high_score_new", 7);  // progress made meanwhile stays in memory
            EXPECT_FALSE(Prefs::Save());
            EXPECT_TRUE(SaveStatus::TakeNotices().empty()) << "told once, not at every save";
        }
        EXPECT_EQ(Files::ReadBytes(path_), before) << "the file must be left as it was";
        ASSERT_TRUE(Prefs::Save());  // the fault is gone: the next save opens the file
        EXPECT_EQ(Kinds(SaveStatus::TakeNotices()), std::vector{SaveNotice::Kind::SavingAgain});
        EXPECT_EQ(CountStored(N), N);
        Reopen();
        EXPECT_EQ(CountStored(N), N);
        EXPECT_EQ(Prefs::GetInt("high_score_new"), 7);
        Prefs::Close();
    }
}

// A store that could not even be read at start: the game ran on defaults, so a best it wrote
// meanwhile may be smaller than the stored one. When the file comes back, a key that only grows
// keeps the larger value; other changes (a setting) win as they are.
TEST_F(PrefsTest, AStoreThatComesBackNeverTakesASmallerBest) {
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("high_score_song", 900);
    Prefs::SetInt("music", 1);
    Prefs::Close();
    Prefs::onlyGrows = [](std::string_view key) { return key.starts_with("high_score_"); };
    {
        test::FaultyVfs vfs;
        vfs.refuseOpens = true;
        EXPECT_FALSE(Prefs::Open(path_));
        EXPECT_EQ(Prefs::GetInt("high_score_song"), 0);  // nothing could be read
        Prefs::SetInt("high_score_song", 300);
        Prefs::SetInt("high_score_other", 50);
        Prefs::SetInt("music", 0);
        EXPECT_FALSE(Prefs::Save());
    }
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("high_score_song"), 900);
    EXPECT_EQ(Prefs::GetInt("high_score_other"), 50);
    EXPECT_EQ(Prefs::GetInt("music"), 0);
    Reopen();
    EXPECT_EQ(Prefs::GetInt("high_score_song"), 900);
    Prefs::onlyGrows = nullptr;
}

TEST_F(PrefsTest, FailedSavesKeepTheValuesAndSayWhyOnceThenSayWhenSavingWorksAgain) {
    test::FaultyVfs vfs;  // the store's connection goes through it from its open on
    ASSERT_TRUE(Prefs::Open(path_));
    Prefs::SetInt("high_score_a", 10);
    ASSERT_TRUE(Prefs::Save());
    vfs.fullDisk = true;
    Prefs::SetInt("high_score_a", 20);
    EXPECT_FALSE(Prefs::Save());
    Prefs::SetInt("high_score_b", 5);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("high_score_a"), 20);
    auto notices = SaveStatus::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].problem, SaveProblem::DiskFull);
    vfs.fullDisk = false;
    // Another connection holds the store: a lock, not damage.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(SaveStatus::CurrentProblem(), SaveProblem::Locked);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(Kinds(SaveStatus::TakeNotices()), std::vector{SaveNotice::Kind::SavingAgain});
    EXPECT_FALSE(Files::Exists(path_ + ".corrupt-1"));
    Prefs::Close();  // before the shim goes
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(Prefs::GetInt("high_score_a"), 20);
    EXPECT_EQ(Prefs::GetInt("high_score_b"), 5);
    Prefs::Close();  // before the shim goes
}

// A really damaged store: what can still be read is carried into the fresh one, and the backup
// fills in what cannot; the player hears what came back.
TEST_F(PrefsTest, ADamagedStoreIsSalvagedThenFilledFromItsBackup) {
    constexpr int N = 400;
    MakeStore(N);
    ASSERT_TRUE(Prefs::Open(path_));  // an open of a good store backs it up
    Prefs::Close();
    ASSERT_TRUE(Files::IsFile(PrefsDb::BackupPath(path_)));

    // One broken page in the middle of the table.
    auto bytes = *Files::ReadBytes(path_);
    ASSERT_GT(bytes.size(), 4096u * 4);
    const size_t page = bytes.size() / 4096 / 2;
    std::fill(bytes.begin() + page * 4096, bytes.begin() + (page + 1) * 4096, 0x5A);
    ASSERT_TRUE(Files::WriteBytes(path_, bytes));
    // The backup is gone too: only the salvage can bring values back.
    const auto backup = *Files::ReadBytes(PrefsDb::BackupPath(path_));
    Files::Delete(PrefsDb::BackupPath(path_));
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_TRUE(Files::Exists(path_ + ".corrupt-1"));
    const int salvaged = CountStored(N);
    EXPECT_GT(salvaged, N / 2);
    EXPECT_LT(salvaged, N);
    auto notices = SaveStatus::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, SaveNotice::Kind::Recovered);
    EXPECT_EQ(notices[0].salvaged, salvaged);
    Prefs::Close();

    // Nothing readable at all, but a backup: everything comes back from it.
    ASSERT_TRUE(Files::WriteBytes(PrefsDb::BackupPath(path_), backup));
    ASSERT_TRUE(Files::WriteText(path_, "not a database at all, only text"));
    ASSERT_TRUE(Prefs::Open(path_));
    EXPECT_EQ(CountStored(N), N);
    notices = SaveStatus::TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].salvaged, 0);
    EXPECT_EQ(notices[0].fromBackup, N);
    Reopen();
    EXPECT_EQ(CountStored(N), N);
}

TEST_F(PrefsTest, QuittingEmptiesTheWriteAheadLogIntoTheFile) {
    ASSERT_TRUE(Prefs::Open(path_));
    for (int i = 0; i < 50; ++i) Prefs::SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(Prefs::Save());
    ASSERT_GT(Files::Size(path_ + "-wal").value_or(0), 0u);
    Prefs::OnQuit();
    EXPECT_EQ(Files::Size(path_ + "-wal").value_or(0), 0u);
    Prefs::Close();
    EXPECT_EQ(Files::Size(path_ + "-wal").value_or(0), 0u);
}

}  // namespace
}  // namespace engine
