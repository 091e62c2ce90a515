/*
 * Tests for how the program's folders are chosen: data, logs, pictures and assets, each from an
 * explicit setting, environment variables or a default. The explicit settings and the environment
 * belong to the whole process, so the tests undo what they change: ScopedEnv restores variables at
 * the end of its scope, and an empty path passed to a setter clears its setting. Expected paths
 * are mostly built under a temporary folder that also stands in for the home folder.
 */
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
    // A null value removes the variable for the scope. The old value is copied first, because
    // setenv may invalidate the pointer that getenv returned.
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
    // Only the pointer is kept, so the name must outlive the object; the tests here pass string
    // literals.
    const char* name_;
    // Empty means the variable didn't exist, which is not the same as set to "": the destructor
    // then unsets it.
    std::optional<std::string> old_;
};

TEST(Paths, JoinPutsExactlyOneSeparator) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    // An empty side adds no separator, and a root of "/" keeps its slash instead of being trimmed
    // away.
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

// The data folder and the log folder, from the XDG variables and the overrides; both are made
// the first time they are asked for.
TEST(Paths, DataAndLogFoldersByPrecedence) {
    test::TempDir tmp;
    ScopedEnv home("HOME", tmp.Path().c_str());
    struct Case {
        std::string xdgData, xdgState, dataEnv, option;  // "" = not set
        std::string data, logs;
    };
    // Each later source beats the earlier ones: home folder, XDG variables, BRINDLE_DATA_DIR, then
    // the option. The last row sets them all and expects the option.
    const Case cases[] = {
        {tmp / "xdg", tmp / "state", "", "", tmp / "xdg/brindle", tmp / "state/brindle"},
        // Relative XDG values are invalid and ignored.
        {"relative/dir", "relative", "", "", tmp / ".local/share/brindle",
         tmp / ".local/state/brindle"},
        // A data folder given for the run holds its logs too: nothing lands in the home folder.
        {tmp / "xdg", tmp / "state", tmp / "env", "", tmp / "env", tmp / "env/logs"},
        {tmp / "xdg", tmp / "state", tmp / "env", tmp / "option", tmp / "option",
         tmp / "option/logs"},
    };
    // The pointer refers into the string passed in, so that string must stay alive while the
    // pointer is used; the rows of the table do.
    auto orNull = [](const std::string& v) { return v.empty() ? nullptr : v.c_str(); };
    for (const auto& c : cases) {
        ScopedEnv xdgData("XDG_DATA_HOME", orNull(c.xdgData));
        ScopedEnv xdgState("XDG_STATE_HOME", orNull(c.xdgState));
        ScopedEnv dataEnv("BRINDLE_DATA_DIR", orNull(c.dataEnv));
        // An empty option clears the one from the row before.
        Paths::SetPersistentDataPath(c.option);
        EXPECT_EQ(Paths::PersistentDataPath(), c.data);
        EXPECT_EQ(Paths::LogPath(), c.logs);
        // This must follow the two queries above, since asking for the paths is what creates the
        // folders.
        EXPECT_TRUE(Files::IsDir(c.data) && Files::IsDir(c.logs)) << c.logs;
    }
    Paths::SetPersistentDataPath("");
}

TEST(Paths, PicturesFolderByPrecedence) {
    test::TempDir tmp;
    ScopedEnv home("HOME", tmp.Path().c_str());
    // Without this variable the user-dirs file is looked for in .config under the home folder,
    // where the test writes it.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    const std::string dirs = tmp / ".config/user-dirs.dirs";
    struct Case {
        std::string env;       // $XDG_PICTURES_DIR, "" = not set
        std::string userDirs;  // the file's text, "" = no file
        std::string want;
    };
    // An absolute variable beats the file, and a relative path from either source is ignored.
    // "$HOMEX/y" must not be taken as $HOME followed by "X/y".
    const Case cases[] = {
        {"", "", tmp / "Pictures"},
        {"", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         tmp / "Bilder"},
        {"", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n",
         "/srv/photos"},
        // The home folder itself means "none" (xdg-user-dir's answer then): ~/Pictures.
        {"", "XDG_PICTURES_DIR=\"$HOME/\"\n", tmp / "Pictures"},
        {"", "XDG_PICTURES_DIR=\"relative/x\"\n", tmp / "Pictures"},
        {"", "XDG_PICTURES_DIR=\"$HOMEX/y\"\n", tmp / "Pictures"},
        {"/mnt/shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/mnt/shots"},
        {"relative", "", tmp / "Pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userDirs);
        ScopedEnv env("XDG_PICTURES_DIR", c.env.empty() ? nullptr : c.env.c_str());
        // Removes the file left by an earlier row: the last row has none, but the row before it
        // wrote one.
        if (c.userDirs.empty())
            Files::Delete(dirs);
        else
            ASSERT_TRUE(Files::WriteText(dirs, c.userDirs));
        EXPECT_EQ(Paths::PicturesPath(), c.want);
    }
    Paths::SetPicturesPath(tmp / "given");
    EXPECT_EQ(Paths::PicturesPath(), tmp / "given");
    Paths::SetPicturesPath("");
}

TEST(Paths, AssetsDefaultToTheFolderBesideTheBinary) {
    ScopedEnv env("BRINDLE_ASSETS_DIR", nullptr);
    Paths::SetAssetsPath("");
    EXPECT_EQ(Paths::AssetsPath(), Paths::Join(Paths::ExecutableDir(), "assets"));
    {
        ScopedEnv set("BRINDLE_ASSETS_DIR", "/opt/brindle/assets");
        EXPECT_EQ(Paths::AssetsPath(), "/opt/brindle/assets");
        // The variable is still set here, so this shows that the explicit path wins over it.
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
    // The folder beside the binary is tried first, then share/brindle one level up. With the
    // trailing slash, cutting at the last "/" would only give usr/games, not usr.
    const Case cases[] = {
        {tmp / "build/bin", tmp / "build/bin/assets"},   // the build tree: beside the binary
        {tmp / "usr/games", tmp / "usr/share/brindle"},  // installed
        {tmp / "usr/games/", tmp / "usr/share/brindle"},
        {tmp / "empty/bin", tmp / "empty/bin/assets"},  // neither: where the build puts them
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::AssetsBeside(c.exeDir), c.assets) << c.exeDir;
}

}  // namespace
}  // namespace engine
