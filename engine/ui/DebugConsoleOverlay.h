#pragma once
// The in-game debug console: F1 opens a panel over the top of the screen that lists the
// registered commands (engine/services/DebugConsole) and takes a typed line; Return runs it
// ("cw 3"), and what the command logged is shown under the list. A tap on a listed command
// puts its name into the line. F1 or Escape closes it. While it is open, touches on the panel
// do not reach the game's interface.
//
//   DebugConsoleOverlay::Install();                     // once, when the game starts
//   DebugConsoleOverlay::RunStartupCommand("cl");       // what --console "cl" does
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;

class DebugConsoleOverlay : public EngineSystem {
public:
    // Adds the overlay to the running engine (once) and registers its drawing pass.
    static DebugConsoleOverlay* Install();
    static DebugConsoleOverlay* Current();  // null when not installed
    // Runs one console line now (the registry logs it); false when it failed.
    static bool RunStartupCommand(const std::string& line);

    bool isOpen() const { return open_; }
    void Open();
    void Close();
    void Toggle() { open_ ? Close() : Open(); }

    const std::string& inputLine() const { return input_; }
    void SetInputLine(std::string line) { input_ = std::move(line); }
    // Runs the input line and clears it; false when it failed or was empty.
    bool Submit();
    const std::vector<std::string>& output() const { return output_; }

    // The panel in screen pixels (y down) and the rows of the command list in it.
    Rect PanelRect() const;
    int CommandRowAt(Vector2 screenYDown) const;  // −1 when none

    void Deliver() override;  // reads the keyboard and taps once per frame
    void Draw(Renderer& r);
    void Shutdown() override;

private:
    float Unit() const;  // screen pixels per panel unit
    bool open_ = false;
    std::string input_;
    std::vector<std::string> output_;
    std::vector<std::string> history_;
    int historyPos_ = -1;
    EventToken typing_;
    float blink_ = 0;
};

}  // namespace engine
