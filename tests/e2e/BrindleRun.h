#pragma once
// The real brindle program run headless from a test: its standard output, its exit status, the
// result file it wrote and the data folder it kept its saves in.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brindle_e2e {

namespace fs = std::filesystem;

inline const std::string kAssets = BRINDLE_TEST_ASSETS_DIR;
inline const std::string kBrindle = std::string(BRINDLE_BIN_DIR) + "/brindle";

struct RunResult {
    int status = -1;
    std::string out;
    nlohmann::json result;
    fs::path dataDir;
};

inline fs::path TempDir(const std::string& label) {
    std::string pattern =
        (fs::temp_directory_path() / ("brindle-e2e-" + label + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? fs::path(made) : fs::path();
}

// Runs brindle headless with `args` on the data folder `dataDir` (standard error goes to
// stderr.log in it) and reads what it reported.
inline RunResult BrindleIn(const fs::path& dataDir, const std::string& args,
                           const std::string& assets = kAssets) {
    RunResult r;
    r.dataDir = dataDir;
    const fs::path resultFile = r.dataDir / "result.json";
    fs::remove(resultFile);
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

// The same in a fresh data folder of its own.
inline RunResult Brindle(const std::string& label, const std::string& args,
                         const std::string& assets = kAssets) {
    return BrindleIn(TempDir(label), args, assets);
}

// A built chart read straight from its file, independently of the game's loader.
inline std::string ChartName(const std::string& song, const std::string& difficulty) {
    return difficulty == "normal" ? song : song + "-" + difficulty;
}

// A built chart read straight from its file, independently of the game's loader: the format's
// two-character short keys are replaced by their long names in the format's order (a plain
// substring replacement over the whole text), then the JSON is read. A note group is one object
// of a row; it belongs to the player when its "mustHitSection" is true.
struct ChartFile {
    bool ok = false;
    int playerTiles = 0;  // the player's note groups: one judgement each when the bot hits it
    int playerRows = 0;   // rows with at least one player group
    int chords = 0;       // rows with two or more player groups
    int star1 = 10, star2 = 20, star3 = 1000;  // the thresholds, or the format's defaults
};

inline ChartFile ReadChartFile(const std::string& song, const std::string& difficulty,
                               const fs::path& levelDir = fs::path(kAssets) / "Level") {
    static const char* const kShortKeys[][2] = {
        {"a1", "singer"},     {"b1", "start_time"},  {"c1", "min_length"},
        {"d1", "max_length"}, {"e1", "num_note"},    {"f1", "mustHitSection"},
        {"g1", "track_1"},    {"h1", "note_id"},     {"i1", "sub_size_y"},
        {"k1", "size_y"},     {"l1", "extra_notes"}, {"n1", "length"},
        {"o1", "notes"},      {"p1", "num"},
    };
    ChartFile c;
    std::ifstream in(levelDir / (ChartName(song, difficulty) + ".json"));
    if (!in) return c;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    for (const auto& k : kShortKeys)
        for (size_t at = 0; (at = text.find(k[0], at)) != std::string::npos;) {
            text.replace(at, 2, k[1]);
            at += std::char_traits<char>::length(k[1]);
        }
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("track_1")) return c;
    if (root.contains("score_star_1")) {
        c.star1 = root.value("score_star_1", 0);
        c.star2 = root.value("score_star_2", 0);
        c.star3 = root.value("score_star_3", 0);
    }
    for (const auto& segment : root["track_1"])
        for (const auto& row : segment["notes"]) {
            int player = 0;
            for (const auto& group : row) player += group.value("mustHitSection", false) ? 1 : 0;
            c.playerTiles += player;
            c.playerRows += player > 0;
            c.chords += player >= 2;
        }
    c.ok = true;
    return c;
}

}  // namespace brindle_e2e
