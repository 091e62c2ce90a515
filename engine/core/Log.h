#pragma once
// The debug log: information, warning and error (plus debug for chatty platform detail).
// Backed by spdlog: the console, and a log file once the app names one (the program's goes to
// Paths::LogPath(): ~/.local/state/brindle/brindle.log).
// Tests install a capture to read what was logged.
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Debug(std::string_view msg) { Write(LogLevel::Debug, msg); }
    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }

    template <typename... A>
    static void Debugf(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <typename... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void Write(LogLevel level, std::string_view msg);

    // Also write to this file (appending); an empty path stops file logging. The file is
    // rotated: past FILE_BYTES it becomes NAME.1.EXT (the older ones move up to NAME.3.EXT and
    // the oldest is dropped), so the logs never take more than about 4 MB.
    static constexpr size_t FILE_BYTES = 1024 * 1024;
    static constexpr size_t ROTATED_FILES = 3;
    static void SetFile(const std::string& path);
    // Console threshold (default Info; Debug lines still reach captures).
    static void SetConsoleLevel(LogLevel level);
    // Strings that must never appear in the log (keys, secrets): replaced by "***".
    static void AddSecret(const std::string& secret);
    static std::string Mask(std::string_view text);
};

// Records every line written while it is alive (tests). Captures nest; all live ones record.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    bool Contains(std::string_view text) const;  // any level
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    friend class Log;
    void Add(LogLevel level, std::string_view msg);
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
