#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "game/catalogue/Song.h"
#include "game/progress/DataIOManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using Ids = std::vector<std::string>;

class DataIOManagerTest : public ProgressTest {
protected:
    DataIOManager& io = DataIOManager::ins();
    std::string Data(const std::string& name) const {
        return engine::Paths::Join(engine::Paths::PersistentDataPath(), name);
    }
};

TEST_F(DataIOManagerTest, RoundTripAndOverwriteWithShorter) {
    EXPECT_FALSE(io.Load<Ids>(DataIOManager::LIST_NEW_SONGS_FROM_SERVER));  // never saved

    const Ids three{"b_song", "a_song", "c_song"};
    ASSERT_TRUE(io.Save(three, DataIOManager::LIST_NEW_SONGS_FROM_SERVER));
    EXPECT_TRUE(engine::Files::IsFile(Data("list_new_songs_from_server.dat")));
    EXPECT_EQ(io.Load<Ids>(DataIOManager::LIST_NEW_SONGS_FROM_SERVER), three);

    ASSERT_TRUE(io.Save(Ids{"z"}, DataIOManager::LIST_NEW_SONGS_FROM_SERVER));
    EXPECT_EQ(io.Load<Ids>(DataIOManager::LIST_NEW_SONGS_FROM_SERVER), Ids{"z"});

    // Without a key the value lives in gamedata.dat.
    ASSERT_TRUE(io.Save(Ids{"x"}));
    EXPECT_TRUE(engine::Files::IsFile(Data("gamedata.dat")));
    EXPECT_EQ(io.Load<Ids>(), Ids{"x"});
}

TEST_F(DataIOManagerTest, SongRecordsKeepEveryField) {
    Song s("tutorial", "tut_file", "Đường", "Ca sĩ", true, true, false, false);
    s.speedMultipleEasy = 0.5f;
    s.speedMultipleHard = 1.5f;
    s.week = 3;
    s.timeStart = 1.25f;
    s.timeEnd = 60.5f;
    s.costAds = 2;
    std::vector<SongRef> list{std::make_shared<Song>(s), std::make_shared<Song>()};
    ASSERT_TRUE(io.SaveSongs(list, DataIOManager::LIST_SONGS_YOUTUBE));
    auto back = io.LoadSongs(DataIOManager::LIST_SONGS_YOUTUBE);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0]->ToJson(), s.ToJson());
    EXPECT_EQ((*back)[0]->songNameUnicode, "Duong");
}

// A file holding another type reads as none, both ways; so do damaged and foreign files.
TEST_F(DataIOManagerTest, WrongTypeOrDamagedFileReadsAsNone) {
    ASSERT_TRUE(io.Save(Ids{"a", "b"}, "ids"));
    EXPECT_FALSE(io.LoadSongs("ids"));
    ASSERT_TRUE(io.SaveSongs({std::make_shared<Song>()}, "songs"));
    EXPECT_FALSE(io.Load<Ids>("songs"));

    ASSERT_TRUE(engine::Files::WriteText(Data("damaged.dat"), "\xff\x01not cbor"));
    EXPECT_FALSE(io.Load<Ids>("damaged"));
    EXPECT_FALSE(io.LoadSongs("damaged"));
}

TEST_F(DataIOManagerTest, UnsafeKeyIsRefused) {
    for (const char* key : {"../outside", "a/b", ".hidden"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(io.Save(Ids{"a"}, key));
        EXPECT_FALSE(io.Load<Ids>(key));
    }
    EXPECT_FALSE(engine::Files::Exists(
        engine::Paths::Join(engine::Paths::PersistentDataPath(), "../outside.dat")));
}

// A write that dies half-way must not take the old value with it. A child process saves two
// different lists over and over and is killed at an arbitrary point of that loop: whatever
// moment the kill hits, the file reads as one of the complete values, never as none.
TEST_F(DataIOManagerTest, KilledWriteLeavesACompleteValue) {
    const Ids small{"small"};
    Ids big;
    for (int i = 0; i < 20000; ++i) big.push_back("song_" + std::to_string(i));
    ASSERT_TRUE(io.Save(small, "list"));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        for (int i = 0;; ++i) {
            io.Save(i % 2 ? small : big, "list");
            if (i == 1 && write(ready[1], "x", 1) != 1) _exit(2);
        }
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);  // the child is inside its loop of writes
    close(ready[0]);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto back = io.Load<Ids>("list");
    ASSERT_TRUE(back) << "an interrupted write left an unreadable file";
    EXPECT_TRUE(*back == small || *back == big);
}

// The wipe removes our save files only: regular files named *.dat at the top of the folder,
// even when the folder's own path contains ".dat".
TEST_F(DataIOManagerTest, DeleteAllRemovesOnlyDatFiles) {
    const std::string dir = engine::Paths::Join(h.dataDir(), "my.data.dat.folder");
    ASSERT_TRUE(engine::Files::MakeDirs(dir));
    engine::Paths::SetPersistentDataPath(dir);

    ASSERT_TRUE(io.Save(Ids{"a"}));
    ASSERT_TRUE(io.Save(Ids{"b"}, "list_all_songs_from_server"));
    ASSERT_TRUE(engine::Files::WriteText(dir + "/notes.txt", "keep"));
    ASSERT_TRUE(engine::Files::WriteText(dir + "/backup.dat.txt", "keep"));
    ASSERT_TRUE(engine::Files::WriteText(dir + "/prefs.db", "keep"));
    ASSERT_TRUE(engine::Files::MakeDirs(dir + "/folder.dat"));
    ASSERT_TRUE(engine::Files::WriteText(dir + "/folder.dat/inner.dat", "keep"));

    io.DeleteAll();
    EXPECT_FALSE(engine::Files::Exists(dir + "/gamedata.dat"));
    EXPECT_FALSE(engine::Files::Exists(dir + "/list_all_songs_from_server.dat"));
    for (const char* kept : {"notes.txt", "backup.dat.txt", "prefs.db", "folder.dat/inner.dat"})
        EXPECT_TRUE(engine::Files::IsFile(dir + "/" + kept)) << kept;
    EXPECT_TRUE(h.log().Contains("File :: " + dir + "/notes.txt"));
    engine::Paths::SetPersistentDataPath(h.dataDir());
}

}  // namespace
}  // namespace brindle::test
