/*
 * Drives the debug console overlay with simulated keys, typed text and taps, stepping the harness
 * so that the input is handled. A test command records its arguments, which shows what the overlay
 * really ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestRig.h"
#include "engine/input/Input.h"
#include "engine/services/DebugConsole.h"
#include "engine/ui/DebugConsoleOverlay.h"
#include "engine/ui/Selectable.h"

using namespace engine;

namespace {
// UIRig is constructed before these members, so the interface exists when Install runs. The
// command captures this, so the destructor clears DebugConsole while calls is still alive.
struct ConsoleRig : UIRig {
    DebugConsoleOverlay* console = DebugConsoleOverlay::Install();
    std::vector<std::vector<std::string>> calls;
    ConsoleRig() {
        DebugConsole::Clear();
        DebugConsole::AddCommand("cw", "Chon week", [this](const std::vector<std::string>& a) {
            calls.push_back(a);
            Log::Info("week set");
        });
    }
    ~ConsoleRig() { DebugConsole::Clear(); }
};
}  // namespace

TEST(DebugConsoleOverlay, F1OpensItAndATypedLineRunsItsCommand) {
    ConsoleRig r;
    EXPECT_EQ(DebugConsoleOverlay::Install(), r.console);  // once per engine
    EXPECT_FALSE(r.console->isOpen());
    r.in.TapKey(0, KeyCode::F1);
    r.h.Step(2);
    ASSERT_TRUE(r.console->isOpen());
    EXPECT_TRUE(Input::isTextInputActive());
    r.in.TypeText(0, "cw 3");
    r.h.Step();
    EXPECT_EQ(r.console->inputLine(), "cw 3");
    r.in.TapKey(0, KeyCode::Return);
    r.h.Step(2);
    // The first word picks the command and is not passed on: "cw 3" arrives as the single argument
    // "3".
    EXPECT_EQ(r.calls, (std::vector<std::vector<std::string>>{{"3"}}));
    EXPECT_EQ(r.console->inputLine(), "");
    // The output holds the echoed line, then what the command logged while it ran.
    EXPECT_EQ(r.console->output(), (std::vector<std::string>{"> cw 3", "week set"}));

    // The up arrow brings the last line back; F1 closes.
    r.in.TapKey(0, KeyCode::UpArrow);
    r.h.Step(2);
    EXPECT_EQ(r.console->inputLine(), "cw 3");
    r.in.TapKey(0, KeyCode::F1);
    r.h.Step(2);
    EXPECT_FALSE(r.console->isOpen());
    EXPECT_FALSE(Input::isTextInputActive());
}

TEST(DebugConsoleOverlay, TapsPickCommandsAndDoNotReachTheInterfaceBelow) {
    ConsoleRig r;
    auto* b = UI::CreateButton(r.root, "Behind", "Behind");
    b->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    // The canvas has two units per pixel, so 100 units below the top centre is pixel (270, 50),
    // the point tapped below.
    b->rectTransform()->SetAnchoredPosition({0, -100});  // under the first command row
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    r.console->Open();
    r.Tap({270, 50});
    EXPECT_EQ(clicks, 0);
    // The tap only fills in the name, with a space ready for arguments; it does not run the
    // command.
    EXPECT_EQ(r.console->inputLine(), "cw ");
    r.console->Close();
    // The same tap now reaches the button, which proves that the open console was what held it
    // back before.
    r.Tap({270, 50});
    EXPECT_EQ(clicks, 1);
}

TEST(DebugConsoleOverlay, TheStartupCommandRunsOnceAndReportsFailure) {
    ConsoleRig r;
    EXPECT_TRUE(DebugConsoleOverlay::RunStartupCommand("cw \"2 b\""));
    // The quotes keep "2 b" together as one argument instead of two.
    EXPECT_EQ(r.calls, (std::vector<std::vector<std::string>>{{"2 b"}}));
    EXPECT_FALSE(DebugConsoleOverlay::RunStartupCommand("nope"));
    EXPECT_TRUE(r.h.log().Contains(LogLevel::Warning, "unknown command"));
}
