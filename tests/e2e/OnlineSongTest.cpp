// Online songs end to end: the real brindle-backend on 127.0.0.1 (a free port) with the composed
// online songs imported, and the real brindle program headless with the bot. A song downloads
// with its progress printed, plays to the end with every tile hit and its result is stored;
// with the service stopped it plays again from the device; a second song whose download the
// service's stop cuts off leaves nothing in the game's folders and is not downloaded; an id
// the service does not know and a service that is down end the run with status 2 and why.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "game/catalogue/BackendReplies.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/OnlineSongList.h"
#include "game/catalogue/SongDownload.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "game/ui/songlist/MainUI.h"
#include "tests/e2e/BackendService.h"
#include "tests/e2e/BrindleRun.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/engine/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using brindle_e2e::Backend;
using brindle_e2e::BrindleIn;
using brindle_e2e::ReadChartFile;
using brindle_e2e::RunResult;
using brindle_e2e::Slurp;
using brindle_e2e::TempDir;
using e2e::Program;

const fs::path kOnline = BRINDLE_ONLINE_DIR;
constexpr const char* kFirst = "gio-nom_con-dieu-giay-do";  // 66 s, starts at 2.5 s
constexpr const char* kSecond = "song-bien_chuyen-tau-dem-cuoi";

// A front for the backend that passes everything on, but sends only the first half of a media
// file and then stops the backend: the service going away in the middle of a download.
class CuttingFront {
public:
    CuttingFront(Backend& backend) : backend_(backend) {
        auto& s = front_.server();
        s.Post(R"(/callback/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            auto r = Client().Post(req.target.c_str(), req.body, "application/json");
            if (!r) return void(res.status = 502);
            res.status = r->status;
            std::string body = r->body;
            // Media through the front as well.
            auto j = nlohmann::json::parse(body, nullptr, false);
            if (j.is_object() && j.contains("media_base")) {
                j["media_base"] = front_.Url("/media");
                body = j.dump();
            }
            res.set_content(body, r->get_header_value("Content-Type").c_str());
        });
        s.Get(R"(/media/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            auto r = Client().Get(req.target.c_str());
            if (!r) return void(res.status = 502);
            const std::string bytes = r->body;
            res.set_header("ETag", r->get_header_value("ETag"));
            res.set_content_provider(bytes.size(), "audio/mpeg",
                                     [this, bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0)
                                             sink.write(bytes.data(), bytes.size() / 2);
                                         backend_.Stop();
                                         return false;
                                     });
        });
    }
    std::string Url() const { return front_.Url(""); }

private:
    httplib::Client Client() {
        httplib::Client c(backend_.address());
        c.set_read_timeout(10);
        return c;
    }
    Backend& backend_;
    brindle_test::LoopbackServer front_;
};

class OnlineSongs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kOnline / "online.json")) GTEST_SKIP() << "no online songs composed";
        service = TempDir("online-service");
        game = TempDir("online-game");
        backend = std::make_unique<Backend>(service);
    }
    void TearDown() override {
        if (backend) backend->Stop();
        fs::remove_all(service);
        fs::remove_all(game);
    }
    RunResult Play(const std::string& url, const std::string& song) {
        return BrindleIn(game, "--bot --ads instant --backend " + url + " --song " + song);
    }
    // What the game's folders hold of a song: its charts and its audio.
    std::vector<std::string> FilesOf(const std::string& song) const {
        std::vector<std::string> found;
        for (const char* rel : {".json", "-easy.json", "-hard.json"})
            if (fs::exists(game / (song + rel))) found.push_back(song + rel);
        if (fs::exists(game / "MusicData"))
            for (const auto& e : fs::directory_iterator(game / "MusicData"))
                if (e.path().filename().string().rfind(song, 0) == 0)
                    found.push_back(e.path().filename().string());
        return found;
    }
    // The song as the game sees it: the stored info and the files.
    bool Downloaded(const std::string& song) const {
        if (!engine::Prefs::Open((game / "prefs.db").string())) return false;
        auto info = brindle::GameStatic::getSongInfo(song);
        engine::Prefs::Close();
        if (!info) return false;
        auto entry = brindle::ParseSongEntry(*info, nullptr);
        engine::Paths::SetPersistentDataPath(game.string());
        const bool in = entry && brindle::SongDownloads::IsDownloaded(*entry);
        engine::Paths::SetPersistentDataPath("");
        return in;
    }

    fs::path service, game;
    std::unique_ptr<Backend> backend;
};

