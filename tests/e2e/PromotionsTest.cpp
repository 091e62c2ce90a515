// The game's own promotions end to end, in-process with the real scenes against the real
// brindle-backend (a child process with the composed online songs and their banners imported):
// the song list and home show their slots' banners, picture and caption, clear of the bottom
// ad banner; a scripted tap on the list's opens its link through the URL opener; a song played
// from the list ends on the result panel, whose share button keeps a picture of that panel
// among the player's pictures. Pictures (the build's e2e-pictures/promotions/): the banner,
// the shared picture, the rating prompt, the promotion panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/testing/ServiceDoubles.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsModule.h"
#include "game/ads/BannerAds.h"
#include "game/ads/BannerArea.h"
#include "game/ads/RatePopup.h"
#include "game/ads/ShareScript.h"
#include "game/ads/promo/ResultPromotions.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/home/HomeScenes.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "tests/e2e/BackendService.h"
#include "tests/e2e/BrindleRun.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/game/support/Tappables.h"

namespace {

namespace fs = std::filesystem;
using e2e::Program;

constexpr const char* kSuite = "promotions";
constexpr const char* kSong = "tutorial";  // open from the start

nlohmann::json ImportedBanner(const std::string& slot) {
    auto index =
        nlohmann::json::parse(brindle_e2e::Slurp(brindle_e2e::kOnlineSongs / "online.json"));
    for (const auto& b : index["banners"])
        if (b["id"] == slot) return b;
    return {};
}

brindle::BannerAds* Banner(const std::string& slot) {
    for (auto* b : engine::FindObjectsOfType<brindle::BannerAds>())
        if (b->id == slot) return b;
    return nullptr;
}

// The centre of an element on the screen, as a finger touches it (pixels, y down).
engine::Vector2 CentreOf(const engine::Component* c) {
    engine::Vector3 corners[4];
    static_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners(corners);
    return engine::RectTransform::ScreenPointFromWorld((corners[0] + corners[2]) * 0.5f);
}

// The banner's strip ends above the room of the bottom ad banner (screen pixels, y down).
void ExpectClearOfTheAdBanner(const brindle::BannerAds& banner) {
    const brindle::BannerArea* area = brindle::BannerArea::ins();
    ASSERT_NE(area, nullptr);
    const engine::Rect ad =
        brindle::test::ScreenRectOf(*static_cast<const engine::RectTransform*>(area->transform()));
    const engine::Rect strip = brindle::test::ScreenRectOf(
        *static_cast<const engine::RectTransform*>(banner.gShow->transform()));
    EXPECT_GT(ad.height, 0) << "the ad banner takes its room";
    EXPECT_LE(strip.y + strip.height, ad.y + 0.5f) << banner.id << " over the ad banner";
}

// How far two pictures are apart over a patch around `at` (pixels, y down): the mean of the
// channels' differences, 0…1.
double PatchDifference(const engine::PixelImage& a, const engine::PixelImage& b, engine::Vector2 at,
                       int half = 12) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
        for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
            if (x < 0 || y < 0 || x >= a.width || y >= a.height || x >= b.width || y >= b.height)
                continue;
            const engine::Color p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    return n ? sum / n : 1;
}

class Promotions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(brindle_e2e::kOnlineSongs / "online.json"))
            GTEST_SKIP() << "no online songs composed";
        service = brindle_e2e::TempDir("promo-service");
        backend = std::make_unique<brindle_e2e::Backend>(service);
    }
    void TearDown() override {
        if (backend) backend->Stop();
        fs::remove_all(service);
    }
    fs::path service;
    std::unique_ptr<brindle_e2e::Backend> backend;
};

}  // namespace

