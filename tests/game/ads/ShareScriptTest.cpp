// Sharing a capture: half a second's wait for the permission, the whole screen written as
// "Brindle.png" and handed to the share sheet with the text and the store link, and what the
// player is told when it cannot be done.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/PixelImage.h"
#include "engine/services/ShareSheet.h"
#include "game/ads/PromoTexts.h"
#include "game/ads/ShareScript.h"
#include "tests/game/ads/PromoFixture.h"

using namespace brindle;

namespace {

struct RecordingSheet : engine::ShareSheet {
    struct Call {
        std::string file, text, link;
    };
    std::vector<Call> calls;
    engine::ShareOutcome Share(const std::string& file, const std::string& text,
                               const std::string& link) override {
        calls.push_back({file, text, link});
        return {true, ""};
    }
};

class ShareScriptTest : public promo_test::PromoTest {
protected:
    ShareScriptTest() {
        share = engine::GameObject::Create("Share")->AddComponent<ShareScript>();
        share->onShared = [this](const AppUtil::CaptureShare& r) { results.push_back(r); };
        h.Step();
    }
    ~ShareScriptTest() override { AppUtil::filePathOverride.clear(); }
    std::string Capture() const { return engine::Paths::Join(h.dataDir(), "Brindle.png"); }
    bool Done(size_t n) {
        return h.StepUntil([&] { return results.size() >= n; }, 600);
    }
    ShareScript* share = nullptr;
    std::vector<AppUtil::CaptureShare> results;
};

}  // namespace

TEST_F(ShareScriptTest, TheScreenIsCapturedHalfASecondLaterAndKeptAmongThePictures) {
    share->Share();
    share->Share();  // a second tap while it runs: one share
    h.StepSeconds(0.45);
    EXPECT_FALSE(engine::Files::Exists(Capture())) << "the permission's half second first";
    EXPECT_TRUE(share->isSharing());
    ASSERT_TRUE(Done(1));
    h.Step(5);
    ASSERT_EQ(results.size(), 1u);
    const auto& r = results[0];
    EXPECT_TRUE(r.written);
    EXPECT_EQ(r.file, Capture());
    auto picture = engine::PixelImage::Load(Capture());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 540);  // the screen's size
    EXPECT_EQ(picture->height, 960);
    EXPECT_EQ(picture->At(10, 10).a, 1.0f) << "opaque";
    // The desktop's sheet kept a copy among the pictures and showed it.
    EXPECT_EQ(r.outcome.keptAt, engine::Paths::Join(h.picturesDir(), "Brindle/Brindle-1.png"));
    EXPECT_EQ(opener->files, (std::vector<std::string>{r.outcome.keptAt}));
    EXPECT_EQ(ShareScript::ToastFor(r),
              "Đã lưu ảnh vào " +
                  ShareScript::PlaceForToast(r.outcome.keptAt, engine::Paths::HomePath()));
    EXPECT_FALSE(share->isSharing());
}

TEST_F(ShareScriptTest, TheTextAndTheStoreLinkGoWithTheSamePictureNameEachTime) {
    auto sheet = std::make_shared<RecordingSheet>();
    engine::Services::SetShare(sheet);
    share->Share();
    ASSERT_TRUE(Done(1));
    share->Share();
    ASSERT_TRUE(Done(2));
    ASSERT_EQ(sheet->calls.size(), 2u);
    for (const auto& c : sheet->calls) {
        EXPECT_EQ(c.file, Capture());
        EXPECT_EQ(c.text, "Come play this piano game : Perfect");
        EXPECT_EQ(c.link, GameConfig::GAME_URL);
    }
    EXPECT_EQ(ShareScript::ToastFor(results[1]), "Đã chia sẻ kết quả!");
}

TEST_F(ShareScriptTest, NoPermissionOrNoWritableFolderSharesNothingAndSaysSo) {
    engine::Settings::Override("permission.storage", "denied");
    share->Share();
    ASSERT_TRUE(Done(1));
    EXPECT_FALSE(results[0].written);
    EXPECT_TRUE(h.log().Contains("Error permision write extenal"));
    EXPECT_FALSE(engine::Files::Exists(Capture()));

    // The capture folder is a file: nothing written, no part left, the player told.
    engine::Settings::Override("permission.storage", "granted");
    const std::string blocked = engine::Paths::Join(h.dataDir(), "blocked");
    ASSERT_TRUE(engine::Files::WriteText(blocked, "a file, not a folder"));
    AppUtil::filePathOverride = blocked;
    share->Share();
    ASSERT_TRUE(Done(2));
    EXPECT_FALSE(results[1].written);
    EXPECT_EQ(ShareScript::ToastFor(results[1]), "Không lưu được ảnh chụp màn hình!");
    for (const auto& name : engine::Files::List(h.dataDir()))
        EXPECT_EQ(name.find("Brindle"), std::string::npos) << name;
    EXPECT_TRUE(opener->files.empty());
}

TEST(ShareScriptPlace, TheToastSaysWhereInOneLine) {
    struct Case {
        std::string path, home, shown;
    };
    const Case cases[] = {
        {"/home/an/Pictures/Brindle/Brindle-1.png", "/home/an", "~/Pictures/Brindle/Brindle-1.png"},
        // "/home/a" is not the folder of "/home/an": no "~", and too long for the line.
        {"/home/an/Pictures/Brindle/Brindle-12.png", "/home/a", "…/Brindle/Brindle-12.png"},
        {"/mnt/storage/photos/2026/December/Brindle/Brindle-3.png", "/home/an",
         "…/December/Brindle/Brindle-3.png"},
        // Letters, not bytes, are counted.
        {"/home/an/Ảnh đẹp/Brindle/Brindle-1.png", "/home/an", "~/Ảnh đẹp/Brindle/Brindle-1.png"},
        {"/home/an/Ảnh chụp màn hình/Brindle/Brindle-1.png", "/home/an", "…/Brindle/Brindle-1.png"},
        {"/Brindle-1.png", "/", "/Brindle-1.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ShareScript::PlaceForToast(c.path, c.home), c.shown);
    }
}
