// songforge: composes the built-in songs of the game, their charts and the game's sounds.
//
//   songforge --songs content/songs.json --out ASSETS [--stamp FILE] [--cache DIR] [--jobs N]
//   songforge --check ASSETS [--songs FILE]     re-verify a built set (exit 1 on any problem)
//   songforge --report [ASSETS] [--songs FILE]  per song: tempo, key, length, tiles, loudness, peak
//   songforge --selftest                        compose one short song twice: identical bytes?
//   songforge --plot OUT [--assets DIR] [--song ID] [--songs FILE]
//                                               per song a PNG of its charts over its voice
//   songforge --online content/online_songs.json --out DIR [--songs FILE] [--youtube FILE]
//             [--stamp FILE] [--cache DIR] [--jobs N]
//                                               the backend's online songs, charts, banner
//                                               pictures and the index brindle-backend imports
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Banner.h"
#include "tools/songforge/Forge.h"
#include "tools/songforge/Plot.h"
#include "tools/songforge/Selftest.h"

using namespace songforge;
namespace fs = std::filesystem;

namespace {

constexpr double MAX_LOUDNESS_SPREAD = 2.0;  // dB between the loudest and the quietest song

// Change detection for the cache. Passing an earlier result as h continues that hash, so a key can
// cover the program and a song's entry together. The loop variable is unsigned so that bytes above
// 127 do not sign-extend into the upper bits.
uint64_t Fnv(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v) {
    char buf[20];
    // Zero-padded to 16 digits; with the terminator that is 17 of the 20 bytes.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// A rebuild is needed when the song's entry or the composer itself changed.
uint64_t BinaryHash() {
    std::string bytes;
    // Linux's link to the running executable. If it cannot be read the hash is 0, and cache keys
    // then follow the songs' entries alone.
    if (!ReadFile("/proc/self/exe", bytes)) return 0;
    return Fnv(bytes);
}

// Cores this process may run on (taskset and container limits included), at least 1.
unsigned UsableCores() {
    // The standard library may report 0 when the core count is unknown.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask can only lower the count; if the call fails, the hardware figure stands.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        n = std::min<unsigned>(n, std::max(1, CPU_COUNT(&set)));
    return n;
}

// Calls work once for each index below count and returns when all calls are done. Several calls
// run at once, so work may write only to its own slot or under a lock. An exception leaving a
// thread would end the process, so failures have to be handled inside work.
void RunJobs(size_t count, unsigned jobs, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    // Never more threads than jobs: 8 allowed and 3 songs give 3 threads. With nothing to do a
    // single thread starts and leaves at once.
    const unsigned n = std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(count)));
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            // The shared counter hands each index to one thread. A thread takes the next index as
            // soon as it is free, so one slow song does not hold up the others.
            for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
        });
    // After the joins the caller can read what the jobs wrote without a lock.
    for (auto& t : pool) t.join();
}

// The onset counts come in separately because SongStats keeps them beside the chart figures. Keys
// and array order must match FiguresFromJson: a renamed key makes the cached record unreadable and
// forces a rebuild.
nlohmann::json FiguresToJson(const ChartFigures& f, const int* onsets) {
    return {{"tiles", f.tiles},
            {"holds", f.holds},
            {"playerTaps", f.playerTaps},
            {"playerHolds", f.playerHolds},
            {"chords", f.chords},
            {"longestJack", f.longestJack},
            {"playerSeconds", f.playerSeconds},
            {"tapRate", f.tapRate},
            {"gapMs", {f.gapMs[0], f.gapMs[1], f.gapMs[2], f.gapMs[3]}},
            {"onsets", {onsets[0], onsets[1], onsets[2]}}};
}

void FiguresFromJson(const nlohmann::json& j, ChartFigures& f, int* onsets) {
    // at() throws on a missing key, and a value of the wrong type throws as well; StatsFromJson
    // catches both.
    f.tiles = j.at("tiles");
    f.holds = j.at("holds");
    f.playerTaps = j.at("playerTaps");
    f.playerHolds = j.at("playerHolds");
    f.chords = j.at("chords");
    f.longestJack = j.at("longestJack");
    f.playerSeconds = j.at("playerSeconds");
    f.tapRate = j.at("tapRate");
    for (int k = 0; k < 4; ++k) f.gapMs[k] = j.at("gapMs")[k];
    for (int k = 0; k < 3; ++k) onsets[k] = j.at("onsets")[k];
}

