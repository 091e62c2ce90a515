// The online tab of the song list screen against a local stand-in for the backend: the
// server's songs listed when the screen starts, a download with its bar and percentage, the
// song in place afterwards, the back key stopping a download, and the toast when the service
// cannot be reached. Pictures of each step go to bin/pictures/online-*.png for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/testing/RenderTesting.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/NetworkConnectionStatus.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/OnlineTexts.h"
#include "game/catalogue/SongDownload.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/GameConfig.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "game/ui/songlist/MainUI.h"
#include "game/util/Texts.h"
#include "tests/game/catalogue/BackendFixture.h"
#include "tests/game/catalogue/LocalService.h"
#include "tests/game/catalogue/list/ListFixture.h"

namespace brindle::test {
namespace {

constexpr int kMaxFrames = 3'000'000;

class OnlineTabTest : public ::testing::Test {
protected:
    OnlineTabTest() : h(Options()) {}
    static engine::HarnessOptions Options() {
        engine::HarnessOptions o;
        o.assetsDir = list_test::AssetsRoot();
        return o;
    }
    void SetUp() override {
        renderer = engine::InstallOffscreenRenderer(h, 540, 960);
        GameStatic::songData.reset();
        engine::Settings::Reset();
        GameConfig::LoadDeploymentSettings();
        engine::Settings::Override(GSRestAPI::SETTING_BASE_URL, service.server.Url(""));
        engine::Settings::Override(GSRestAPI::SETTING_API_KEY, kKey);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL, kCredential);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL_SECRET, kSecret);
        service.cost = 1;  // a downloaded song stays on the list (locked) instead of starting
        service.AddSong("onl2");
        RegisterLevelSelectScene();
        for (const char* name : {"Game", "ModeSelect"})
            engine::SceneManager::Register(
                name, [n = std::string(name)] { list_test::Loads().push_back(n); });
    }
    void TearDown() override {
        SongDownloads::CancelAll();
        service.LiftAll();
        list_test::ResetFreePlayState();
    }
    MainUI* Open() {
        h.LoadScene(LEVEL_SELECT_SCENE_NAME);
        ui = engine::FindObjectOfType<MainUI>();
        EXPECT_TRUE(h.StepUntil([] { return !OnlineSongList::IsFetching(); }, kMaxFrames));
        h.Step(2);
        return ui;
    }
    SongUI* Cell(const std::string& id) {
        for (auto* cell : engine::FindObjectsOfType<SongUI>())
            if (cell->isListCell && cell->songID == id) return cell;
        return nullptr;
    }
    bool Shows(const std::string& text) {
        for (auto* t : engine::FindObjectsOfType<engine::Text>())
            if (t->gameObject()->activeInHierarchy() && t->text == text) return true;
        return false;
    }
    void Picture(const std::string& name) {
        if (!renderer) return;
        h.Step();
        const std::string dir = std::string(BRINDLE_BIN_DIR) + "/pictures";
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/online-" + name + ".png";
        EXPECT_TRUE(renderer->ReadPixels().SavePNG(path));
        std::printf("picture: %s\n", path.c_str());
    }
    std::string Data(const std::string& rel) const { return engine::Paths::Join(h.dataDir(), rel); }

    engine::Harness h;
    LocalService service;
    engine::SdlRenderer* renderer = nullptr;
    MainUI* ui = nullptr;
};

