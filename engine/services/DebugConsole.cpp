/*
 * Keeps a process-wide table of named handlers and runs typed lines against it. Run splits a line
 * with Split, looks up the first word and passes the rest to the handler, turning exceptions into
 * a log entry and a false result. Handlers may change the table while they run, because Run holds
 * its own reference to the one it is calling.
 */
#include "engine/services/DebugConsole.h"

#include <map>
#include <memory>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Entry {
    std::string description;
    std::shared_ptr<DebugConsole::Handler> handler;  // shared: a handler may remove itself
};

// std::less<> lets find() take a string_view without building a std::string. The map is not
// deleted, so it stays usable during static destruction.
std::map<std::string, Entry, std::less<>>& Registry() {
    static auto* commands = new std::map<std::string, Entry, std::less<>>();
    return *commands;
}

}  // namespace

void DebugConsole::AddCommand(std::string_view name, std::string_view description,
                              Handler handler) {
    // Refusing an empty handler here means Run can call whatever it finds without checking.
    if (name.empty() || !handler) {
        Log::Warning("DebugConsole: a command needs a name and a handler");
        return;
    }
    Registry().insert_or_assign(
        std::string(name),
        Entry{std::string(description), std::make_shared<Handler>(std::move(handler))});
}

bool DebugConsole::RemoveCommand(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it == r.end()) return false;
    r.erase(it);
    return true;
}

bool DebugConsole::HasCommand(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

// Quotes may open and close inside a word, so a"b c"d is the single word ab cd.
std::vector<std::string> DebugConsole::Split(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                word += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;  // "" is an empty argument, not nothing
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            // The string was possibly moved from, so it is cleared to start the next word from a
            // known state.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));  // an unclosed quote runs to the end
    return words;
}

bool DebugConsole::Run(std::string_view line) {
    std::vector<std::string> words;
    try {
        words = Split(line);
    } catch (const std::exception& e) {
        Log::Errorf("DebugConsole: cannot read the line: {}", e.what());
        return false;
    }
    // Blank lines are not logged, unlike unknown commands.
    if (words.empty()) return false;
    auto& r = Registry();
    auto it = r.find(words.front());
    if (it == r.end()) {
        Log::Warningf("DebugConsole: unknown command \"{}\"", words.front());
        return false;
    }
    // Keeps the handler alive if it removes or replaces its own command. The iterator may be
    // invalid after the call, so it is not used again.
    std::shared_ptr<Handler> handler = it->second.handler;
    // Moves everything but the first word, which stays intact for the error messages below.
    std::vector<std::string> args(std::make_move_iterator(words.begin() + 1),
                                  std::make_move_iterator(words.end()));
    Log::Infof("DebugConsole: {}", line);
    try {
        (*handler)(args);
    } catch (const std::exception& e) {
        Log::Errorf("DebugConsole: command \"{}\" failed: {}", words.front(), e.what());
        return false;
    } catch (...) {
        Log::Errorf("DebugConsole: command \"{}\" failed", words.front());
        return false;
    }
    return true;
}

std::vector<DebugConsole::Command> DebugConsole::Commands() {
    std::vector<Command> list;
    for (const auto& [name, entry] : Registry()) list.push_back({name, entry.description});
    return list;
}

void DebugConsole::Clear() {
    Registry().clear();
}

}  // namespace engine
