// The log file a player attaches to a bug report: appended across runs, rotated by size so it
// never grows without bound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Gives each test a new directory of its own, so files from an earlier run can't affect which logs
// exist or how large they are.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a string literal, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/brindle-log-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir_ = made;
    }
    void TearDown() override {
        // The log's file setting is global and outlasts the test, so it is reset before the
        // directory is removed.
        Log::SetFile("");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A file that can't be opened reads as an empty string, so the caller's search for text fails
    // and no exception is thrown.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

TEST_F(LogFile, ANewRunAppendsToTheLastOne) {
    const fs::path file = dir_ / "brindle.log";
    Log::SetFile(file.string());
    Log::Debug("first run");
    Log::SetFile("");
    Log::SetFile(file.string());
    Log::Error("second run");
    Log::SetFile("");
    const std::string text = Read(file);
    EXPECT_NE(text.find("[debug] first run"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] second run"), std::string::npos) << text;
}

TEST_F(LogFile, RotatesBySizeAndKeepsAFewFiles) {
    const fs::path file = dir_ / "brindle.log";
    Log::SetFile(file.string());
    const std::string line(200, 'x');  // debug: to the file only, not the console
    // Enough text for two files more than the rotated ones, before any prefix or line end is
    // counted. With 3 rotated files, 5 files' worth must fit into 4 places, so the oldest has to
    // be dropped.
    const size_t lines = Log::FILE_BYTES * (Log::ROTATED_FILES + 2) / line.size();
    for (size_t i = 0; i < lines; ++i) Log::Debug(line);
    Log::SetFile("");

    EXPECT_TRUE(fs::exists(file));
    for (size_t i = 1; i <= Log::ROTATED_FILES; ++i) {
        const fs::path old = dir_ / ("brindle." + std::to_string(i) + ".log");
        ASSERT_TRUE(fs::exists(old)) << old;
        EXPECT_LE(fs::file_size(old), Log::FILE_BYTES);
    }
    EXPECT_FALSE(fs::exists(dir_ / ("brindle." + std::to_string(Log::ROTATED_FILES + 1) + ".log")));
    EXPECT_LE(fs::file_size(file), Log::FILE_BYTES);
}

}  // namespace
}  // namespace engine
