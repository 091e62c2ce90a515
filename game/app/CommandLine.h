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
    bool headless = false;  // no window; renders offscreen only when pictures are asked for
    bool fullscreen = false;
    std::string screenshotDir;  // "" = no screenshots
    int screenshotEvery = 0;    // > 0: also save every Nth frame
    uint64_t frames = 0;        // > 0: stop after N frames
    std::string dataDir;        // persistent data folder override
    int windowWidth = 540;      // pixels
    int windowHeight = 960;

    // Parses argv[1..]. nullopt with *error set ("unknown option --x") on a bad command line.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args,
                                            std::string* error);
    static std::optional<CommandLine> Parse(int argc, char** argv, std::string* error);
    static std::string HelpText();
};

}  // namespace brindle
