#pragma once
// One start of the program, in-process, for the end-to-end tests that drive the real scenes:
// an engine on a data folder with every scene the game registers, no display (an offscreen
// renderer that draws only the frames a picture is taken of), the loopback audio, the ads as
// asked and the session bot at the lanes. A second Program on the same folder is the game
// started again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Services.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SimulatedAdPresenter.h"
#include "game/app/App.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameConfig.h"
#include "game/progress/LevelController.h"
#include "game/session/chart/MusicController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/SessionBot.h"

namespace e2e {

namespace fs = std::filesystem;
using brindle::GameController;
using brindle::LevelController;

// 8 minutes of game time. A leg is at most a week's three songs (4.5 minutes of music) with
// their openings, conversations and ads; a song's decode costs one frame (the harness waits
// for it), so the bound holds on a slow or busy machine too.
inline constexpr int kMaxFramesPerLeg = 60 * 60 * 8;

struct Played {
    std::string song;
    int score = 0;
    int stars = 0;
    int misses = 0;
};

// The player's data folder both starts of the program share; removed at the end, however the
// test ends.
struct DataDir {
    explicit DataDir(const std::string& label = "e2e") {
        std::string tmpl = (fs::temp_directory_path() / ("brindle-" + label + "-XXXXXX")).string();
        if (const char* d = mkdtemp(tmpl.data())) path = d;
    }
    ~DataDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string path;
};

struct ProgramOptions {
    std::string ads = "instant";  // instant | none | simulated (short ads a player closes)
    bool pictures = false;        // an offscreen renderer for Picture()
    int width = 540, height = 960;
};

class Program {
public:
    explicit Program(const std::string& dataDir, ProgramOptions options = {})
        : options_(std::move(options)) {
        engine::Paths::SetPersistentDataPath(dataDir);
        engine::Prefs::Open(dataDir + "/prefs.db");
        h_ = std::make_unique<engine::Harness>(HarnessOptions());
        // BRINDLE_E2E_WINDOW=1080x1920 takes the pictures at another size.
        if (const char* w = std::getenv("BRINDLE_E2E_WINDOW"))
            std::sscanf(w, "%dx%d", &options_.width, &options_.height);
        if (options_.pictures)
            renderer_ = engine::InstallOffscreenRenderer(*h_, options_.width, options_.height);
        if (renderer_) {
            engine::RenderSystem::Current()->drawing = false;  // only the pictures' frames
        } else {
            engine::InstallNullRenderer(*h_);
        }
        engine::InstallLoopbackAudio(*h_);
        engine::InstallScriptedInput(*h_);  // the input system the bot's touches go through
        if (options_.ads == "simulated") {
            // Real ads, short: a second to watch, then the player closes them.
            for (const char* n : {"a", "b"}) {
                const std::string k = std::string("ads.") + n + ".";
                engine::Settings::Override(k + "load_delay", "0.2");
                engine::Settings::Override(k + "show_duration", "1");
                engine::Settings::Override(k + "skip_after", "0.5");
            }
        }
        brindle::AdsManager::ApplyCommandLineMode(options_.ads);
        brindle::GameConfig::ResetToDefaults();
        brindle::SongData::ReloadBuiltIn();
        brindle::RegisterScenes();
        brindle::SessionBot::Install(-1);
    }
    ~Program() {
        h_.reset();
        engine::Prefs::Close();  // what quitting the app does: the store is saved
        engine::Paths::SetPersistentDataPath("");
        engine::Settings::Reset();
        engine::Services::Reset();
    }
    engine::Harness& h() { return *h_; }

    static std::string Active() { return engine::SceneManager::ActiveScene(); }
    // Where the game stands, for failure messages.
    static std::string State() {
        std::string out = "scene " + Active();
        if (GameController* gc = GameController::THIS.get())
            out += ", session " + gc->songID + " state " + std::to_string(gc->gameState) +
                   " started " + std::to_string(gc->isStartGame) + " anim " +
                   std::to_string(gc->isFinishAnim) + " music " +
                   std::to_string(gc->currentTimeMusic) + " can start " +
                   std::to_string(gc->musicController && gc->musicController->canStartGame) +
                   " time scale " + std::to_string(engine::Time::timeScale());
        out += ", last result " + GameController::lastResult.songId + " " +
               GameController::lastResult.outcome;
        return out;
    }
    static LevelController& Level() { return *LevelController::ins(); }