TEST_F(OnlineTabTest, ServerSongsDownloadWithProgressAndThenShowAsOnTheDevice) {
    ASSERT_TRUE(Open());
    ui->selectListSong(ListSongController::YOUTUBE_SONGS);
    h.Step(3);
    // The tab lists the server's songs, by name and singer.
    const auto& rows = ui->listSongController->listSongs;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->songName, "Bài Mạng");
    EXPECT_EQ(rows[0]->singer, "Ca Sĩ");
    SongUI* cell = Cell("onl");
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->downloadButton->activeInHierarchy());
    EXPECT_FALSE(cell->playButton->activeInHierarchy());
    EXPECT_EQ(cell->downloadText->text, brindle::Texts::Get(OnlineTexts::CELL_NOT_DOWNLOADED));
    h.StepSeconds(2.5);  // the tab's own toast goes
    Picture("tab-before");

    // A tap: the download runs with its bar and percentage (the service holds the second
    // half of the first track until told).
    service.SetFault("onl_Inst.mp3", Fault::Stall);
    cell->downloadSong();
    ASSERT_TRUE(h.StepUntil(
        [&] {
            auto p = SongDownloads::ProgressOf("onl");
            return p && p->Percent() >= 20;
        },
        kMaxFrames));
    h.Step(2);
    EXPECT_TRUE(cell->downloadBar->gameObject()->activeInHierarchy());
    EXPECT_GT(cell->downloadBar->fillAmount, 0.15f);
    EXPECT_EQ(cell->downloadText->text.rfind(brindle::Texts::Get(OnlineTexts::CELL_DOWNLOADING), 0),
              0u);
    Picture("tab-during");

    service.SetFault("onl_Inst.mp3", Fault::None);
    ASSERT_TRUE(h.StepUntil([] { return !SongDownloads::IsDownloading("onl"); }, kMaxFrames));
    h.Step(3);
    EXPECT_TRUE(engine::Files::IsFile(Data("MusicData/onl_Inst.mp3")));
    EXPECT_TRUE(engine::Files::IsFile(Data("onl-hard.json")));
    EXPECT_FALSE(cell->downloadButton->activeInHierarchy());
    EXPECT_TRUE(cell->unlockButton->activeInHierarchy());  // costs an ad: unlock, then play
    EXPECT_EQ(cell->guildText->text, brindle::Texts::Get(OnlineTexts::CELL_DOWNLOADED) + " · " +
                                         brindle::Texts::Get(CatalogueTexts::STATUS_LOCKED));
    EXPECT_TRUE(Shows(brindle::Texts::Get(OnlineTexts::DOWNLOADED_TOAST)));
    Picture("tab-after");
}

TEST_F(OnlineTabTest, BackKeyStopsADownloadAndFailuresAndNoConnectionAreTold) {
    ASSERT_TRUE(Open());
    ui->selectListSong(ListSongController::YOUTUBE_SONGS);
    h.Step(3);
    SongUI* cell = Cell("onl2");
    ASSERT_NE(cell, nullptr);
    service.SetFault("onl2_Inst.mp3", Fault::Stall);
    cell->downloadSong();
    ASSERT_TRUE(h.StepUntil([] { return SongDownloads::ProgressOf("onl2").has_value(); }, 100));
    ui->OnBackKey();  // stops the download, does not leave the screen
    h.Step(2);
    EXPECT_FALSE(SongDownloads::IsDownloading("onl2"));
    EXPECT_TRUE(Shows(brindle::Texts::Get(OnlineTexts::CANCELLED)));
    EXPECT_TRUE(list_test::Loads().empty());
    EXPECT_TRUE(cell->downloadButton->activeInHierarchy());
    EXPECT_FALSE(engine::Files::Exists(Data("MusicData/onl2_Inst.mp3")));
    service.LiftAll();

    // A service that fails: the player is told, nothing lands, the cell offers it again.
    h.StepSeconds(3);
    service.SetFault("onl2-easy", Fault::Status500);
    cell->downloadSong();
    ASSERT_TRUE(h.StepUntil([] { return !SongDownloads::IsDownloading("onl2"); }, kMaxFrames));
    h.Step(2);
    EXPECT_TRUE(Shows(brindle::Texts::Get(OnlineTexts::SERVER_ERROR)));
    EXPECT_FALSE(engine::Files::Exists(Data("onl2.json")));
    EXPECT_TRUE(cell->downloadButton->activeInHierarchy());
    service.LiftAll();

    // The service goes away: after the probe's failures the cells say so, and a tap is told.
    service.server.server().stop();
    ui->probe->checkNetworkTime = 0.5f;
    ASSERT_TRUE(h.StepUntil([&] { return !ui->probe->isConnected; }, 20000));
    h.Step(2);
    EXPECT_EQ(cell->downloadText->text, brindle::Texts::Get(OnlineTexts::CELL_NEEDS_CONNECTION));
    h.StepSeconds(3);  // the earlier toasts go
    cell->downloadSong();
    h.Step(2);
    EXPECT_FALSE(SongDownloads::IsDownloading("onl2"));
    EXPECT_TRUE(Shows(brindle::Texts::Get(OnlineTexts::NO_NETWORK)));
    Picture("no-connection");
}

}  // namespace
}  // namespace brindle::test
