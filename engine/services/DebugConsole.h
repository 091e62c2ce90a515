#pragma once
// The debug console's command registry. Game code adds commands ("cl", "nl", ...); the in-game
// overlay (F1) and the --console option hand it typed lines.
//
// A line is split on spaces and tabs; double quotes group words into one argument ("a b"), and
// inside quotes \" and \\ stand for " and \. The first word names the command, the rest are its
// arguments. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DebugConsole {
public:
    using Handler = std::function<void(const std::vector<std::string>& args)>;

    struct Command {
        std::string name;
        std::string description;
    };

    // Adds a command, or replaces the one of the same name.
    static void AddCommand(std::string_view name, std::string_view description, Handler handler);
    static bool RemoveCommand(std::string_view name);  // false when there was none
    static bool HasCommand(std::string_view name);
    // Runs one line. False for an empty line, an unknown command (warning logged) or a handler
    // that threw (error logged; the exception goes no further).
    static bool Run(std::string_view line);
    static std::vector<Command> Commands();  // sorted by name
    static void Clear();                     // removes every command (tests)

    // The words of a line as Run sees them (command name first).
    static std::vector<std::string> Split(std::string_view line);
};

}  // namespace engine
