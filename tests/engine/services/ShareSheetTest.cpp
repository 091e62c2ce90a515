/*
 * Runs LocalShareSheet on real files in the harness's folders, with a recording opener in place of
 * the system viewer. The fixture registers that opener with Services before a test builds its
 * sheet. What a share did is then read from its outcome, the copies on disk, the opener's lists
 * and the harness log.
 */
#include "engine/services/ShareSheet.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/ServiceDoubles.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

class ShareSheetTest : public ServicesTest {
protected:
    // The base constructor has already reset Services, so this registration lasts until the base
    // destructor resets it again. The opener field is initialised before this body runs, so it is
    // not null here.
    ShareSheetTest() { Services::SetUrls(opener); }
    std::string Kept() const { return Paths::Join(h.picturesDir(), LocalShareSheet::FOLDER); }
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

TEST_F(ShareSheetTest, EachShareKeepsItsOwnCopyAmongThePicturesAndShowsIt) {
    // The capture file is overwritten by each share; what was shared must not change with it.
    const std::string capture = h.dataDir() + "/Brindle.png";
    LocalShareSheet sheet;
    ASSERT_TRUE(Files::WriteText(capture, "first picture"));
    ShareOutcome first = sheet.Share(capture, "Come play this piano game : Perfect",
                                     "https://play.google.com/store/apps/details?id=x");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.keptAt, Kept() + "/Brindle-1.png");
    // Both shares use the same path with new content: had the first share kept only the path, it
    // would now read "second picture".
    ASSERT_TRUE(Files::WriteText(capture, "second picture"));
    ShareOutcome second = sheet.Share(capture, "again");
    ASSERT_TRUE(second);
    EXPECT_EQ(second.keptAt, Kept() + "/Brindle-2.png");
    EXPECT_EQ(sheet.lastCopy(), second.keptAt);
    EXPECT_EQ(Files::ReadText(first.keptAt), "first picture");
    EXPECT_EQ(Files::ReadText(second.keptAt), "second picture");
    // Each copy opened in the viewer, nothing else.
    EXPECT_EQ(opener->files, (std::vector<std::string>{first.keptAt, second.keptAt}));
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(h.log().Contains(LogLevel::Info, first.keptAt));
    EXPECT_TRUE(h.log().Contains("Come play this piano game : Perfect"));
    EXPECT_TRUE(h.log().Contains("details?id=x"));

    // The same sheet is used again, so the setting must take effect at the next share, not only
    // when a sheet is built.
    Settings::Override(LocalShareSheet::SETTING_OPEN_VIEWER, "false");
    EXPECT_TRUE(sheet.Share(capture, "quiet"));
    EXPECT_EQ(opener->files.size(), 2u) << "the viewer stays closed when the setting says so";
}

TEST_F(ShareSheetTest, TextOnlyIsLoggedAndMissingOrUnwritablePlacesFail) {
    LocalShareSheet sheet;
    ShareOutcome text = sheet.Share("", "just words");
    EXPECT_TRUE(text);
    EXPECT_EQ(text.keptAt, "");
    EXPECT_TRUE(h.log().Contains("just words"));
    EXPECT_FALSE(sheet.Share(h.dataDir() + "/never-captured.png", "text"));
    EXPECT_FALSE(sheet.Share(h.dataDir(), "a folder"));
    // The missing file and the folder log one error each; the text-only share logs none.
    EXPECT_EQ(h.log().Count(LogLevel::Error), 2);

    // A pictures folder that cannot be written: the share fails and leaves no part of a copy.
    const std::string capture = h.dataDir() + "/Brindle.png";
    ASSERT_TRUE(Files::WriteText(capture, "picture"));
    ASSERT_TRUE(Files::MakeDirs(Kept()));
    // Mode 0500 lets the owner list and enter the folder but not write to it, so List can still
    // look inside after the failed share.
    ASSERT_EQ(chmod(Kept().c_str(), 0500), 0);
    if (access(Kept().c_str(), W_OK) != 0) {  // root writes anyway; then only the rest is checked
        EXPECT_FALSE(sheet.Share(capture, "text"));
        EXPECT_TRUE(Files::List(Kept()).empty());
    }
    chmod(Kept().c_str(), 0700);
    // True for root as well, since the share into the locked folder is then skipped and no earlier
    // one made a copy.
    EXPECT_EQ(sheet.lastCopy(), "");
    EXPECT_TRUE(opener->files.empty());
}

}  // namespace
