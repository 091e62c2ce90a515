#include "game/app/App.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/DataLock.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/io/Settings.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/services/Analytics.h"
#include "engine/services/DebugConsole.h"
#include "engine/services/Services.h"
#include "engine/ui/DebugConsoleOverlay.h"
#include "game/ads/AdsManager.h"
#include "game/ads/promo/ResultPromotions.h"
#include "game/app/GalleryScene.h"
#include "game/app/OnlineSongRun.h"
#include "game/app/RunWatch.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/progress/SettingController.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/store/StoreKit.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/GameScene.h"
#include "game/session/gameplay/LaneKeys.h"
#include "game/session/gameplay/SessionBot.h"
#include "game/session/gameplay/SyncReport.h"
#include "game/session/stage/TestCharacterController.h"
#include "game/ui/settings/FrameRateCounter.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/ui/songlist/LevelSelectScene.h"

namespace brindle {

using namespace engine;

namespace {

constexpr uint64_t SCENE_PICTURE_FRAMES = 240;  // 4 s of a screen shown with --scene

// Saves frames as DIR/frame-000120.png (every Nth frame when asked, and the last one) and
// named moments as DIR/<nn>-<moment>.png.
class Screenshots {
public:
    explicit Screenshots(const CommandLine& o) : o_(o) {
        if (o_.screenshotDir.empty()) return;
        token_ = RenderSystem::onFrameRendered.Subscribe([this](Renderer& r) { OnFrame(r); });
    }
    ~Screenshots() { RenderSystem::onFrameRendered.Unsubscribe(token_); }

    void RequestMoment(const std::string& name) { pending_.push_back(name); }
    // After the loop: the last frame drawn, if it was not saved already.
    void SaveLast() {
        if (o_.screenshotDir.empty() || lastTried_ == Time::frameCount()) return;
        if (auto* r = RenderSystem::CurrentRenderer())
            Save(*r, fmt::format("frame-{:06}", Time::frameCount()));
    }
    bool failed() const { return failed_; }
    int saved() const { return saved_; }

private:
    void OnFrame(Renderer& r) {
        uint64_t f = Time::frameCount();
        bool every = o_.screenshotEvery > 0 && f % static_cast<uint64_t>(o_.screenshotEvery) == 0;
        if (every || f == o_.frames) Save(r, fmt::format("frame-{:06}", f));
        for (const std::string& name : pending_) Save(r, name);
        pending_.clear();
    }
    void Save(Renderer& r, const std::string& name) {
        lastTried_ = Time::frameCount();
        std::string path = Paths::Join(o_.screenshotDir, name + ".png");
        PixelImage img = r.ReadPixels();
        if (!img.empty() && img.SavePNG(path)) {
            Log::Infof("saved {}", path);
            ++saved_;
        } else {
            failed_ = true;
        }
    }
    const CommandLine& o_;
    EventToken token_;
    uint64_t lastTried_ = 0;
    std::vector<std::string> pending_;
    bool failed_ = false;
    int saved_ = 0;
};

// Desktop keys that belong to the program rather than a screen: F11 toggles fullscreen (the
// player's setting, kept for the next start).
class AppKeys : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::F11))
            SettingController::setFullscreen(!Screen::fullScreen());
    }
};

std::unique_ptr<Renderer> MakeRenderer(const CommandLine& o, std::string* why) {
    if (o.headless && o.screenshotDir.empty())
        return std::make_unique<NullRenderer>(o.windowWidth, o.windowHeight);
    SdlRendererOptions ro;
    ro.width = o.windowWidth;
    ro.height = o.windowHeight;
    ro.offscreen = o.headless;
    ro.fullscreen = o.fullscreen || (!o.headless && SettingController::fullscreen());
    ro.title = "Brindle " + Application::version();
    ro.iconFile = Paths::Join(Paths::AssetsPath(), "art/ui/app_icon.svg");
    auto r = SdlRenderer::Create(ro, why);
    if (r && !o.screenshotDir.empty()) r->SetKeepLastFrame(true);
    return r;
}

LevelController::GameDifficultMode DifficultyOf(const std::string& d) {
    if (d == "easy") return LevelController::GameDifficultMode::easy;
    if (d == "hard") return LevelController::GameDifficultMode::hard;
    return LevelController::GameDifficultMode::normal;
}

