#pragma once
// Runs the game for a parsed command line: data folder, renderer (window, offscreen surface or
// none), input, screenshots, the first scene, the frame loop. Returns the process exit status:
// 0 fine, 1 a screenshot could not be written, 3 no window could be opened.
#include "game/app/CommandLine.h"

namespace brindle {

constexpr int EXIT_NO_WINDOW = 3;
constexpr int EXIT_SCREENSHOT_FAILED = 1;

int RunApp(const CommandLine& options);

}  // namespace brindle