nlohmann::json StatsToJson(const SongStats& s) {
    nlohmann::json charts = nlohmann::json::array();
    // The position in the array is the difficulty: 0 easy, 1 normal, 2 hard.
    for (int d = 0; d < 3; ++d) charts.push_back(FiguresToJson(s.charts[d], s.onsets[d]));
    return {{"id", s.id},
            {"week", s.week},
            {"charts", charts},
            {"tempo", s.tempo},
            {"key", s.key},
            {"style", s.style},
            {"length", s.length},
            {"notes", {s.notes[0], s.notes[1], s.notes[2]}},
            {"holds", {s.holds[0], s.holds[1], s.holds[2]}},
            {"loudness", s.loudness},
            {"peak", s.peakDb}};
}

bool StatsFromJson(const nlohmann::json& j, SongStats& s) {
    // A record that does not fit returns false instead of throwing, and Build then makes the song
    // again. The stats may be partly filled by then; the rebuild passes the same object to
    // VerifySong.
    try {
        s.id = j.at("id");
        s.week = j.at("week");
        for (int d = 0; d < 3; ++d) FiguresFromJson(j.at("charts")[d], s.charts[d], s.onsets[d]);
        s.tempo = j.at("tempo");
        s.key = j.at("key");
        s.style = j.at("style");
        s.length = j.at("length");
        for (int d = 0; d < 3; ++d) s.notes[d] = j.at("notes")[d], s.holds[d] = j.at("holds")[d];
        s.loudness = j.at("loudness");
        s.peakDb = j.at("peak");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Per chart: what it asks of the player in the player's own sections, and what its tiles sit on.
std::string ChartReport(const std::vector<SongStats>& stats) {
    std::string o = "\n";
    char line[320];
    std::snprintf(line, sizeof line, "%-36s %2s %-6s %5s %5s %6s %6s %6s %5s %4s  %-19s  %-14s\n",
                  "chart", "wk", "diff", "tiles", "taps", "sect-s", "taps/s", "chords", "holds",
                  "jack", "gaps ms min/10/50/90", "on syl/pit/drum");
    o += line;
    // Sums and song counts per week and difficulty, for the means printed below the table.
    double sum[8][3] = {}, count[8][3] = {};
    for (const auto& s : stats)
        for (int d = 0; d < DIFFICULTIES; ++d) {
            const ChartFigures& f = s.charts[d];
            // Joined into one string first, so that the whole group is padded as a single column.
            char gaps[40], on[32];
            std::snprintf(gaps, sizeof gaps, "%.0f/%.0f/%.0f/%.0f", f.gapMs[0], f.gapMs[1],
                          f.gapMs[2], f.gapMs[3]);
            std::snprintf(on, sizeof on, "%d/%d/%d", s.onsets[d][0], s.onsets[d][1],
                          s.onsets[d][2]);
            std::snprintf(
                line, sizeof line, "%-36s %2d %-6s %5d %5d %6.1f %6.2f %6d %5d %4d  %-19s  %-14s\n",
                s.id.c_str(), s.week, DifficultyName(d), f.tiles, f.playerTaps, f.playerSeconds,
                f.tapRate, f.chords, f.playerHolds, f.longestJack, gaps, on);
            o += line;
            // Keeps the index inside the eight rows: a song of week 9 is counted under week 7.
            const int w = std::clamp(s.week, 0, 7);
            sum[w][d] += f.tapRate;
            count[w][d] += 1;
        }
    o += "\nplayer taps per second in the player's sections, mean per week:\n";
    o += "week   easy normal   hard\n";
    for (int w = 0; w < 8; ++w) {
        // Weeks without songs are left out, which also avoids dividing by 0. Each song adds to its
        // difficulties together, so the easy count speaks for the others. Two songs at 2 and 3
        // taps per second print a mean of 2.50.
        if (!count[w][0]) continue;
        std::snprintf(line, sizeof line, "%4d %6.2f %6.2f %6.2f\n", w, sum[w][0] / count[w][0],
                      sum[w][1] / count[w][1], sum[w][2] / count[w][2]);
        o += line;
    }
    return o;
}

std::string Report(const std::vector<SongStats>& stats) {
    std::string o;
    char line[256];
    std::snprintf(line, sizeof line, "%-36s %5s  %-9s %-7s %7s  %5s %6s %5s  %-11s %8s %7s\n",
                  "song", "bpm", "key", "style", "length", "easy", "normal", "hard", "holds e/n/h",
                  "loudness", "peak");
    o += line;
    // Start values beyond any real loudness, so the first song replaces both. They are printed
    // only when there is at least one song.
    double lo = 1e9, hi = -1e9;
    for (const auto& s : stats) {
        char holds[32];
        std::snprintf(holds, sizeof holds, "%d/%d/%d", s.holds[0], s.holds[1], s.holds[2]);
        std::snprintf(line, sizeof line,
                      "%-36s %5d  %-9s %-7s %6.2fs  %5d %6d %5d  %-11s %8.2f %7.2f\n", s.id.c_str(),
                      s.tempo, s.key.c_str(), s.style.c_str(), s.length, s.notes[0], s.notes[1],
                      s.notes[2], holds, s.loudness, s.peakDb);
        o += line;
        lo = std::min(lo, s.loudness), hi = std::max(hi, s.loudness);
    }
    if (!stats.empty()) {
        std::snprintf(line, sizeof line,
                      "loudness %.2f .. %.2f (spread %.2f dB, limit %.1f); peaks in dBFS\n", lo, hi,
                      hi - lo, MAX_LOUDNESS_SPREAD);
        o += line;
    }
    // Build prints this text and also stores it as the content of the stamp file.
    return o + ChartReport(stats);
}

bool LoudnessSpreadOk(const std::vector<SongStats>& stats, std::vector<std::string>& problems) {
    // An empty range has no extremes, and the iterators below could not be dereferenced.
    if (stats.empty()) return true;
    auto [lo, hi] = std::minmax_element(
        stats.begin(), stats.end(),
        [](const SongStats& a, const SongStats& b) { return a.loudness < b.loudness; });
    // Only the two extremes matter: songs at -14.0 and -16.5 are 2.5 dB apart and give one message
    // naming both, however many lie between. Build and Check rely on the message added to problems
    // and not on the returned value.
    if (hi->loudness - lo->loudness > MAX_LOUDNESS_SPREAD) {
        char buf[200];
        std::snprintf(
            buf, sizeof buf, "loudness differs by %.2f dB between \"%s\" and \"%s\" (limit %.1f)",
            hi->loudness - lo->loudness, hi->id.c_str(), lo->id.c_str(), MAX_LOUDNESS_SPREAD);
        problems.push_back(buf);
        return false;
    }
    return true;
}

bool ResourceExists(const std::string& dir, const std::string& name) {
    // Resource names usually carry no extension, so the bare name is tried first and then each
    // type; one hit is enough.
    for (const char* ext : {"", ".json", ".mp3", ".wav"})
        if (fs::is_regular_file(dir + "/" + name + ext)) return true;
    return false;
}

int Fail(const std::vector<std::string>& problems) {
    for (const auto& p : problems) std::fprintf(stderr, "songforge: error: %s\n", p.c_str());
    std::fprintf(stderr, "songforge: %zu problem(s)\n", problems.size());
    // The value is the exit status, so callers can return the call itself.
    return 1;
}

// Composes the songs of `cat` into `out` (and the game's sounds when `withSounds`); `after`
// runs once everything verified, before the stamp is written.
int Build(const Catalogue& cat, const std::string& out, const std::string& stamp, std::string cache,
          unsigned jobs, bool withSounds = true, const std::function<void()>& after = {}) {
    const auto t0 = std::chrono::steady_clock::now();
    // By default the cache sits beside the output folder, not in it, so its records do not mix
    // with the assets.
    if (cache.empty()) cache = out + "/../songforge-cache";
    fs::create_directories(cache);
    // Hashed once before the threads start; the jobs only read it.
    const uint64_t binary = BinaryHash();
    const size_t songs = cat.songs.size();
    std::vector<SongStats> stats(songs);
    // One slot per song and a last one for the sounds. Each job writes only to its own, so no lock
    // is needed.
    std::vector<std::vector<std::string>> problems(songs + 1);
    std::atomic<int> built{0};
    std::mutex printLock;

    // The index after the last song stands for the sounds job, which exists only when withSounds
    // is set.
    RunJobs(songs + (withSounds ? 1 : 0), jobs, [&](size_t i) {
        try {
            const bool sounds = i == songs;
            const std::string name = sounds ? "_sounds" : cat.songs[i].id;
            // A song's key changes with its entry in the list or with the program. The sounds have
            // no entry, so only a new program changes theirs.
            const std::string key = Hex(Fnv(sounds ? "sounds" : cat.songs[i].source, binary));
            const std::string cacheFile = cache + "/" + name + ".json";
            std::string cached;
            if (ReadFile(cacheFile, cached)) {
                // With exceptions turned off, a damaged record comes back as discarded and counts
                // as stale instead of failing the job.
                const auto j = nlohmann::json::parse(cached, nullptr, false);
                bool fresh = !j.is_discarded() && j.value("key", "") == key;
                // A matching key is not enough, since outputs may have been deleted: each recorded
                // file must still exist. Its content is not compared.
                if (fresh)
                    for (const auto& f : j.value("files", std::vector<std::string>{}))
                        fresh &= fs::is_regular_file(out + "/" + f);
                // A song that is skipped still appears in the report, so its figures must load
                // from the record as well. The sounds have none.
                if (fresh && (sounds || StatsFromJson(j["stats"], stats[i]))) return;
            }
            const auto s0 = std::chrono::steady_clock::now();
            nlohmann::json record = {{"key", key}, {"files", nlohmann::json::array()}};
            if (sounds) {
                for (const auto& f : MakeSounds()) {
                    WriteFileAtomic(out + "/" + f.path, f.bytes);
                    record["files"].push_back(f.path);
                }
            } else {
                const SongPlan& plan = cat.songs[i];
                BuiltSong b = BuildSong(plan);
                for (const auto& f : b.files) {
                    WriteFileAtomic(out + "/" + f.path, f.bytes);
                    record["files"].push_back(f.path);
                }
                // Hands back the problems and takes stats[i] to fill, so it has to run before the
                // figures are recorded on the next line.
                problems[i] = VerifySong(plan, b.score, out, stats[i], &b);
                record["stats"] = StatsToJson(stats[i]);
            }
            // The record is written last and only when verification found nothing. After a problem
            // it is removed, so the next run makes the song again and reports the problem again
            // instead of skipping it.
            if (problems[i].empty())
                WriteFileAtomic(cacheFile, record.dump(1) + "\n");
            else
                fs::remove(cacheFile);
            // Counts finished jobs, including those with problems; jobs served from the cache
            // returned earlier.
            ++built;
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
            // Keeps the lines of jobs that finish together from mixing.
            std::lock_guard<std::mutex> lock(printLock);
            std::printf("songforge: made %s in %.1f s\n", name.c_str(), secs);
            std::fflush(stdout);
        } catch (const std::exception& e) {
            // Caught here so that one failing song does not stop the others; its message joins the
            // list after all jobs are done.
            problems[i].push_back(
                (i == songs ? std::string("sounds") : "song \"" + cat.songs[i].id + "\"") + ": " +
                e.what());
        }
    });

    std::vector<std::string> all;
    // Gathered by index and not by finishing time, so messages keep the catalogue's order however
    // the threads ran.
    for (auto& p : problems) all.insert(all.end(), p.begin(), p.end());
    LoudnessSpreadOk(stats, all);
    // Printed before the problems are judged, so the figures are there to look at when the build
    // fails.
    const std::string report = Report(stats);
    std::printf("%s", report.c_str());
    if (!all.empty()) return Fail(all);
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const size_t jobCount = songs + (withSounds ? 1 : 0);
    std::printf("songforge: %d of %zu jobs rebuilt in %.1f s with %u threads\n", built.load(),
                jobCount, secs,
                std::max(1u, std::min<unsigned>(jobs, static_cast<unsigned>(jobCount))));
    // If this throws, the stamp is not written, so a stamp is never renewed by a run whose last
    // step failed.
    if (after) after();
    if (!stamp.empty()) WriteFileAtomic(stamp, report);
    return 0;
}

int Check(const std::string& dir, std::string songsPath, unsigned jobs, bool reportOnly) {
    if (songsPath.empty()) songsPath = dir + "/songs.json";
    Catalogue cat = LoadCatalogue(songsPath);
    std::vector<std::string> all;
    // Looks for every resource the songs call for, by name only; the jobs below examine the songs
    // themselves.
    for (const auto& r : ExpectedResources(cat.songs))
        if (!ResourceExists(dir, r)) all.push_back("missing resource " + r);
    std::vector<SongStats> stats(cat.songs.size());
    std::vector<std::vector<std::string>> problems(cat.songs.size());
    RunJobs(cat.songs.size(), jobs, [&](size_t i) {
        try {
            // The score is composed again from the plan, and VerifySong compares the files on disk
            // with it. This needs Compose to give the same score for the same plan each time.
            const Score score = Compose(cat.songs[i]);
            problems[i] = VerifySong(cat.songs[i], score, dir, stats[i]);
        } catch (const std::exception& e) {
            problems[i].push_back("song \"" + cat.songs[i].id + "\": " + e.what());
        }
    });
    for (auto& p : problems) all.insert(all.end(), p.begin(), p.end());
    LoudnessSpreadOk(stats, all);
    std::printf("%s", Report(stats).c_str());
    // A report shows problems as notes and still exits with 0; only --check turns them into a
    // failure.
    if (reportOnly) {
        for (const auto& p : all) std::printf("songforge: note: %s\n", p.c_str());
        return 0;
    }
    if (!all.empty()) return Fail(all);
    std::printf("songforge: %zu songs and %zu resources verified\n", cat.songs.size(),
                ExpectedResources(cat.songs).size());
    return 0;
}

int Plot(const std::string& outDir, const std::string& assets, std::string songsPath,
         const std::string& only, unsigned jobs) {
    if (songsPath.empty()) songsPath = assets + "/songs.json";
    Catalogue cat = LoadCatalogue(songsPath);
    std::vector<SongPlan> songs;
    for (const auto& s : cat.songs)
        if (only.empty() || s.id == only) songs.push_back(s);
    // Exit status 2, as for wrong arguments, because the id asked for is not in the list.
    if (songs.empty()) {
        std::fprintf(stderr, "songforge: no song \"%s\"\n", only.c_str());
        return 2;
    }
    fs::create_directories(outDir);
    std::vector<std::string> problems(songs.size());
    RunJobs(songs.size(), jobs, [&](size_t i) {
        std::string err;
        // Each job has its own error slot; an empty one means the picture was made.
        if (!PlotSong(songs[i], assets, outDir, err)) problems[i] = songs[i].id + ": " + err;
    });
    std::vector<std::string> all;
    for (auto& p : problems)
        if (!p.empty()) all.push_back(p);
    if (!all.empty()) return Fail(all);
    std::printf("songforge: %zu pictures in %s\n", songs.size(), outDir.c_str());
    return 0;
}

// The online list must not reuse a built-in song's id or file names, and the game's built-in
// "list_songs_youtube" must name exactly these songs with the same names, play window and cost.
std::vector<std::string> CheckOnline(const Catalogue& online, const std::string& songsPath,
                                     const std::string& youtubePath) {
    std::vector<std::string> problems;
    // Either path may be empty, and its half of the checks is then skipped.
    if (!songsPath.empty()) {
        const Catalogue builtIn = LoadCatalogue(songsPath);
        for (const auto& o : online.songs)
            for (const auto& b : builtIn.songs)
                if (o.id == b.id || o.FileId() == b.FileId() || o.id == b.FileId())
                    problems.push_back("online song \"" + o.id +
                                       "\" collides with the built-in \"" + b.id + "\"");
    }
    // The two lists are compared position by position, so the same songs in another order are
    // reported as differences.
    if (!youtubePath.empty()) {
        std::string text;
        if (!ReadFile(youtubePath, text)) return {"cannot read " + youtubePath};
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.contains("list_songs") || !j["list_songs"].is_array())
            return {youtubePath + ": expected {\"list_songs\": [...]}"};
        const auto& list = j["list_songs"];
        if (list.size() != online.songs.size())
            problems.push_back(youtubePath + " lists " + std::to_string(list.size()) +
                               " songs, the online list " + std::to_string(online.songs.size()));
        // Stops at the shorter list: a wrong count has been reported above, and the shared entries
        // are still compared.
        for (size_t i = 0; i < std::min(list.size(), online.songs.size()); ++i) {
            const SongPlan& s = online.songs[i];
            const auto& e = list[i];
            // Missing fields fall back to values meant to stand out, such as -1 for a time or
            // cost. Times get a tolerance because the plan holds floats: 0.1 as a float is not
            // quite the 0.1 read from JSON. A missing has_song_data counts as false.
            const bool same = e.value("youtube_id", "") == s.id &&
                              e.value("songName", "") == s.songName &&
                              e.value("singer", "") == s.singer &&
                              std::abs(e.value("start_time", -1.0) - s.timeStart) < 1e-4 &&
                              std::abs(e.value("end_time", -1.0) - s.timeEnd) < 1e-4 &&
                              e.value("cost", -1) == s.costAds &&
                              e.value("has_song_data", false) == s.hasSongData;
            if (!same)
                problems.push_back(youtubePath + " entry " + std::to_string(i) +
                                   " differs from online song \"" + s.id + "\"");
        }
    }
    return problems;
}

// What brindle-backend import reads: the songs' records with their decoded lengths, and the
// banners with their pictures (drawn here, one per banner, from the song it promotes).
void WriteOnlineIndex(const Catalogue& cat, const std::string& listPath, const std::string& out) {
    // Floats as the decimals they were written with (0.9, not 0.8999999761581421).
    auto dec = [](float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; };
    // The list is read a second time because the catalogue keeps only the songs, not the banners.
    std::string text;
    if (!ReadFile(listPath, text)) throw std::runtime_error("cannot read " + listPath);
    const auto list = nlohmann::json::parse(text);
    // The ordered type keeps keys as inserted, where the plain one sorts them by name.
    nlohmann::ordered_json index = {{"format", 1},
                                    {"songs", nlohmann::ordered_json::array()},
                                    {"banners", nlohmann::ordered_json::array()}};
    // lengthSamples comes from the planned length, so a 90 s song gives 3969000 at 44100 Hz.
    for (const auto& s : cat.songs)
        index["songs"].push_back({{"id", s.id},
                                  {"fileId", s.fileId},
                                  {"songName", s.songName},
                                  {"singer", s.singer},
                                  {"speedMultipleEasy", dec(s.speedMultipleEasy)},
                                  {"speedMultiple", dec(s.speedMultiple)},
                                  {"speedMultipleHard", dec(s.speedMultipleHard)},
                                  {"hasVocal", s.hasVocal},
                                  {"week", s.week},
                                  {"unlock", s.unlock},
                                  {"hasSongData", s.hasSongData},
                                  {"timeStart", dec(s.timeStart)},
                                  {"timeEnd", dec(s.timeEnd)},
                                  {"costAds", s.costAds},
                                  {"lengthSamples", s.LengthSamples()},
                                  {"sampleRate", SAMPLE_RATE}});
    // A list without banners is valid and gives an empty array.
    for (const auto& b : list.value("banners", nlohmann::json::array())) {
        const std::string songId = b.value("song", "");
        auto song = std::find_if(cat.songs.begin(), cat.songs.end(),
                                 [&](const SongPlan& s) { return s.id == songId; });
        // A banner is drawn from its song, so an unknown id ends the run with an error before the
        // index is written.
        if (song == cat.songs.end())
            throw std::runtime_error("banner \"" + b.value("id", "") +
                                     "\" promotes unknown song \"" + songId + "\"");
        // The index stores this path relative to the output folder, while the file is written
        // below `out`.
        const std::string picture = "banners/" + b.value("id", "") + ".png";
        WriteFileAtomic(out + "/" + picture, MakeBannerPng(*song));
        index["banners"].push_back({{"id", b.value("id", "")},
                                    {"gameId", b.value("gameId", "")},
                                    {"url", b.value("url", "")},
                                    {"image", picture},
                                    {"text", b.value("text", "")}});
    }
    // Written after all the pictures, so the index never names one that has not been made yet.
    WriteFileAtomic(out + "/online.json", index.dump(2) + "\n");
}

int BuildOnline(const std::string& listPath, const std::string& out, const std::string& stamp,
                const std::string& cache, unsigned jobs, const std::string& songsPath,
                const std::string& youtubePath) {
    const Catalogue cat = LoadOnlineCatalogue(listPath);
    // Runs before anything is composed, so a clash of names costs no rendering time.
    const auto problems = CheckOnline(cat, songsPath, youtubePath);
    if (!problems.empty()) return Fail(problems);
    // Uses its own default cache folder and leaves the game's sounds out. The index is passed as
    // the `after` step, so it is written only once all songs have verified. The lambda holds
    // references, which stay valid because Build calls it before returning.
    return Build(cat, out, stamp, cache.empty() ? out + "/../online-cache" : cache, jobs, false,
                 [&] { WriteOnlineIndex(cat, listPath, out); });
}

void Usage() {
    std::fprintf(stderr,
                 "usage: songforge --songs FILE --out DIR [--stamp FILE] [--cache DIR] [--jobs N]\n"
                 "       songforge --check DIR [--songs FILE] [--jobs N]\n"
                 "       songforge --report [DIR] [--songs FILE]\n"
                 "       songforge --selftest\n"
                 "       songforge --plot OUT [--assets DIR] [--song ID] [--songs FILE]\n"
                 "       songforge --online FILE --out DIR [--songs FILE] [--youtube FILE] "
                 "[--stamp FILE] [--cache DIR] [--jobs N]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string songs, out, stamp, cache, check, mode, plotDir, assets, only, online, youtube;
    // --jobs replaces this. Its value goes through atoi and is raised to at least 1, so text that
    // is not a number gives one thread.
    unsigned jobs = UsableCores();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option; if there is none, the program exits with 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // --out chooses "build" only when no mode is set yet, while the other mode options
        // overwrite it. So --out and --online mean the same in either order, and of two such
        // options the later one wins.
        if (a == "--songs")
            songs = value();
        else if (a == "--out")
            out = value(), mode = mode.empty() ? "build" : mode;
        else if (a == "--stamp")
            stamp = value();
        else if (a == "--cache")
            cache = value();
        else if (a == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        else if (a == "--check")
            check = value(), mode = "check";
        else if (a == "--report") {
            mode = "report";
            // The folder is optional: the next argument is taken only if it does not begin with
            // '-', so `--report --songs F` keeps the default folder.
            if (i + 1 < argc && argv[i + 1][0] != '-') check = argv[++i];
        } else if (a == "--online")
            online = value(), mode = "online";
        else if (a == "--youtube")
            youtube = value();
        else if (a == "--selftest")
            mode = "selftest";
        else if (a == "--plot")
            plotDir = value(), mode = "plot";
        else if (a == "--assets")
            assets = value();
        else if (a == "--song")
            only = value();
        else {
            Usage();
            return 2;
        }
    }
    try {
        // Must run before any job starts threads, because the band's set-up inside it is not safe
        // to race.
        InitAudioLibraries();
        if (mode == "selftest") return RunSelftest();
        if (mode == "plot")
            return Plot(plotDir, assets.empty() ? "build/release/bin/assets" : assets, songs, only,
                        jobs);
        if (mode == "check") return Check(check, songs, jobs, false);
        if (mode == "report") {
            if (check.empty()) check = "build/release/bin/assets";
            return Check(check, songs, jobs, true);
        }
        // A mode without its required partner, here --out and below --songs, falls through to the
        // usage text and exit status 2.
        if (mode == "online" && !out.empty())
            return BuildOnline(online, out, stamp, cache, jobs, songs, youtube);
        if (mode == "build" && !songs.empty())
            return Build(LoadCatalogue(songs), out, stamp, cache, jobs);
    } catch (const std::exception& e) {
        // Catches what fails outside the jobs, such as a song list that does not validate, and
        // exits with 1 to set it apart from wrong arguments.
        std::fprintf(stderr, "songforge: error: %s\n", e.what());
        return 1;
    }
    Usage();
    return 2;
}
