// Whole songs played by the real program: `brindle --headless --bot` at full speed on its
// manual clock, checked through its result file, its saved data and its analytics log.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "game/progress/GameStatic.h"
#include "tests/e2e/BrindleRun.h"

namespace fs = std::filesystem;

namespace {

using brindle_e2e::Brindle;
using brindle_e2e::ChartFile;
using brindle_e2e::kAssets;
using brindle_e2e::kBrindle;
using brindle_e2e::ReadChartFile;
using brindle_e2e::RunResult;
using brindle_e2e::TempDir;

constexpr const char* kLongestSong = "dom-dom-dem_binh-minh-vo-tan";  // 110 s, ends at 108 s

// Stars as the result panel gives them for a score (three at the top threshold, then above).
int StarsFor(const ChartFile& c, int score) {
    return score >= c.star3 ? 3 : score > c.star2 ? 2 : score > c.star1 ? 1 : 0;
}

std::vector<std::string> BuiltInSongIds() {
    std::vector<std::string> ids;
    std::ifstream in(fs::path(kAssets) / "songs.json");
    const auto root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_object())
        for (const auto& s : root["songs"]) ids.push_back(s.value("id", ""));
    return ids;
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

// The judgements must be the chart's own player tiles, all PERFECT; what the run stores (stars,
// best) must follow from its score and the chart's thresholds. Points per tile are the scoring
// table's tests; here the score is only held to what every PERFECT hit earns at least: the
// run's bonus (at least 1 + 2), one point for the tap and one per difficulty step.
TEST_F(PlayThrough, EveryPlayerTileIsPerfectAtEachDifficulty) {
    const std::string song = "tutorial";
    const char* names[] = {"easy", "normal", "hard"};
    int tiles[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        RunResult r = Keep(
            Brindle(names[i], "--bot --ads instant --song " + song + " --difficulty " + names[i]));
        ASSERT_EQ(r.status, 0) << r.out << ReadFile(r.dataDir / "stderr.log");
        ASSERT_TRUE(r.result.is_object()) << r.out;
        const ChartFile chart = ReadChartFile(song, names[i]);
        ASSERT_TRUE(chart.ok);
        tiles[i] = chart.playerTiles;
        const auto& j = r.result;
        EXPECT_EQ(j["outcome"], "end");
        EXPECT_EQ(j["judgements"]["perfect"], chart.playerTiles);
        EXPECT_EQ(j["judgements"]["good"], 0);
        EXPECT_EQ(j["judgements"]["cool"], 0);
        EXPECT_EQ(j["judgements"]["bad"], 0);
        EXPECT_EQ(j["misses"], 0);
        EXPECT_EQ(j["emptyTaps"], 0);
        EXPECT_EQ(j["accuracy"].get<double>(), 100.0);
        const int score = j["score"];
        EXPECT_GE(score, chart.playerTiles * (1 + 2 + 1 + i));
        // The stars of a finished song are stored for the unlocks, and the best score too.
        EXPECT_EQ(j["stars"], StarsFor(chart, score));
        EXPECT_EQ(StoredStars(r.dataDir, song), StarsFor(chart, score));
        EXPECT_EQ(j["storedBest"], score);
        EXPECT_NE(r.out.find("result: song=tutorial difficulty=" + std::string(names[i])),
                  std::string::npos);
    }
    EXPECT_LT(tiles[0], tiles[1]) << "easy asks fewer taps than normal";
    EXPECT_LT(tiles[1], tiles[2]) << "normal fewer than hard";
}

// Every built-in chart, chords and holds included, is played by the bot without a miss, an
// empty tap or a judgement below PERFECT: no chart puts two tiles where the game cannot tell
// them apart. (Under the sanitizers, the hard chart of one song a week.)
TEST_F(PlayThrough, BotPlaysEveryBuiltInChartClean) {
    struct Job {
        std::string song, difficulty;
        RunResult run;
    };
    std::vector<Job> jobs;
    const auto ids = BuiltInSongIds();
    ASSERT_FALSE(ids.empty());
    for (size_t k = 0; k < ids.size(); ++k) {
#if defined(BRINDLE_SANITIZED)
        if (k % 3 != 0) continue;
        jobs.push_back({ids[k], "hard", {}});
#else
        for (const char* d : {"easy", "normal", "hard"}) jobs.push_back({ids[k], d, {}});
#endif
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned w = 0; w < n; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();)
                jobs[i].run = Brindle("all-" + std::to_string(i),
                                      "--bot --ads instant --song " + jobs[i].song +
                                          " --difficulty " + jobs[i].difficulty);
        });
    for (auto& t : workers) t.join();
    int chords = 0;
    for (Job& job : jobs) {
        SCOPED_TRACE(job.song + " " + job.difficulty);
        const RunResult r = Keep(std::move(job.run));
        ASSERT_EQ(r.status, 0) << r.out;
        const ChartFile chart = ReadChartFile(job.song, job.difficulty);
        ASSERT_TRUE(chart.ok);
        chords += chart.chords;
        const auto& j = r.result;
        EXPECT_EQ(j["outcome"], "end");
        EXPECT_EQ(j["judgements"]["perfect"], chart.playerTiles);
        EXPECT_EQ(j["misses"], 0);
        EXPECT_EQ(j["emptyTaps"], 0);
        EXPECT_EQ(j["accuracy"].get<double>(), 100.0);
    }
    EXPECT_GT(chords, 0) << "the hard charts have two-lane chords";
}

