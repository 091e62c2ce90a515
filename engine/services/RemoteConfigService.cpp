/*
 * Loads one JSON object into a map of strings, which GetString and HasKey then search. Start
 * settles the path and queues a step on the services pump; that step calls Read, marks the service
 * ready and raises onReady, in that order. Until it runs the map is empty, so lookups give the
 * caller's default.
 */
#include "engine/services/RemoteConfigService.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/services/ServicesPump.h"

namespace engine {

void FileRemoteConfigService::Start() {
    if (started_) return;
    started_ = true;
    std::string path = path_ ? *path_ : Settings::GetString(SETTING, "");
    // The lambda holds a bare this; with alive_ as the guard, the pump skips it once the service
    // is destroyed.
    ServicesPump::Get().Next(
        [this, path] {
            try {
                Read(path);
            } catch (const std::exception& e) {
                // Read may have stored some entries before it threw; dropping them avoids a
                // half-loaded set.
                values_.clear();
                Log::Errorf("Remote config: could not read {}: {}", path, e.what());
            }
            // Set before the event, so a listener that asks IsReady inside onReady gets true.
            ready_ = true;
            onReady.Raise();
        },
        alive_);
}

void FileRemoteConfigService::Read(const std::string& path) {
    values_.clear();
    if (path.empty()) {
        Log::Info("Remote config: no file given; no remote values");
        return;
    }
    auto size = Files::Size(path);
    if (!size) {
        Log::Errorf("Remote config: {} is not a readable file; no remote values", path);
        return;
    }
    // 1 << 20 is 1048576: a file of exactly that size is still read, one byte more is refused
    // before its text is loaded.
    if (*size > MAX_FILE_BYTES) {
        Log::Errorf("Remote config: {} is larger than {} bytes; no remote values", path,
                    MAX_FILE_BYTES);
        return;
    }
    auto text = Files::ReadText(path);
    if (!text) {
        Log::Errorf("Remote config: cannot read {}; no remote values", path);
        return;
    }
    auto json = Json::Parse(*text);
    if (!json || !json->is_object()) {
        Log::Errorf("Remote config: {} is not a JSON object of key to value; no remote values",
                    path);
        return;
    }
    for (auto& [key, value] : json->items()) {
        if (value.is_string())
            values_[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            values_[key] = Json::Dump(value);
        else
            Log::Warningf("Remote config: value of \"{}\" is not a string; skipped", key);
    }
    Log::Infof("Remote config: {} values from {}", values_.size(), path);
}

std::string FileRemoteConfigService::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
}

bool FileRemoteConfigService::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

}  // namespace engine
