/*
 * Turns each message into one masked, escaped line and hands it to the live captures, the console
 * and, once one is set, a rotating file. Everything hangs off one process-wide state created on
 * first use, and its mutex is held for the whole write, so all outputs see lines in the same
 * order. Secrets are kept in that state and affect only what is written after they are added. Each
 * capture guards its own entries with a second mutex, taken after the shared one and never the
 * other way round.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/LogEscape.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    // Not owned. A capture adds its pointer on construction and removes it on destruction, both
    // under the mutex, so Write can't reach one that is gone.
    std::vector<LogCapture*> captures;
    std::vector<std::string> secrets;
    LogLevel consoleLevel = LogLevel::Info;
};

LogState& State() {
    static LogState* s = [] {
        auto* st = new LogState();  // never destroyed: logging may happen during static teardown
        st->console = spdlog::stderr_color_mt("brindle");
        st->console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Lets every level through here, because the console threshold is consoleLevel, tested in
        // Write.
        st->console->set_level(spdlog::level::trace);
        return st;
    }();
    return *s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return spdlog::level::debug;
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

// The caller must hold s.mutex. With the secret "abcd", "x=abcd;abcd" becomes "x=***;***".
std::string MaskLocked(LogState& s, std::string_view text) {
    std::string out(text);
    for (const auto& secret : s.secrets) {
        if (secret.empty()) continue;
        size_t pos = 0;
        while ((pos = out.find(secret, pos)) != std::string::npos) {
            out.replace(pos, secret.size(), "***");
            // Steps over the stars just written; otherwise a secret such as "*" would match its
            // own replacement forever.
            pos += 3;
        }
    }
    return out;
}

}  // namespace

std::string EscapeLogControl(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and UTF-8 bytes from 0x80 up would then be negative and pass
        // the c < 0x20 test.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // C1 controls (U+0080..U+009F; NEL among them ends a line for some readers).
            const auto d = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += HEX[d >> 4];
            out += HEX[d & 15];
        } else if (c == 0xe2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xa8' || text[i + 2] == '\xa9')) {
            out += text[i + 2] == '\xa8' ? "\\u2028" : "\\u2029";  // line and paragraph separators
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Masks before escaping, since a secret that holds a tab or line break would no longer match once
// escaped.
void Log::Write(LogLevel level, std::string_view msg) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // One call, one line: a name or a server's reply with a line break in it cannot forge a
    // line of its own in the log.
    std::string text = EscapeLogControl(MaskLocked(s, msg));
    for (auto* c : s.captures) c->Add(level, text);
    // Only the console is filtered by level; captures and the file get every line.
    if (level >= s.consoleLevel) s.console->log(ToSpd(level), text);
    if (s.file) s.file->log(ToSpd(level), text);
}

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        s.file->flush();
        // Frees the name in spdlog's registry, which throws on a duplicate, so the same path can
        // be opened again.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        s.file =
            spdlog::rotating_logger_mt("brindle-file:" + path, path, FILE_BYTES, ROTATED_FILES);
        s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        s.file->set_level(spdlog::level::trace);
        // Warnings and errors reach the disk at once, while lower levels may wait in the buffer.
        s.file->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        // Uses the console logger directly, as Log::Error would lock the mutex again and deadlock.
        // s.file stays null, so logging goes on without a file.
        s.console->error("cannot open log file {}: {}", path, e.what());
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::AddSecret(const std::string& secret) {
    if (secret.empty()) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (std::find(s.secrets.begin(), s.secrets.end(), secret) == s.secrets.end())
        s.secrets.push_back(secret);
}

std::string Log::Mask(std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return MaskLocked(s, text);
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, std::string_view msg) {
    std::lock_guard lock(mutex_);
    entries_.push_back({level, std::string(msg)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

// Searches the stored text, after masking and escaping: a real line break is never found, but a
// backslash followed by n is.
bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