// Sets the level state for the session the command line asks for. False (said) when the song
// is not in the list.
bool StartRun(const CommandLine& o) {
    LevelController* level = LevelController::ins();
    if (!level) return false;
    level->gameDifficultMode = DifficultyOf(o.difficulty);
    const bool story = o.mode == "story" || (o.mode.empty() && o.song.empty());
    SongRef song;
    if (!o.song.empty()) {
        for (const SongRef& s : level->Songs())
            if (s && s->id == o.song) song = s;
        if (!song) {
            // Quoted as the loader quotes a refused id: nothing of it reaches the terminal raw.
            std::fprintf(stderr, "brindle: no song %s in the song list\n",
                         QuoteIdForLog(o.song).c_str());
            return false;
        }
    }
    if (story) {
        if (song) level->currentWeek = song->week;
        level->StartGame(LevelController::GameMode::StoryMode, song ? song->id : "");
        // The story run starts at the week's first song; a song asked for starts the run there.
        if (song) {
            const auto& songs = level->Songs();
            for (size_t i = 0; i < songs.size(); ++i)
                if (songs[i] == song) level->currentSongId = static_cast<int>(i);
        }
    } else {
        level->StartGame(LevelController::GameMode::FreePlay,
                         song ? song->id : GameConfig::MainGameId());
    }
    return true;
}

// Only what the run itself decides: the same command gives the same line on any machine.
std::string ResultLine(const SessionResult& r, double gameSeconds) {
    return fmt::format(
        "result: song={} difficulty={} mode={} outcome={} score={} stars={} accuracy={} "
        "perfect={} good={} cool={} bad={} misses={} empty-taps={} attempts={} "
        "game={:.1f}s",
        r.songId, r.difficulty, r.mode, r.outcome, r.score, r.stars, r.accuracy, r.judgements[0],
        r.judgements[1], r.judgements[2], r.judgements[3], r.misses, r.emptyTaps, r.attempts,
        gameSeconds);
}

void WriteResultJson(const std::string& path, const SessionResult& r, const SyncReport* sync,
                     int songsFinished) {
    nlohmann::json j;
    j["song"] = r.songId;
    j["difficulty"] = r.difficulty;
    j["mode"] = r.mode;
    j["outcome"] = r.outcome;
    j["notice"] = r.notice;
    j["score"] = r.score;
    j["stars"] = r.stars;
    j["accuracy"] = r.accuracy;
    j["judgements"] = {{"perfect", r.judgements[0]},
                       {"good", r.judgements[1]},
                       {"cool", r.judgements[2]},
                       {"bad", r.judgements[3]}};
    j["misses"] = r.misses;
    j["emptyTaps"] = r.emptyTaps;
    j["tilesPassed"] = r.tilesPassed;
    j["offsetMs"] = r.offsetMs;
    j["storedOffsetMs"] = SettingController::audioOffsetMs();
    nlohmann::json hits = nlohmann::json::array();
    for (const TileHit& h : r.hits)
        hits.push_back({{"time", h.time}, {"errorMs", h.errorMs}, {"state", h.state}});
    j["hits"] = std::move(hits);
    j["attempts"] = r.attempts;
    j["songsFinished"] = songsFinished;
    j["storedStars"] = GameStatic::getHighScoreStar(r.songId);
    j["storedBest"] = GameStatic::getHighScore(r.songId);
    if (const GameController* gc = GameController::THIS.get()) {
        j["boxSpeed"] = gc->boxSpeed;
        j["timeMoving"] = gc->timeMoving;
        j["distanceMoving"] = gc->distanceMoving;
    }
    if (sync) {
        j["syncTiles"] = sync->errors.size();
        j["syncRmsMs"] = sync->Rms() * 1000;
        j["syncMaxMs"] = sync->MaxAbs() * 1000;
        j["syncHeardTiles"] = sync->heardErrors.size();
        j["syncHeardRmsMs"] = sync->HeardRms() * 1000;
        j["syncHeardMaxMs"] = sync->HeardMaxAbs() * 1000;
        j["peakMemoryBytes"] = SyncReport::PeakMemoryBytes();
        j["peakPcmBytes"] = sync->peakPcmBytes;
        j["peakTextureBytes"] = sync->peakTextureBytes;
    }
    std::ofstream out(path);
    out << j.dump(2) << "\n";
}

