#pragma once
// The brindle program's command line. Options live in one table (CommandLine.cpp): a new
// option is one row there plus a field here.
//
//   brindle --headless --frames 120 --screenshot shots/     # 120 frames, saves the last
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brindle {

struct CommandLine {
    bool help = false;
    bool version = false;   // print "brindle <version>" and exit
    bool headless = false;  // no window; renders offscreen only when pictures are asked for
    bool fullscreen = false;
    std::string screenshotDir;  // "" = no screenshots
    int screenshotEvery = 0;    // > 0: also save every Nth frame
    uint64_t frames = 0;        // > 0: stop after N frames
    std::string dataDir;        // persistent data folder override
    int windowWidth = 540;      // pixels
    int windowHeight = 960;
    int fps = 60;             // headless: the clock steps 1/fps s a frame; window: the cap,
                              // 0 = uncapped
    int frameJitterMs = 0;    // headless: each frame lasts up to this much longer (random)
    uint32_t jitterSeed = 1;  // the seed of those random frame times
    int64_t seed = -1;        // the game's own random choices; -1: 1 headless, fresh in a window

    // ---- the session ----
    bool gallery = false;               // the renderer's gallery instead of the game
    std::string scene;                  // open this registered scene first ("" = Home, or the
                                        // session when a song, a mode or the bot is asked for)
    std::string song;                   // song id; "" = the first song of the mode
    std::string difficulty = "normal";  // easy | normal | hard
    std::string mode;                   // story | free; "" = free with --song, story without
    int songs = -1;                     // songs to finish before quitting; 0 = the whole run,
                                        // -1 = 1 headless, the whole run in a window
    bool bot = false;                   // the bot plays through the touch path
    int botMiss = -1;                   // >= 0: the bot stops after this many tiles (first attempt)
    int botJitterMs = 0;                // > 0: the bot's presses are off by a random error
    uint32_t botSeed = 1;               // of those errors
    int botLateMs = 0;                  // the bot hears the sound this late
    bool botAcceptOffset = false;       // the bot applies the offset the result panel offers
    float pauseAt = -1;                 // >= 0: Space at this song time (s), again pauseFor later
    float pauseFor = 2;                 // seconds paused
    float backgroundAt = -1;            // >= 0: the app goes to the background at this song time
    std::string ads;                    // instant | none | simulated; "" = the settings
    std::vector<std::string> console;   // debug console lines, run at start
    std::string remoteConfig;           // remote configuration file
    std::string backend;                // the song service for this run: address or settings file
    bool syncReport = false;            // print the A/V sync and memory figures at the end
    bool progress = false;              // headless: a progress line every 10 s of song
    std::string resultJson;             // write the result (and per-tile records) here
    int maxSeconds = 1200;  // headless: give up after this much game time without progress

    // Parses argv[1..]. nullopt with *error set ("unknown option --x") on a bad command line.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args,
                                            std::string* error);
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string* error);
    static std::string HelpText();
};

}  // namespace brindle
