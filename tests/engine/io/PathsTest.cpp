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

}  // namespace
}  // namespace engine
