#include "engine/services/ShareSheet.h"

#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using ShareSheetTest = ServicesTest;

TEST_F(ShareSheetTest, EveryShareKeepsItsOwnCopy) {
    // The capture file is overwritten by each share; what was shared must not change with it.
    const std::string capture = h.dataDir() + "/Brindle.png";
    LocalShareSheet sheet;
    ASSERT_TRUE(Files::WriteText(capture, "first picture"));
    ASSERT_TRUE(sheet.Share(capture, "Come play this piano game : Perfect"));
    const std::string first = sheet.lastCopy();
    ASSERT_TRUE(Files::WriteText(capture, "second picture"));
    ASSERT_TRUE(sheet.Share(capture, "again"));
    EXPECT_NE(sheet.lastCopy(), first);
    EXPECT_EQ(Files::ReadText(first), "first picture");
    EXPECT_EQ(Files::ReadText(sheet.lastCopy()), "second picture");
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, first));
    EXPECT_TRUE(h.log().Contains("Come play this piano game : Perfect"));
}

TEST_F(ShareSheetTest, TextOnlyIsLoggedAndAMissingFileFails) {
    LocalShareSheet sheet;
    EXPECT_TRUE(sheet.Share("", "just words"));
    EXPECT_TRUE(h.log().Contains("just words"));
    EXPECT_FALSE(sheet.Share(h.dataDir() + "/never-captured.png", "text"));
    EXPECT_FALSE(sheet.Share(h.dataDir(), "a folder"));
    EXPECT_EQ(h.log().Count(LogLevel::Error), 2);
    EXPECT_EQ(sheet.lastCopy(), "");
}

}  // namespace
