// The program and its data folder: one copy per folder, and what a killed copy left behind is
// cleaned up at the next start.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/DataLock.h"

namespace fs = std::filesystem;

namespace {

const std::string kBrindleBin = std::string(BRINDLE_BIN_DIR) + "/brindle";

// The status stays -1 when the run did not end in a normal exit, so no expected exit code can
// match it by accident.
struct ProgramRun {
    int status = -1;
    std::string err;
};

// Blocks until the program has ended. The paths are single-quoted for the shell, while args goes
// in bare so that the shell splits it into separate options.
ProgramRun Start(const fs::path& dataDir, const std::string& args) {
    // Beside the data folder, not in it, so the capture adds nothing to the folder under test.
    const fs::path errFile = dataDir.string() + ".stderr";
    const std::string cmd = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null BRINDLE_ASSETS_DIR='" +
                            std::string(BRINDLE_TEST_ASSETS_DIR) + "' '" + kBrindleBin +
                            "' --headless --data-dir '" + dataDir.string() + "' " + args +
                            " >/dev/null 2>'" + errFile.string() + "'";
    ProgramRun r;
    const int st = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code: an exit with 5 has to be unpacked before
    // it compares equal to 5.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    fs::remove(errFile);
    return r;
}

fs::path MakeDir(const char* label) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("brindle-") + label + "-XXXXXX")).string();
    // mkdtemp writes the final name over the XXXXXX, so it needs a writable buffer with its own
    // terminating zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return fs::path(mkdtemp(buf.data()));
}

TEST(DataFolder, ASecondCopyOnTheSameFolderSaysSoAndExitsWithItsOwnCode) {
    const fs::path dir = MakeDir("lock");
    // The test process itself plays the first copy: it holds the folder while Start runs the
    // second.
    ASSERT_EQ(engine::DataLock::Acquire(dir.string()), engine::DataLock::Result::Acquired);
    ProgramRun second = Start(dir, "--song tutorial --frames 5");
    EXPECT_EQ(second.status, 5);
    EXPECT_NE(second.err.find("already running with the data folder " + dir.string()),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(fs::exists(dir / "prefs.db")) << "the second copy must not touch the store";
    // Must come before the next start, which shows that the same folder works once it is free.
    engine::DataLock::Release();

    ProgramRun alone = Start(dir, "--song tutorial --frames 5");
    EXPECT_EQ(alone.status, 0) << alone.err;
    fs::remove_all(dir);
}

TEST(DataFolder, TemporaryFilesOfWritesCutShortAreRemovedAtStart) {
    const fs::path dir = MakeDir("temps");
    fs::create_directories(dir / "MusicData");
    // One leftover at the top and one in MusicData, so that cleaning only the top folder would
    // fail.
    for (const char* name :
         {".list_new_songs_from_server.dat.tmp-999-0", "MusicData/.song-hard.json.tmp-1234-7"})
        std::ofstream(dir / name) << "half a file";
    // An ordinary file, to show that the cleaning goes by name and does not empty the folder.
    std::ofstream(dir / "keep.json") << "{}";
    ProgramRun r = Start(dir, "--song tutorial --frames 5");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / ".list_new_songs_from_server.dat.tmp-999-0"));
    EXPECT_FALSE(fs::exists(dir / "MusicData/.song-hard.json.tmp-1234-7"));
    EXPECT_TRUE(fs::exists(dir / "keep.json"));
    // The store quit cleanly: its log was emptied into the file.
    EXPECT_EQ(fs::exists(dir / "prefs.db-wal") ? fs::file_size(dir / "prefs.db-wal") : 0u, 0u);
    fs::remove_all(dir);
}

}  // namespace