TEST_F(Promotions, TheSongListsBannerOpensItsLinkAndAResultSharesAPictureOfItsPanel) {
    backend->Serve();
    const nlohmann::json imported = ImportedBanner(brindle::BannerAds::SLOT_LEVEL_SELECT);
    ASSERT_TRUE(imported.is_object()) << "the composed songs bring a banner for the song list";
    e2e::DataDir dir("promotions");
    e2e::ProgramOptions options;
    options.pictures = true;
    Program p(dir.path, options);
    backend->UseInGame();
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::Services::SetUrls(opener);
    auto& in = engine::InstallScriptedInput(p.h());

    // ---- the song list: its banner arrives from the service, picture and caption ----
    engine::SceneManager::LoadScene(brindle::LEVEL_SELECT_SCENE_NAME);
    ASSERT_TRUE(p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME));
    brindle::BannerAds* banner = nullptr;
    ASSERT_TRUE(p.Until(
        [&] {
            banner = Banner(brindle::BannerAds::SLOT_LEVEL_SELECT);
            return banner && banner->isShowing();
        },
        60 * 60))
        << "no banner on the song list";
    ASSERT_TRUE(banner->image->sprite()) << "the banner shows the service's picture";
    EXPECT_TRUE(banner->image->gameObject()->activeInHierarchy());
    EXPECT_EQ(banner->text->text, imported["text"].get<std::string>());
    EXPECT_TRUE(engine::Files::IsFile(engine::Paths::Join(dir.path, banner->pictureFile())));
    // The picture is the one the service has: its size, decoded from the kept file.
    auto kept = engine::PixelImage::Load(engine::Paths::Join(dir.path, banner->pictureFile()));
    auto served = engine::PixelImage::Load(
        (brindle_e2e::kOnlineSongs / imported["image"].get<std::string>()).string());
    ASSERT_TRUE(kept && served);
    EXPECT_EQ(std::make_pair(kept->width, kept->height),
              std::make_pair(served->width, served->height));
    p.h().StepSeconds(1);
    ExpectClearOfTheAdBanner(*banner);
    EXPECT_TRUE(p.Picture(kSuite, "01-song-list-banner"));

    // ---- a tap on it, as a finger does: the link through the opener ----
    const engine::Vector2 at = CentreOf(banner->button.get());
    in.PressFingerNext(0, at);
    p.h().Step(2);
    in.ReleaseFingerNext(0);
    p.h().Step(2);
    EXPECT_EQ(opener->opened, (std::vector<std::string>{imported["url"].get<std::string>()}));

    // ---- a song from the list to its result; the share button keeps a picture of it ----
    brindle::SongUI* cell = nullptr;
    for (auto* c : engine::FindObjectsOfType<brindle::SongUI>())
        if (c->songID == kSong && c->dataIndex >= 0) cell = c;
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(p.Press("PlayButton", cell->gameObject()));
    ASSERT_TRUE(p.UntilScene(brindle::GAME_SCENE)) << Program::State();
    brindle::GameResult* result = nullptr;
    ASSERT_TRUE(p.Until(
        [&] {
            auto* gc = brindle::GameController::THIS.get();
            result = gc && gc->gameUI ? gc->gameUI->gameResult.get() : nullptr;
            return result && result->isShowGameResult();
        },
        e2e::kMaxFramesPerLeg))
        << Program::State();
    engine::RenderSystem::Current()->drawing = true;  // the share captures the screen
    engine::Button* shareButton = Program::FindButton("ShareButton");
    ASSERT_NE(shareButton, nullptr) << "the result panel offers to share";
    const engine::Vector2 continueAt = CentreOf(result->continueButton.get());
    shareButton->Press();
    auto* share = result->GetComponent<brindle::ShareScript>();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(p.Until([&] { return !share->isSharing(); }, 60 * 5));
    ASSERT_EQ(opener->files.size(), 1u) << "the desktop shows the kept picture";
    const std::string copy = opener->files[0];
    EXPECT_EQ(copy, engine::Paths::Join(p.h().picturesDir(), "Brindle/Brindle-1.png"));
    auto picture = engine::PixelImage::Load(copy);
    ASSERT_TRUE(picture) << "the shared picture decodes";
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(540, 960));
    // It is the result panel: its continue button where the screen has it now.
    EXPECT_TRUE(result->isShowGameResult());
    const engine::PixelImage frame = p.Frame();
    ASSERT_FALSE(frame.empty());
    EXPECT_LT(PatchDifference(*picture, frame, continueAt), 0.02);
    const fs::path pictures = Program::PicturesDir(kSuite);
    std::error_code ec;  // beside the others, to look at
    fs::copy_file(copy, pictures / "02-shared.png", fs::copy_options::overwrite_existing, ec);

    // ---- the rating prompt over the result (shown here whatever the draw) ----
    brindle::RatePopup* prompt = brindle::ResultPromotions::PromptOf(*result);
    ASSERT_NE(prompt, nullptr);
    for (int i = 0; i < 60 && !prompt->isShowing(); ++i) prompt->RandomShow();
    p.h().StepSeconds(0.6);
    EXPECT_TRUE(p.Picture(kSuite, "03-rating-prompt"));
    ASSERT_TRUE(prompt->isShowing());
    prompt->btnNo->Press();
    engine::RenderSystem::Current()->drawing = false;

    // ---- back at home: the promotion panel with the game's own promotion ----
    engine::SceneManager::LoadScene(brindle::HOME_SCENE);
    ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
    brindle::BannerAds* home = nullptr;
    ASSERT_TRUE(p.Until(
        [&] {
            home = Banner(brindle::BannerAds::SLOT_HOME);
            return home && home->isShowing();
        },
        60 * 60));
    ExpectClearOfTheAdBanner(*home);
    auto* panel = engine::FindObjectOfType<brindle::AdsModule>();
    ASSERT_NE(panel, nullptr);
    if (!panel->isShowing()) panel->show();
    p.h().StepSeconds(2.5);
    EXPECT_TRUE(panel->isShowing());
    EXPECT_TRUE(p.Picture(kSuite, "04-promotion-panel"));
}
