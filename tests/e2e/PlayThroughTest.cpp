// Whole songs played by the real program: `brindle --headless --bot` at full speed on its
// manual clock, checked through its result file, its saved data and its analytics log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "game/progress/GameStatic.h"
#include "game/session/chart/LevelData.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = BRINDLE_TEST_ASSETS_DIR;
const std::string kBrindle = std::string(BRINDLE_BIN_DIR) + "/brindle";
constexpr const char* kLongestSong = "dom-dom-dem_binh-minh-vo-tan";  // 110 s, ends at 108 s

struct RunResult {
    int status = -1;
    std::string out;
    nlohmann::json result;
    fs::path dataDir;
};

fs::path TempDir(const std::string& label) {
    std::string pattern =
        (fs::temp_directory_path() / ("brindle-e2e-" + label + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? fs::path(made) : fs::path();
}

// Runs brindle headless with `args` (and its own data folder) and reads what it reported.
RunResult Brindle(const std::string& label, const std::string& args,
                  const std::string& assets = kAssets) {
    RunResult r;
    r.dataDir = TempDir(label);
    const fs::path resultFile = r.dataDir / "result.json";
    const std::string cmd = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null BRINDLE_ASSETS_DIR='" +
                            assets + "' '" + kBrindle + "' --headless --data-dir '" +
                            r.dataDir.string() + "' --result-json '" + resultFile.string() + "' " +
                            args + " 2>'" + (r.dataDir / "stderr.log").string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char line[4096];
    while (fgets(line, sizeof line, p)) r.out += line;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(resultFile);
    if (in) r.result = nlohmann::json::parse(in, nullptr, false);
    return r;
}

std::string ChartName(const std::string& song, const std::string& difficulty) {
    return difficulty == "normal" ? song : song + "-" + difficulty;
}

// What the bot must score on a chart when it hits every player tile PERFECT at the frame the
// tile is nearest the line: the frames are replayed here at 60 per second on the moving clock,
// tiles meeting the line timeMoving + 0.225 s after their start, long tiles held until their
// top reaches the line (the run then counts every hit of the frames before).
int ExpectedScore(const brindle::LevelData& chart, float speed, float timeMoving, int difficulty) {
    struct Tile {
        double arrive;  // moving time at which the bottom meets the line, s
        double height;  // world units
        bool isLong;
        long hitFrame = 0, endFrame = 0;
        double held = 0;
    };
    const double dt = 1.0 / 60.0, step = speed * dt, delay = 0.05 + 0.175;
    std::vector<Tile> tiles;
    for (const auto& seg : chart.listSegments)
        for (const auto& row : seg.listNotes)
            for (const auto& g : row) {
                if (!g.mustHitSection) continue;
                const double h = std::max<double>(g.length * speed, 1.6);
                const double start = g.notes.empty() ? g.start_time : g.start_time;
                tiles.push_back({start + delay + timeMoving, h, h >= 2.8});
            }
    for (Tile& t : tiles) {
        auto d = [&](long k) { return speed * (t.arrive - static_cast<double>(k) * dt); };
        long k = 1;
        while (d(k) > 0.5 * step + 1e-4) ++k;
        t.hitFrame = k;
        t.endFrame = k;
        if (t.isLong) {
            long e = k + 1;
            while (-d(e) < t.height) ++e;
            t.endFrame = e;
            t.held = -d(e);
        }
    }
    int score = 0;
    for (const Tile& t : tiles) {
        // PERFECT run when the tile is finished: hits before its frame, and for a short tile
        // itself (same-frame hits only reorder the run, the sum stays the same).
        long run = 0;
        for (const Tile& o : tiles)
            if (o.hitFrame < t.endFrame || (!t.isLong && o.hitFrame == t.endFrame)) ++run;
        if (!t.isLong) {
            score += static_cast<int>(run) + 2 + 1 + difficulty;
        } else {
            const int units = static_cast<int>(std::ceil(t.held / 1.6));
            score += units + static_cast<int>(run) + 2 + difficulty;
        }
    }
    // Short tiles hit in the same frame: one of them ran with the run before the other.
    std::vector<long> frames;
    for (const Tile& t : tiles)
        if (!t.isLong) frames.push_back(t.hitFrame);
    std::sort(frames.begin(), frames.end());
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        while (j < frames.size() && frames[j] == frames[i]) ++j;
        const long n = static_cast<long>(j - i);
        score -= static_cast<int>(n * (n - 1) / 2);
        i = j;
    }
    return score;
}

int PlayerTiles(const brindle::LevelData& chart) {
    int n = 0;
    for (const auto& seg : chart.listSegments)
        for (const auto& row : seg.listNotes)
            for (const auto& g : row) n += g.mustHitSection ? 1 : 0;
    return n;
}

// Reads a saved value from the run's key-value store.
int StoredStars(const fs::path& dataDir, const std::string& song) {
    if (!engine::Prefs::Open((dataDir / "prefs.db").string())) return -1;
    const int stars = brindle::GameStatic::getHighScoreStar(song);
    engine::Prefs::Close();
    return stars;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override { engine::Paths::SetAssetsPath(kAssets); }
    void TearDown() override {
        for (const fs::path& d : made_) fs::remove_all(d);
    }
    RunResult Keep(RunResult r) {
        made_.push_back(r.dataDir);
        return r;
    }
    std::vector<fs::path> made_;
};

// ---- whole songs ----

TEST_F(PlayThrough, EveryPlayerTileIsPerfectAtEachDifficulty) {
    const std::string song = "tutorial";
    const int bonus[] = {0, 1, 2};
    const char* names[] = {"easy", "normal", "hard"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        RunResult r = Keep(
            Brindle(names[i], "--bot --ads instant --song " + song + " --difficulty " + names[i]));
        ASSERT_EQ(r.status, 0) << r.out << ReadFile(r.dataDir / "stderr.log");
        ASSERT_TRUE(r.result.is_object()) << r.out;
        brindle::LevelData chart(song, ChartName(song, names[i]));
        ASSERT_FALSE(chart.loadFailed);
        const int tiles = PlayerTiles(chart);
        const auto& j = r.result;
        EXPECT_EQ(j["outcome"], "end");
        EXPECT_EQ(j["judgements"]["perfect"], tiles);
        EXPECT_EQ(j["judgements"]["good"], 0);
        EXPECT_EQ(j["judgements"]["cool"], 0);
        EXPECT_EQ(j["judgements"]["bad"], 0);
        EXPECT_EQ(j["misses"], 0);
        EXPECT_EQ(j["emptyTaps"], 0);
        EXPECT_EQ(j["accuracy"].get<double>(), 100.0);
        EXPECT_EQ(j["score"].get<int>(), ExpectedScore(chart, j["boxSpeed"].get<float>(),
                                                       j["timeMoving"].get<float>(), bonus[i]));
        // The stars of a finished song are stored for the unlocks, and the best score too.
        const int score = j["score"];
        const int stars = score >= chart.scoreStar3  ? 3
                          : score > chart.scoreStar2 ? 2
                          : score > chart.scoreStar1 ? 1
                                                     : 0;
        EXPECT_EQ(j["stars"], stars);
        EXPECT_EQ(StoredStars(r.dataDir, song), stars);
        EXPECT_EQ(j["storedBest"], score);
        // Faster than the song itself: the headless clock runs as fast as the machine goes.
        EXPECT_NE(r.out.find("result: song=tutorial difficulty=" + std::string(names[i])),
                  std::string::npos);
    }
}

TEST_F(PlayThrough, LongestSongKeepsTilesOnTheBeatWithinItsMemory) {
    RunResult r = Keep(Brindle(
        "longest", std::string("--bot --ads instant --sync-report --song ") + kLongestSong));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& j = r.result;
    EXPECT_EQ(j["outcome"], "end");
    EXPECT_EQ(j["misses"], 0);
    EXPECT_GT(j["syncTiles"].get<int>(), 40);
    EXPECT_LE(j["syncRmsMs"].get<double>(), 1.0);
    EXPECT_LE(j["syncMaxMs"].get<double>(), 3.0);
#if !defined(BRINDLE_SANITIZED)
    const double pcm = j["peakPcmBytes"].get<double>();
    EXPECT_GT(pcm, 30e6);  // both tracks of 110 s, decoded
    EXPECT_LE(j["peakMemoryBytes"].get<double>(), 2 * pcm + 40.0 * 1024 * 1024);
#endif
    EXPECT_NE(r.out.find("sync: "), std::string::npos);
}

TEST_F(PlayThrough, StoryRunGoesOnToTheNextWeekAfterAnInterstitial) {
    RunResult r =
        Keep(Brindle("story", "--bot --ads instant --mode story --song tutorial --songs 2"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.result["songsFinished"], 2);
    EXPECT_EQ(r.result["song"], "may-trang_nang-som-ben-hien");  // week 1's first song
    EXPECT_EQ(r.result["mode"], "story");
    // Between the two songs: the interstitial, then the next song's start.
    const std::string a = ReadFile(r.dataDir / "analytics.jsonl");
    const auto done = a.find("\"name\":\"tutorial0\",\"score\"");
    const auto ad = a.find("\"type\":\"Interstitial\"");
    const auto next = a.find("\"name\":\"may-trang_nang-som-ben-hien1\",\"status\":\"Start\"");
    ASSERT_NE(done, std::string::npos) << a;
    EXPECT_LT(done, ad);
    EXPECT_LT(ad, next);
    // The week was opened and the next song unlocked for free play.
    ASSERT_TRUE(engine::Prefs::Open((r.dataDir / "prefs.db").string()));
    EXPECT_EQ(engine::Prefs::GetInt("current-week-unlock", 0), 1);
    EXPECT_TRUE(brindle::GameStatic::isSongUnlock("may-trang_nang-som-ben-hien"));
    engine::Prefs::Close();
}

// ---- failing, retrying, game over ----

TEST_F(PlayThrough, FailedSongIsReplayedThroughTheRewardedAd) {
    // The bot plays 2 tiles, then lets the rest pass until the health runs out; the replay
    // screen's retry shows an ad that pays at once, and the second attempt is played clean.
    RunResult r = Keep(
        Brindle("retry", "--bot --bot-miss 2 --ads instant --song may-trang_nang-som-ben-hien"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& j = r.result;
    EXPECT_EQ(j["attempts"], 2);
    EXPECT_EQ(j["outcome"], "end");
    EXPECT_EQ(j["misses"], 0);
    EXPECT_EQ(j["songsFinished"], 1);
    const std::string analytics = ReadFile(r.dataDir / "analytics.jsonl");
    EXPECT_NE(analytics.find("Fail"), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("Complete"), std::string::npos);
}

TEST_F(PlayThrough, FailedSongWithoutAdsEndsInGameOverAndGoesHome) {
    RunResult r = Keep(
        Brindle("gameover", "--bot --bot-miss 2 --ads none --song may-trang_nang-som-ben-hien"));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& j = r.result;
    EXPECT_EQ(j["outcome"], "gameover");
    EXPECT_EQ(j["attempts"], 1);
    EXPECT_GT(j["misses"].get<int>(), 0);
    EXPECT_EQ(j["songsFinished"], 0);
    // A failed song earns no stars.
    EXPECT_EQ(StoredStars(r.dataDir, "may-trang_nang-som-ben-hien"), 0);
}

TEST_F(PlayThrough, TutorialCannotFail) {
    RunResult r = Keep(Brindle("tutorial-miss", "--bot --bot-miss 0 --ads none --song tutorial"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.result["outcome"], "end");
    EXPECT_EQ(r.result["attempts"], 1);
    EXPECT_EQ(r.result["misses"], 20);  // every player tile of the chart
}

// ---- pause ----

TEST_F(PlayThrough, PauseAndResumeKeepTilesWithTheSound) {
    struct Case {
        const char* label;
        const char* args;
    } cases[] = {
        {"space", "--pause-at 12 --pause-for 2"},            // Space: the HUD's pause and play
        {"background", "--background-at 20 --pause-for 2"},  // the app to the background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunResult r = Keep(Brindle(
            c.label, std::string("--bot --ads instant --sync-report --song tutorial ") + c.args));
        ASSERT_EQ(r.status, 0) << r.out;
        const auto& j = r.result;
        EXPECT_EQ(j["outcome"], "end");
        EXPECT_EQ(j["judgements"]["perfect"], 20);
        EXPECT_EQ(j["misses"], 0);
        EXPECT_LE(j["syncMaxMs"].get<double>(), 3.0);
    }
}

// ---- a song that cannot be played ----

TEST_F(PlayThrough, MissingSongAudioTellsThePlayerAndGoesBack) {
    // The assets with one song's voice track taken away (links to everything else).
    const fs::path assets = TempDir("assets");
    made_.push_back(assets);
    for (const auto& e : fs::directory_iterator(kAssets)) {
        if (e.path().filename() == "MusicData") continue;
        fs::create_directory_symlink(e.path(), assets / e.path().filename());
    }
    fs::create_directory(assets / "MusicData");
    for (const auto& e : fs::directory_iterator(fs::path(kAssets) / "MusicData"))
        if (e.path().filename() != "tutorial_Voices.mp3")
            fs::create_symlink(e.path(), assets / "MusicData" / e.path().filename());

    RunResult r = Keep(
        Brindle("noaudio", "--bot --ads none --song tutorial --max-seconds 60", assets.string()));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.result["outcome"], "load-failed");
    EXPECT_FALSE(r.result["notice"].get<std::string>().empty());
    EXPECT_NE(r.out.find("notice: "), std::string::npos);
}

}  // namespace