TEST_F(OnlineSongs, DownloadPlayStoreThenPlayOfflineAndACutOffDownloadLeavesNothing) {
    const std::string url = backend->Serve();
    backend->WriteGameSettings(game / "settings.json");

    // A song that is not on the device: downloaded with its progress, then played clean.
    RunResult first = Play(url, kFirst);
    ASSERT_EQ(first.status, 0) << first.out << Slurp(game / "stderr.log");
    EXPECT_NE(first.out.find(std::string("download: ") + kFirst + " 0% of"), std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find(std::string("download: ") + kFirst + " 100% done"), std::string::npos);
    const auto chart = ReadChartFile(kFirst, "normal", kOnline / "Level");
    ASSERT_TRUE(chart.ok);
    EXPECT_EQ(first.result["outcome"], "end");
    EXPECT_EQ(first.result["judgements"]["perfect"], chart.playerTiles);
    EXPECT_EQ(first.result["misses"], 0);
    EXPECT_GT(first.result["score"].get<int>(), 0);
    EXPECT_EQ(first.result["storedBest"], first.result["score"]);
    EXPECT_EQ(first.result["storedStars"], first.result["stars"]);
    EXPECT_TRUE(Downloaded(kFirst));
    EXPECT_TRUE(fs::is_empty(game / brindle::SongDownloads::CACHE_DIR));

    // The service goes away: the song plays again from the device.
    backend->Stop();
    RunResult offline = Play(url, kFirst);
    ASSERT_EQ(offline.status, 0) << offline.out << Slurp(game / "stderr.log");
    EXPECT_NE(offline.out.find("is on the device"), std::string::npos);
    EXPECT_EQ(offline.result["outcome"], "end");
    EXPECT_EQ(offline.result["misses"], 0);

    // Down, the service cannot tell of a song the device does not have.
    RunResult down = Play(url, kSecond);
    EXPECT_EQ(down.status, 2);
    EXPECT_NE(Slurp(game / "stderr.log").find("cannot get the song list"), std::string::npos);

    // Back up, behind a front that stops it halfway through the second song's audio.
    backend->Serve();
    CuttingFront front(*backend);
    RunResult cut = Play(front.Url(), kSecond);
    EXPECT_EQ(cut.status, 2) << cut.out;
    EXPECT_NE(Slurp(game / "stderr.log").find("download of \"" + std::string(kSecond)),
              std::string::npos)
        << Slurp(game / "stderr.log");
    EXPECT_TRUE(FilesOf(kSecond).empty()) << FilesOf(kSecond).front();
    EXPECT_FALSE(Downloaded(kSecond));
    EXPECT_TRUE(Downloaded(kFirst));
}

TEST_F(OnlineSongs, AnUnknownIdEndsWithStatusTwo) {
    backend->Serve();
    // The service's address and keys from the file scripts/backend writes: --backend FILE.
    const fs::path file = service / "game-settings.json";
    backend->WriteGameSettings(file, true);
    RunResult r = Play(file.string(), "no-such_song");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(Slurp(game / "stderr.log").find("no song \"no-such_song\""), std::string::npos);
}

// The same through the screens, in-process: free play's song list opens, the online tab lists
// the service's songs, a tap downloads one (its bar and percentage on the cell), it plays to
// the end with every tile hit and its best is stored and shown on its cell.
TEST_F(OnlineSongs, FromTheOnlineTabThroughADownloadToTheEndOfTheSong) {
    backend->Serve();
    e2e::DataDir dir("online-tab");
    e2e::ProgramOptions options;
    options.pictures = true;
    e2e::Program p(dir.path, options);
    backend->UseInGame();

    engine::SceneManager::LoadScene(brindle::LEVEL_SELECT_SCENE_NAME);
    ASSERT_TRUE(p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME));
    ASSERT_TRUE(p.Until([] { return !brindle::OnlineSongList::IsFetching(); }, 60 * 60));
    auto* ui = engine::FindObjectOfType<brindle::MainUI>();
    ui->selectListSong(brindle::ListSongController::YOUTUBE_SONGS);
    p.h().StepSeconds(2.5);
    const auto& rows = ui->listSongController->listSongs;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0]->id, kSecond);
    EXPECT_EQ(rows[0]->songName, "Chuyến Tàu Đêm Cuối");
    EXPECT_EQ(rows[0]->singer, "Sóng Biển");
    p.Picture("online", "tab");

    brindle::SongUI* cell = nullptr;
    for (auto* c : engine::FindObjectsOfType<brindle::SongUI>())
        if (c->isListCell && c->songID == kSecond) cell = c;
    ASSERT_NE(cell, nullptr);
    cell->downloadSong();  // free to play: it starts once it is in place
    std::vector<int> percents;
    ASSERT_TRUE(p.Until(
        [&] {
            if (auto pr = brindle::SongDownloads::ProgressOf(kSecond))
                if (percents.empty() || percents.back() != pr->Percent())
                    percents.push_back(pr->Percent());
            return Program::Active() == "Game";
        },
        60 * 120))
        << Program::State();
    EXPECT_FALSE(percents.empty());
    std::vector<e2e::Played> played;
    ASSERT_TRUE(
        p.Play([] { return Program::Active() == brindle::LEVEL_SELECT_SCENE_NAME; }, played))
        << Program::State();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].song, kSecond);
    EXPECT_EQ(played[0].misses, 0);
    EXPECT_GT(played[0].score, 0);
    EXPECT_EQ(brindle::GameStatic::getHighScore(kSecond), played[0].score);
    EXPECT_TRUE(
        fs::exists(fs::path(dir.path) / "MusicData" / (std::string(kSecond) + "_Inst.mp3")));
    p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME);
    p.h().StepSeconds(1.5);
    // The result's stars opened a built-in song: its panel closed, the online tab is back.
    if (auto* back = engine::FindObjectOfType<brindle::MainUI>();
        back && back->isShowingUnlockSong())
        back->hideUnlockSongScreen();
    p.h().StepSeconds(3);
    p.Picture("online", "after");
}

}  // namespace
