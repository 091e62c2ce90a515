/*
 * Turns analytics events into JSON objects and appends each as a line to a file. Every event
 * method follows the same path: refuse an empty name where it has one, build the object, stamp it
 * with real time and hand the text to Append. Append opens and closes the file for each event, so
 * no descriptor is kept between calls. The event methods return nothing and ignore Append's
 * result; an event that cannot be written is dropped, not queued.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"

namespace engine {

// The switch has no default, so compilers that check enum switches can point out a missing
// enumerator. "?" is returned for a value outside the enum, which a cast can produce; the two
// functions below work alike.
const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

const char* AdActionName(AdAction a) {
    switch (a) {
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::RewardReceived:
            return "RewardReceived";
    }
    return "?";
}

const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Banner:
            return "Banner";
    }
    return "?";
}

std::string FileAnalytics::path() const {
    return path_.empty() ? Paths::Join(Paths::PersistentDataPath(), FILE_NAME) : path_;
}

// One write(2) of a whole line on an O_APPEND descriptor: a line never interleaves with another
// writer's, and a crash loses at most the line being written.
bool FileAnalytics::Append(const std::string& line) {
    const std::string file = path();
    std::string data = line + "\n";
    // O_APPEND puts each write at the current end of the file, O_CREAT makes the file on first
    // use, and O_CLOEXEC keeps the descriptor out of programs started by exec.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // Saved at once, because later calls may overwrite errno before the message is logged.
    int err = errno;
    if (ok) {
        size_t off = 0;
        // write may accept only part of the data: if it takes 50 of 120 bytes, the next round
        // continues at offset 50.
        while (off < data.size()) {
            ssize_t n = ::write(fd, data.data() + off, data.size() - off);
            // A signal interrupted the call before anything was written, so the same bytes are
            // tried again.
            if (n < 0 && errno == EINTR) continue;
            // Zero counts as failure too; otherwise the loop could spin without making progress.
            if (n <= 0) {
                ok = false;
                err = errno;
                break;
            }
            off += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    if (!ok && !warned_) {
        // Once per service: a full disk must not flood the log with one line per event.
        warned_ = true;
        Log::Errorf("Analytics: cannot write {}: {}", file, std::strerror(err));
    }
    return ok;
}

void FileAnalytics::Progression(ProgressionStatus status, const std::string& name,
                                std::optional<int> score) {
    if (name.empty()) {
        Log::Warning("Analytics: progression event without a name ignored");
        return;
    }
    // Building, dumping and appending all sit inside the try, so a standard exception from any of
    // them costs one event and a log line instead of reaching the game.
    try {
        nlohmann::json j = {
            {"event", "progression"}, {"status", ProgressionStatusName(status)}, {"name", name}};
        // The key is left out when there is no score, while a score of 0 is still written; readers
        // can tell the two apart.
        if (score) j["score"] = *score;
        j["time"] = Time::realtimeSinceStartupAsDouble();
        Append(Json::Dump(j));
    } catch (const std::exception& e) {
        Log::Errorf("Analytics: progression event failed: {}", e.what());
    }
}

void FileAnalytics::Design(const std::string& eventId, std::optional<float> value) {
    if (eventId.empty()) {
        Log::Warning("Analytics: design event without an id ignored");
        return;
    }
    try {
        nlohmann::json j = {{"event", "design"}, {"id", eventId}};
        if (value) {
            // JSON has no form for NaN or infinity. The event still goes out, because its id
            // counts even without the value.
            if (std::isfinite(*value))
                j["value"] = *value;
            else
                Log::Warningf(
                    "Analytics: design event {} with a value that is not a number; "
                    "sent without it",
                    eventId);
        }
        j["time"] = Time::realtimeSinceStartupAsDouble();
        Append(Json::Dump(j));
    } catch (const std::exception& e) {
        Log::Errorf("Analytics: design event failed: {}", e.what());
    }
}

void FileAnalytics::Ad(AdAction action, AdType type, const std::string& network,
                       const std::string& unitOrPlacement) {
    // Unlike the named events, nothing is refused here: an empty network or placement is written
    // as an empty string.
    try {
        nlohmann::json j = {{"event", "ad"},
                            {"action", AdActionName(action)},
                            {"type", AdTypeName(type)},
                            {"network", network},
                            {"placement", unitOrPlacement},
                            {"time", Time::realtimeSinceStartupAsDouble()}};
        Append(Json::Dump(j));
    } catch (const std::exception& e) {
        Log::Errorf("Analytics: ad event failed: {}", e.what());
    }
}

// Overrides the base class fallback, so the start is recorded as its own event with version and
// platform rather than as a design event.
void FileAnalytics::AppStart(const std::string& version) {
    try {
        nlohmann::json j = {{"event", "app_start"},
                            {"version", version},
                            {"platform", Application::platform()},
                            {"time", Time::realtimeSinceStartupAsDouble()}};
        Append(Json::Dump(j));
    } catch (const std::exception& e) {
        Log::Errorf("Analytics: app start event failed: {}", e.what());
    }
}

void FileAnalytics::Custom(const std::string& name,
                           const std::map<std::string, std::string>& params) {
    if (name.empty()) {
        Log::Warning("Analytics: custom event without a name ignored");
        return;
    }
    try {
        // Starts as an explicit object because a default json value is null; with no parameters
        // the line then holds "params":{} rather than null.
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [key, value] : params) values[key] = value;
        // values is moved into the event and must not be used after this line.
        nlohmann::json j = {{"event", "custom"}, {"name", name}, {"params", std::move(values)}};
        j["time"] = Time::realtimeSinceStartupAsDouble();
        Append(Json::Dump(j));
    } catch (const std::exception& e) {
        Log::Errorf("Analytics: custom event failed: {}", e.what());
    }
}

}  // namespace engine
