// The timing of whole songs played by the real program: the bot at exact moments, a bot with a
// human hand (seeded random errors) whose judgements follow from its spread, and a bot that
// hears the sound late, calibrated from its own last song through the result panel's offer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const std::string kAssets = BRINDLE_TEST_ASSETS_DIR;
const std::string kBrindle = std::string(BRINDLE_BIN_DIR) + "/brindle";
constexpr const char* kSong = "tia-chop_nhip-tim-toc-do";

// A data folder kept across the runs of one test, removed at its end.
struct DataDir {
    fs::path path;
    DataDir() {
        std::string pattern = (fs::temp_directory_path() / "brindle-e2e-timing-XXXXXX").string();
        if (const char* made = mkdtemp(pattern.data())) path = made;
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// One headless run of `args` in `dir`; its result file, or null when it did not end well.
nlohmann::json Play(const DataDir& dir, const std::string& args) {
    const fs::path result = dir.path / "result.json";
    fs::remove(result);
    const std::string cmd = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null BRINDLE_ASSETS_DIR='" +
                            kAssets + "' '" + kBrindle + "' --headless --ads instant --data-dir '" +
                            dir.path.string() + "' --result-json '" + result.string() + "' " +
                            args + " >/dev/null 2>>'" + (dir.path / "stderr.log").string() + "'";
    const int st = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << cmd;
    std::ifstream in(result);
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

int Count(const nlohmann::json& r, const char* what) {
    return r["judgements"][what].get<int>();
}

double Phi(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

}  // namespace

// With no offset the bot presses every tile at its exact crossing: all PERFECT, no error.
TEST(TimingPlay, TheBotAtExactMomentsMakesNoError) {
    DataDir dir;
    const nlohmann::json r = Play(dir, std::string("--bot --song ") + kSong);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["accuracy"], 100);
    EXPECT_EQ(Count(r, "perfect"), static_cast<int>(r["hits"].size()));
    for (const auto& h : r["hits"]) EXPECT_LT(std::fabs(h["errorMs"].get<double>()), 0.1);
}

// A hand that is off by N(0, 80 ms): each press is judged by where the tile stood at it, so
// every judgement matches its own error, the errors have the spread asked for, and the counts
// come out as the windows at this tile speed predict.
TEST(TimingPlay, ASloppyHandsJudgementsFollowFromItsSpread) {
    DataDir dir;
    const double sigma = 80;
    const nlohmann::json r =
        Play(dir, std::string("--bot --bot-jitter 80 --bot-seed 7 --song ") + kSong);
    ASSERT_TRUE(r.is_object());
    const double speed = r["boxSpeed"];  // world units per second
    const double perfectMs = 1000 / speed, goodMs = 2000 / speed;
    int hits = 0, misses = 0;
    double sum = 0, sq = 0;
    for (const auto& h : r["hits"]) {
        const int state = h["state"];
        if (state < 0) {
            ++misses;
            continue;
        }
        const double e = h["errorMs"];
        ++hits;
        sum += e;
        sq += e * e;
        const int expected = std::fabs(e) <= perfectMs ? 0 : std::fabs(e) <= goodMs ? 1 : 2;
        EXPECT_EQ(state, expected) << e << " ms";
    }
    const int tiles = hits + misses;
    ASSERT_GT(tiles, 50);
    EXPECT_EQ(r["misses"], misses);
    const double mean = sum / hits, sd = std::sqrt(sq / hits - mean * mean);
    EXPECT_NEAR(mean, 0, 3 * sigma / std::sqrt(hits));
    // The presses that land count; the wildest miss the tile, so the spread of the rest is a
    // little under the hand's.
    EXPECT_GT(sd, 0.75 * sigma);
    EXPECT_LT(sd, 1.1 * sigma);
    // The windows: PERFECT within ±perfectMs; an early press hits up to 1/8 s before the
    // crossing (the loose window), a late one up to the short tile's 1.6 units after.
    const double early = 125, late = 1600 / speed;
    const double pPerfect = Phi(perfectMs / sigma) - Phi(-perfectMs / sigma);
    const double pMiss = Phi(-early / sigma) + (1 - Phi(late / sigma));
    auto within = [&](int count, double p) {
        const double mu = tiles * p, spread = std::sqrt(tiles * p * (1 - p));
        EXPECT_NEAR(count, mu, 3.5 * spread + 1) << "p = " << p;
    };
    within(Count(r, "perfect"), pPerfect);
    within(misses, pMiss);
}

// A player who hears the sound 150 ms late presses every tile 150 ms late: the result panel
// offers +150 ms, the bot applies it, and the next play is PERFECT throughout.
TEST(TimingPlay, CalibrationFromTheLastSongPutsALateEarBackOnTheBeat) {
    DataDir dir;
    const std::string song = std::string(" --song ") + kSong;
    const nlohmann::json first = Play(dir, "--bot --bot-late 150 --bot-accept-offset" + song);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["accuracy"], 100);
    EXPECT_EQ(first["offsetMs"], 0);
    EXPECT_EQ(first["storedOffsetMs"], 150);
    const nlohmann::json second = Play(dir, "--bot --bot-late 150" + song);
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["offsetMs"], 150);
    EXPECT_EQ(second["accuracy"], 100);
    EXPECT_EQ(Count(second, "perfect"), static_cast<int>(second["hits"].size()));
    for (const auto& h : second["hits"]) EXPECT_LT(std::fabs(h["errorMs"].get<double>()), 0.1);
}