// --backend: an address, or a settings file with the service's address and keys (the
// game-settings.json scripts/backend writes). False (said) for a file that cannot be read.
bool UseBackend(const std::string& value) {
    if (value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0) {
        Settings::Override(GSRestAPI::SETTING_BASE_URL, value);
        return true;
    }
    std::ifstream in(value);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (!in || !j.is_object()) {
        std::fprintf(stderr, "brindle: --backend %s is neither an address nor a settings file\n",
                     value.c_str());
        return false;
    }
    for (const auto& [key, v] : j.items())
        if (key.rfind("backend.", 0) == 0)
            Settings::Override(key, v.is_string() ? v.get<std::string>() : v.dump());
    return true;
}

// An id the built-in song list does not have: an online song, or no song at all.
bool IsListedSong(const std::string& id) {
    if (LevelController* level = LevelController::ins())
        for (const SongRef& s : level->Songs())
            if (s && s->id == id) return true;
    return false;
}

// The level state for an online song: free play, the song alone.
void StartOnlineRun(const CommandLine& o, const SongRef& song) {
    if (LevelController* level = LevelController::ins()) {
        level->gameDifficultMode = DifficultyOf(o.difficulty);
        level->StartGame(LevelController::GameMode::FreePlay, song);
    }
}

// A session straight from the command line (a song, a mode or the bot asked for); otherwise
// the game opens on its menus like on a phone.
bool WantsDirectSession(const CommandLine& o) {
    return o.scene.empty() && (!o.song.empty() || !o.mode.empty() || o.bot);
}

// The program's log file, for bug reports: beside the saved data when a data folder was given,
// in the XDG state folder otherwise (Paths::LogPath).
void OpenLogFile() {
    Log::SetFile(Paths::Join(Paths::LogPath(), "brindle.log"));
    Log::Debugf("brindle {} ({}) starts; assets in {}, data in {}", Application::version(),
                Application::platform(), Paths::AssetsPath(), Paths::PersistentDataPath());
}

}  // namespace

void RegisterScenes() {
    RegisterGalleryScene();
    GameScene::Register();
    SettingsPanel::Register();
    RegisterHomeScenes();
    StoreKit::RegisterStoreTemplates();  // the song list's swap picker, store and nickname
    RegisterLevelSelectScene();
    TestCharacterController::RegisterScene();
    ResultPromotions::Install();  // share and rating on the result panel; the promotions' templates
}