// A hold the bot keeps to its end scores its whole length whether the frame that sees its top
// pass the line comes 7 or 50 ms after the crossing: the same run, the same score.
TEST_F(PlayThrough, TheSameBotRunScoresTheSameAtAnyFrameRate) {
    const std::string charts[][2] = {{"tutorial", "normal"}, {"dong-dao_la-thu-chua-gui", "hard"}};
    const int rates[] = {20, 60, 144};
    RunResult runs[2][3];
    std::vector<std::thread> workers;
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < 3; ++f)
            workers.emplace_back([&, c, f] {
                runs[c][f] =
                    Brindle("fps-" + std::to_string(c) + "-" + std::to_string(f),
                            "--bot --ads instant --song " + charts[c][0] + " --difficulty " +
                                charts[c][1] + " --fps " + std::to_string(rates[f]));
            });
    for (auto& t : workers) t.join();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(charts[c][0] + " " + charts[c][1]);
        for (RunResult& r : runs[c]) {
            Keep(r);
            ASSERT_EQ(r.status, 0) << r.out;
            ASSERT_EQ(r.result["outcome"], "end");
        }
        const auto& at60 = runs[c][1].result;
        EXPECT_EQ(at60["misses"], 0);
        for (int f : {0, 2}) {
            SCOPED_TRACE(rates[f]);
            const auto& j = runs[c][f].result;
            EXPECT_EQ(j["score"], at60["score"]);
            EXPECT_EQ(j["judgements"], at60["judgements"]);
            EXPECT_EQ(j["misses"], at60["misses"]);
            EXPECT_EQ(j["emptyTaps"], at60["emptyTaps"]);
            EXPECT_EQ(j["accuracy"], at60["accuracy"]);
        }
    }
}

// The result line holds only what the run decided: two runs of one command, side by side on a
// busy machine and with uneven frames, print the same line to the last tenth of a second.
TEST_F(PlayThrough, TheSameCommandGivesTheSameResultLine) {
    const std::string args =
        "--bot --ads instant --song tutorial --frame-jitter 12 --jitter-seed 5 --bot-jitter 30";
    RunResult a, b;
    std::thread other([&] { b = Brindle("same-b", args); });
    a = Brindle("same-a", args);
    other.join();
    Keep(a);
    Keep(b);
    auto resultLine = [](const std::string& out) {
        const size_t at = out.find("result: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    EXPECT_NE(resultLine(a.out), "");
    EXPECT_EQ(resultLine(a.out), resultLine(b.out));
    EXPECT_EQ(a.result["hits"], b.result["hits"]);
}

// Uneven frames (0 to 12 ms longer, seeded): the tiles and the sound no longer advance by the
// same step, and each tile's crossing is held against the moment its part of the song was
// heard in the mixed output.
TEST_F(PlayThrough, LongestSongKeepsTilesOnTheBeatWithinItsMemory) {
    RunResult r = Keep(Brindle("longest", std::string("--bot --ads instant --sync-report "
                                                      "--frame-jitter 12 --song ") +
                                              kLongestSong));
    ASSERT_EQ(r.status, 0) << r.out;
    const auto& j = r.result;
    EXPECT_EQ(j["outcome"], "end");
    EXPECT_EQ(j["misses"], 0);
    EXPECT_GT(j["syncTiles"].get<int>(), 40);
    EXPECT_EQ(j["syncHeardTiles"], j["syncTiles"]) << "every crossing found in the sound";
    EXPECT_LE(j["syncHeardRmsMs"].get<double>(), 1.0);
    EXPECT_LE(j["syncHeardMaxMs"].get<double>(), 3.0);
    EXPECT_LE(j["syncRmsMs"].get<double>(), 1.0);
    EXPECT_LE(j["syncMaxMs"].get<double>(), 3.0);
#if !defined(BRINDLE_SANITIZED)
    const double pcm = j["peakPcmBytes"].get<double>();
    EXPECT_GT(pcm, 30e6);  // both tracks of 110 s, decoded
    // The sound is held once (decoded, then in the device's buffer). The rest of the program
    // beside it: about 40 MiB at the end of a song, the result's rating prompt over it
    // included. A second copy of the sound would be 38 MiB more.
    EXPECT_LE(j["peakMemoryBytes"].get<double>(), pcm + 48.0 * 1024 * 1024);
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
    EXPECT_EQ(r.result["misses"], ReadChartFile("tutorial", "normal").playerTiles);
}

TEST_F(PlayThrough, RunSaysItsVersionAndKeepsItsLogInItsOwnDataFolder) {
    const std::string version = engine::Application::version();
    FILE* p = popen(("'" + kBrindle + "' --version").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(std::string(line), "brindle " + version + "\n");

    RunResult r = Keep(Brindle("version", "--bot --song tutorial --frames 30"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream analytics(ReadFile(r.dataDir / "analytics.jsonl"));
    std::string first;
    ASSERT_TRUE(std::getline(analytics, first));
    const auto start = nlohmann::json::parse(first, nullptr, false);
    EXPECT_EQ(start.value("event", ""), "app_start") << first;
    EXPECT_EQ(start.value("version", ""), version);
    // The log of a run given its own data folder stays in it.
    const std::string log = ReadFile(r.dataDir / "logs" / "brindle.log");
    EXPECT_NE(log.find("brindle " + version + " ("), std::string::npos) << log;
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
        EXPECT_EQ(j["judgements"]["perfect"], ReadChartFile("tutorial", "normal").playerTiles);
        EXPECT_EQ(j["misses"], 0);
        EXPECT_LE(j["syncMaxMs"].get<double>(), 3.0);
        EXPECT_EQ(j["syncHeardTiles"], j["syncTiles"]) << "the sound followed through the pause";
        EXPECT_LE(j["syncHeardMaxMs"].get<double>(), 3.0);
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