    static engine::Button* FindButton(const std::string& name,
                                      const engine::GameObject* under = nullptr) {
        for (auto* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject()->name() == name && b->gameObject()->activeInHierarchy() &&
                (!under || b->transform()->IsChildOf(under->transform())))
                return b;
        return nullptr;
    }
    bool Press(const std::string& name, const engine::GameObject* under = nullptr) {
        if (engine::Button* b = FindButton(name, under)) {
            b->Press();
            return true;
        }
        ADD_FAILURE() << "no active button " << name << " in " << Active();
        return false;
    }

    // A simulated ad on screen that may be closed is closed, as a player does. True when one
    // was.
    static bool CloseAd() {
        for (auto* view : engine::FindObjectsOfType<brindle::AdScreenView>())
            if (auto* close = view->closeButton.get();
                close && close->gameObject()->activeInHierarchy()) {
                close->Press();
                return true;
            }
        return false;
    }

    // Steps until `done` (ads closed on the way); false when maxFrames ran out.
    bool Until(const std::function<bool()>& done, int maxFrames = 60 * 30) {
        return h_->StepUntil(
            [&] {
                CloseAd();
                return done();
            },
            maxFrames);
    }
    // Steps until `scene` is active and its first frames have run.
    bool UntilScene(const std::string& scene, int maxFrames = 60 * 10) {
        const bool ok = Until([&] { return Active() == scene; }, maxFrames);
        h_->Step(2);
        return ok;
    }

    // Steps until `done`, collecting every song finished on the way (a session's result is
    // "playing" until it ends, so each end is seen once, the same song played again too).
    bool Play(const std::function<bool()>& done, std::vector<Played>& played) {
        bool ended = GameController::lastResult.outcome == "end";
        return Until(
            [&] {
                const auto& r = GameController::lastResult;
                if (r.outcome == "end" && !ended)
                    played.push_back({r.songId, r.score, r.stars, r.misses});
                ended = r.outcome == "end";
                return done();
            },
            kMaxFramesPerLeg);
    }

    // The session running a song other than `song` (the run went on by itself).
    static bool PlayingOtherThan(const std::string& song) {
        GameController* gc = GameController::THIS.get();
        return Active() == "Game" && gc && gc->songID != song &&
               GameController::lastResult.outcome == "playing";
    }

    // Draws one frame and saves it as <folder>/<name>.png; the folder is the build's
    // e2e-pictures/<suite>/ (BRINDLE_E2E_PICTURES overrides it). False when no picture was
    // taken. Pictures are 540 x 960 unless BRINDLE_E2E_WINDOW says otherwise.
    bool Picture(const std::string& suite, const std::string& name) {
        engine::PixelImage shot = Frame();
        const std::string path = (PicturesDir(suite) / (name + ".png")).string();
        const bool saved = !shot.empty() && shot.SavePNG(path);
        if (saved) std::printf("picture: %s\n", path.c_str());
        return saved;
    }
    // One frame drawn and read back; empty without pictures.
    engine::PixelImage Frame() {
        if (!renderer_) return {};
        auto* system = engine::RenderSystem::Current();
        const bool was = system->drawing;
        system->drawing = true;
        h_->Step();
        engine::PixelImage shot = renderer_->ReadPixels();
        system->drawing = was;
        return shot;
    }
    // Where Picture() saves a suite's pictures (made when missing).
    static fs::path PicturesDir(const std::string& suite) {
        const char* env = std::getenv("BRINDLE_E2E_PICTURES");
        const fs::path dir =
            env && *env ? fs::path(env) : fs::path(BRINDLE_BIN_DIR) / ".." / "e2e-pictures" / suite;
        std::error_code ec;
        fs::create_directories(dir, ec);
        return dir;
    }

private:
    static engine::HarnessOptions HarnessOptions() {
        engine::HarnessOptions o;
        o.tempDataDir = false;
        o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
        return o;
    }
    ProgramOptions options_;
    std::unique_ptr<engine::Harness> h_;
    engine::SdlRenderer* renderer_ = nullptr;
};

}  // namespace e2e
