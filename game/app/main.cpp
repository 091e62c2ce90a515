// brindle: the game. The options are parsed in CommandLine; App runs the engine.
#include <cstdio>
#include <string>

#include "engine/core/Application.h"
#include "engine/io/IdCheck.h"
#include "game/app/App.h"
#include "game/app/CommandLine.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = brindle::CommandLine::Parse(argc, argv, &error);
    if (!options) {
        // An error quotes the value it refuses: its control bytes (a newline, an escape
        // sequence) are shown as \xNN instead of reaching the terminal.
        std::fprintf(stderr, "brindle: %s (see brindle --help)\n",
                     engine::EscapeControlBytes(error).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(brindle::CommandLine::HelpText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("brindle %s\n", engine::Application::version().c_str());
        return 0;
    }
    return brindle::RunApp(*options);
}