int RunApp(const CommandLine& given) {
    CommandLine o = given;
    // A headless picture of one screen (--scene X --screenshot DIR) is taken at rest, once the
    // overlay has gone and a list has glided to its place, instead of after the time cap.
    if (o.headless && !o.scene.empty() && !o.screenshotDir.empty() && o.frames == 0)
        o.frames = SCENE_PICTURE_FRAMES;
    if (!o.dataDir.empty()) Paths::SetPersistentDataPath(o.dataDir);
    OpenLogFile();
    // Two copies on one folder would each write their own stale bests over the other's.
    const std::string dataDir = Paths::PersistentDataPath();
    long holder = 0;
    if (DataLock::Acquire(dataDir, &holder) == DataLock::Result::Held) {
        const std::string who = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
        std::fprintf(stderr,
                     "brindle: the game is already running with the data folder %s%s.\n"
                     "Close it first, or start this copy with another --data-dir.\n",
                     dataDir.c_str(), who.c_str());
        Log::Errorf("Another copy{} is running with the data folder {}; this one stops", who,
                    dataDir);
        return EXIT_ALREADY_RUNNING;
    }
    // Held by this process now: any temporary file in the folder is a write cut short.
    Files::RemoveLeftoverTemps(dataDir);
    Settings::Load();
    if (!o.remoteConfig.empty()) Settings::Override("remote_config", o.remoteConfig);
    if (!o.backend.empty() && !UseBackend(o.backend)) return 2;
    GameConfig::LoadDeploymentSettings();
    GameStatic::InstallStoreRules();
    Prefs::OpenDefault();
    SettingController::ApplyAtStart();  // the language (the desktop's on the first start)
    if (!o.ads.empty()) AdsManager::ApplyCommandLineMode(o.ads);

    // Headless: a manual clock stepped a frame at a time as fast as the machine goes, with the
    // loopback audio mixed for exactly that frame first, so a run is exact and repeatable.
    // Its random choices too: one seed for the whole run (a window draws a fresh one).
    if (o.seed >= 0 || o.headless)
        Random::InitState(o.seed >= 0 ? static_cast<uint64_t>(o.seed) : 1u);
    auto manual = o.headless ? std::make_unique<ManualClock>() : nullptr;
    ManualClock* clock = manual.get();
    Engine engine(std::move(manual));
    Time::SetTargetFrameRate(o.fps);

    std::string why;
    auto renderer = MakeRenderer(o, &why);
    if (!renderer) {
        std::fprintf(stderr,
                     "brindle: cannot open a window: %s\n"
                     "Run with --headless to play without a display "
                     "(add --screenshot DIR to save pictures).\n",
                     why.c_str());
        return EXIT_NO_WINDOW;
    }
    RenderSystem::Install(std::move(renderer));
    // Nothing headless is seen unless pictures are asked for: the art is rasterised at the
    // smallest scale then, a sixteenth of the pixels.
    if (o.headless && o.screenshotDir.empty()) Texture::SetSvgScale(0.25f);
    InputSystem::Install(!o.headless);
    AudioSystem* audio =
        o.headless ? AudioSystem::InstallManualLoopback() : AudioSystem::Install(AudioMode::Auto);
    Services::InitDefaults();
    Services::GetAnalytics().AppStart(Application::version());
    DebugConsoleOverlay::Install();
    DebugConsole::AddCommand(
        "mem", "Memory: peak, song audio, textures",
        [](const std::vector<std::string>&) { Log::Info(SyncReport::MemoryNow()); });
    Screenshots shots(o);

    auto* keys = GameObject::Create("AppKeys");
    keys->AddComponent<AppKeys>();
    DontDestroyOnLoad(keys);
    FrameRateCounter::Install();

    RegisterScenes();
    RunWatch* watch = nullptr;
    SyncReport* sync = nullptr;
    OnlineSongRun* online = nullptr;  // --song of an online song: fetched before the session
    bool onlineFailed = false;
    const bool direct = !o.gallery && WantsDirectSession(o);
    if (o.gallery) {
        SceneManager::LoadScene(GALLERY_SCENE);
    } else if (!direct) {
        const std::string first = o.scene.empty() ? std::string(HOME_SCENE) : o.scene;
        if (!SceneManager::Has(first)) {
            std::fprintf(stderr, "brindle: no scene %s\n", QuoteIdForLog(first).c_str());
            engine.Shutdown();
            return 2;
        }
        PlaceKeptObjects();  // the level state first: its console commands must be there
        for (const std::string& line : o.console) DebugConsoleOverlay::RunStartupCommand(line);
        LaneKeys::Install();
        // A console jump ("cl 3") has already asked for its scene.
        if (!SceneManager::LoadPending()) SceneManager::LoadScene(first);
    } else {
        GameScene::EnsureKeptObjects();
        auto enterSession = [&] {
            for (const std::string& line : o.console) DebugConsoleOverlay::RunStartupCommand(line);
            LaneKeys::Install();
            if (o.bot) {
                BotOptions bot;
                bot.missAfter = o.botMiss;
                bot.jitterMs = static_cast<float>(o.botJitterMs);
                bot.seed = o.botSeed;
                bot.lateMs = static_cast<float>(o.botLateMs);
                bot.acceptOffset = o.botAcceptOffset;
                SessionBot::Install(bot);
            }
            if (o.syncReport || !o.resultJson.empty()) sync = SyncReport::Install();
            watch = RunWatch::Install(o);
            if (!o.screenshotDir.empty())
                watch->onMoment = [&shots](const std::string& m) { shots.RequestMoment(m); };
            SceneManager::LoadScene(GameScene::SCENE_NAME);
        };
        if (!o.song.empty() && !IsListedSong(o.song)) {
            // Not built in: an online song, brought onto the device first when it is not there.
            online = OnlineSongRun::Install(
                o.song,
                [&o, enterSession](SongRef song) {
                    StartOnlineRun(o, song);
                    enterSession();
                },
                [&onlineFailed](const std::string& why) {
                    // The reason may carry the service's own words: no control bytes through.
                    std::fprintf(stderr, "brindle: %s\n", EscapeControlBytes(why).c_str());
                    onlineFailed = true;
                    Application::Quit();
                });
        } else {
            if (!StartRun(o)) {
                engine.Shutdown();
                return 2;
            }
            enterSession();
        }
    }
    SceneManager::ProcessPendingLoad();  // built before the first frame is drawn

    const auto wallStart = std::chrono::steady_clock::now();
    bool gaveUp = false;
    if (clock) {
        // Each frame's length: 1/fps, plus a seeded random 0..jitter when asked, so a run with
        // uneven frames is still the same run every time. A run gives up after maxSeconds of
        // game time in which nothing moved on (no song ended, no attempt began): a whole story
        // run takes far longer than one song.
        const double step = 1.0 / o.fps, jitter = o.frameJitterMs / 1000.0;
        std::mt19937 rng(o.jitterSeed);
        std::uniform_real_distribution<double> extra(0.0, 1.0);
        uint64_t n = 0;
        double counted = 0, since = 0;  // game time, less the frames spent on a download
        int progress = -1;
        while (!Application::quitRequested()) {
            if (o.frames > 0 && n >= o.frames) break;
            const int now =
                GameController::lastResult.attempts + (watch ? watch->songsFinished : 0);
            if (now != progress) {
                progress = now;
                since = counted;
            }
            if (counted - since >= o.maxSeconds) {
                gaveUp = true;
                break;
            }
            const double dt = jitter > 0 ? step + jitter * extra(rng) : step;
            // A song's audio decodes on worker threads at the machine's pace; the manual clock
            // would run on meanwhile (minutes of game time on a busy machine). Waiting for the
            // decoding asked for (and any other background work the systems settle) keeps a
            // run the same on any machine: a clip still arrives in the frame after the one
            // that asked.
            AudioClip::WaitForPendingLoads();
            engine.Settle();
            clock->Advance(dt);
            if (audio) audio->RenderSeconds(dt);
            engine.RunFrame();
            if (online && online->busy()) {
                // A download runs at the network's pace, not the manual clock's: wait for it
                // without spinning, and without counting it against the session's time.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            counted += dt;
            ++n;
        }
    } else {
        engine.Run(true, o.frames);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    shots.SaveLast();

    int status = shots.failed() ? EXIT_SCREENSHOT_FAILED : 0;
    if (onlineFailed) {
        status = 2;
    } else if (direct) {
        if (GameController* gc = GameController::THIS.get())
            if (GameController::lastResult.outcome == "playing") gc->FillResult("playing");
        const SessionResult& r = GameController::lastResult;
        std::printf("%s\n", ResultLine(r, Time::time()).c_str());
        if (!r.notice.empty()) std::printf("notice: %s\n", r.notice.c_str());
        if (o.syncReport && sync) {
            std::printf("%s\n", sync->Summary().c_str());
            for (const std::string& t : Texture::LargestCached(20))
                std::printf("largest picture: %s\n", t.c_str());
        }
        if (!o.resultJson.empty())
            WriteResultJson(o.resultJson, r, sync, watch ? watch->songsFinished : 0);
        if (gaveUp) {
            std::fprintf(stderr, "brindle: gave up after %d s of game time without progress\n",
                         o.maxSeconds);
            status = EXIT_GAVE_UP;
        }
    }
    // What the machine did with it: frames drawn per second of wall time.
    const auto frames = static_cast<unsigned long long>(Time::frameCount());
    std::printf("frames: %llu in %.2f s (%.1f per second)\n", frames, wall,
                wall > 0 ? static_cast<double>(frames) / wall : 0.0);
    std::fflush(stdout);
    Prefs::Save();
    engine.Shutdown();
    Prefs::Close();    // what the last objects wrote, and the write-ahead log emptied into the file
    Log::SetFile("");  // flushed and closed
    return status;
}

}  // namespace brindle
