/*
 * Tests for finding resources under the assets folder by name, with or without extension, and for
 * refusing names that could lead out of it. The fixture points the process-wide assets path at a
 * temporary folder before each test and clears it afterwards.
 */
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

// Holds two separate folders: one serves as the assets root, the other holds a file that no lookup
// may return.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Paths::SetAssetsPath(assets_.Path());
        ASSERT_TRUE(Files::WriteText(assets_ / "Level/song-hard.json", "{\"chart\":1}"));
        ASSERT_TRUE(Files::WriteText(assets_ / "maps/tutorialDialogue.txt", "line"));
        ASSERT_TRUE(Files::WriteText(assets_ / "MusicData/x_Inst.mp3", "ID3"));
        ASSERT_TRUE(Files::WriteText(assets_ / "both", "exact"));
        ASSERT_TRUE(Files::WriteText(assets_ / "both.json", "json"));
        ASSERT_TRUE(Files::MakeDirs(assets_ / "folder.json"));  // a folder is no resource
        ASSERT_TRUE(Files::WriteText(assets_ / "folder.txt", "txt"));
        ASSERT_TRUE(Files::WriteText(outside_ / "secret.txt", "keep out"));
    }
    void TearDown() override { Paths::SetAssetsPath(""); }

    test::TempDir assets_;
    test::TempDir outside_;
};

TEST_F(ResourcesTest, FindsNamesWithOrWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("Level/song-hard"), "{\"chart\":1}");
    EXPECT_EQ(Resources::LoadText("Level/song-hard.json"), "{\"chart\":1}");
    EXPECT_EQ(Resources::LoadText("maps/tutorialDialogue"), "line");
    EXPECT_EQ(Resources::PathOf("MusicData/x_Inst"), assets_ / "MusicData/x_Inst.mp3");
    EXPECT_EQ(Resources::LoadText("both"), "exact");  // the exact name comes first
    // The folder named folder.json is passed over, and the search goes on to folder.txt.
    EXPECT_EQ(Resources::LoadText("folder"), "txt");
    auto bytes = Resources::LoadBytes("MusicData/x_Inst");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 3u);
}

TEST_F(ResourcesTest, MissingLogsNothingUnsafeIsRefusedAndLogged) {
    LogCapture log;
    EXPECT_FALSE(Resources::Exists("Level/unknown-easy"));
    EXPECT_EQ(Resources::LoadText("maps/none"), std::nullopt);
    EXPECT_TRUE(log.Entries().empty());

    // Builds a relative way out: if the other folder were /tmp/b, the name would be "../b/secret",
    // which lacks only the .txt that the lookup could add.
    std::string escape = "../" + outside_.Path().substr(outside_.Path().rfind('/') + 1) + "/secret";
    for (std::string name :
         {escape, outside_ / "secret", std::string("Level//song-hard"), std::string(".hidden"),
          std::string("Level/song-hard/"), std::string("")}) {
        // Clearing for each name makes the count below belong to that name alone.
        log.Clear();
        EXPECT_EQ(Resources::LoadText(name), std::nullopt) << name;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << name;
    }
}

}  // namespace
}  // namespace engine
