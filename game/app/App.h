#pragma once
// Runs the game for a parsed command line: data folder, settings, renderer (window, offscreen
// surface or none), input, audio, services, the session the command line asks for (or the
// gallery), the bot, screenshots, the frame loop, and the result line of the run. Returns the
// process exit status: 0 fine, 1 a screenshot could not be written, 2 no such song, 3 no
// window could be opened, 4 a headless run that stopped moving on (--max-seconds), 5 another
// copy of the game is already running with the same data folder.
#include "game/app/CommandLine.h"

namespace brindle {

constexpr int EXIT_NO_WINDOW = 3;
constexpr int EXIT_SCREENSHOT_FAILED = 1;
constexpr int EXIT_GAVE_UP = 4;
constexpr int EXIT_ALREADY_RUNNING = 5;

int RunApp(const CommandLine& options);
// Every scene of the game and the templates they bring, as the program registers them.
void RegisterScenes();

}  // namespace brindle
