#include "engine/io/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/io/Files.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, JoinPutsExactlyOneSeparator) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    const Case cases[] = {
        {"dir", "file", "dir/file"},
        {"dir/", "file", "dir/file"},
        {"dir", "/file", "dir/file"},  // download names start with "/"
        {"dir//", "//file", "dir/file"},
        {"/", "file", "/file"},
        {"dir", "", "dir"},
        {"", "file", "file"},
        {"a/b", "c/d.json", "a/b/c/d.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::Join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

TEST(Paths, PersistentDataPathPrecedenceAndCreation) {
    test::TempDir tmp;
    ScopedEnv xdg("XDG_DATA_HOME", (tmp / "xdg").c_str());
    ScopedEnv data("BRINDLE_DATA_DIR", nullptr);
    Paths::SetPersistentDataPath("");
    EXPECT_EQ(Paths::PersistentDataPath(), tmp / "xdg/brindle");
    EXPECT_TRUE(Files::IsDir(tmp / "xdg/brindle"));  // created on demand

    {
        ScopedEnv relative("XDG_DATA_HOME", "relative/dir");  // invalid: ignored
        ScopedEnv home("HOME", tmp.Path().c_str());
        EXPECT_EQ(Paths::PersistentDataPath(), tmp / ".local/share/brindle");
    }
    {
        ScopedEnv env("BRINDLE_DATA_DIR", (tmp / "env").c_str());
        EXPECT_EQ(Paths::PersistentDataPath(), tmp / "env");
        Paths::SetPersistentDataPath(tmp / "option");
        EXPECT_EQ(Paths::PersistentDataPath(), tmp / "option");
        EXPECT_TRUE(Files::IsDir(tmp / "option"));
    }
    Paths::SetPersistentDataPath("");
}

TEST(Paths, AssetsDefaultToTheFolderBesideTheBinary) {
    ScopedEnv env("BRINDLE_ASSETS_DIR", nullptr);
    Paths::SetAssetsPath("");
    EXPECT_EQ(Paths::AssetsPath(), Paths::Join(Paths::ExecutableDir(), "assets"));
    {
        ScopedEnv set("BRINDLE_ASSETS_DIR", "/opt/brindle/assets");
        EXPECT_EQ(Paths::AssetsPath(), "/opt/brindle/assets");
        Paths::SetAssetsPath("/somewhere/else");
        EXPECT_EQ(Paths::AssetsPath(), "/somewhere/else");
        EXPECT_EQ(Paths::StreamingAssetsPath(), "/somewhere/else");
    }
    Paths::SetAssetsPath("");
}

TEST(Paths, AssetsOfTheBuildTreeOrOfAnInstalledTree) {
    test::TempDir tmp;
    ASSERT_TRUE(Files::MakeDirs(tmp / "build/bin/assets"));
    ASSERT_TRUE(Files::MakeDirs(tmp / "usr/games"));
    ASSERT_TRUE(Files::MakeDirs(tmp / "usr/share/brindle"));
    ASSERT_TRUE(Files::MakeDirs(tmp / "empty/bin"));
    struct Case {
        std::string exeDir, assets;
    };
    const Case cases[] = {
        {tmp / "build/bin", tmp / "build/bin/assets"},   // the build tree: beside the binary
        {tmp / "usr/games", tmp / "usr/share/brindle"},  // installed
        {tmp / "usr/games/", tmp / "usr/share/brindle"},
        {tmp / "empty/bin", tmp / "empty/bin/assets"},  // neither: where the build puts them
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::AssetsBeside(c.exeDir), c.assets) << c.exeDir;
}

TEST(Paths, LogsFollowAGivenDataFolderAndTheStateFolderOtherwise) {
    test::TempDir tmp;
    ScopedEnv data("BRINDLE_DATA_DIR", nullptr);
    ScopedEnv home("HOME", tmp.Path().c_str());
    Paths::SetPersistentDataPath("");
    {
        ScopedEnv state("XDG_STATE_HOME", (tmp / "state").c_str());
        EXPECT_EQ(Paths::LogPath(), tmp / "state/brindle");
        EXPECT_TRUE(Files::IsDir(tmp / "state/brindle"));  // created on demand
    }
    {
        ScopedEnv state("XDG_STATE_HOME", "relative");  // invalid: ignored
        EXPECT_EQ(Paths::LogPath(), tmp / ".local/state/brindle");
    }
    {
        ScopedEnv env("BRINDLE_DATA_DIR", (tmp / "env").c_str());
        EXPECT_EQ(Paths::LogPath(), tmp / "env/logs");
    }
    Paths::SetPersistentDataPath(tmp / "option");
    EXPECT_EQ(Paths::LogPath(), tmp / "option/logs");
    EXPECT_TRUE(Files::IsDir(tmp / "option/logs"));
    Paths::SetPersistentDataPath("");
}

}  // namespace
}  // namespace engine
