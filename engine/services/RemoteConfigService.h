#pragma once
// RemoteConfigService: the analytics platform's remote values, one string per key. The game
// asks whether the values are ready, waits for onReady, and reads them with GetString.
//
// The desktop service (FileRemoteConfigService) reads a JSON object of key → value from the
// file named by the setting "remote_config" (the command line's --remote-config FILE). Start()
// reads it on the next frame, never inside the call, then raises onReady once:
//   - no file configured: ready with no values (nothing to fetch);
//   - a missing, unreadable or malformed file: an error is logged; ready with no values, so
//     the game keeps its cached and compiled values;
//   - values that are numbers or true/false read as their JSON text ("40", "2.5", "true");
//     nested objects, arrays and null are skipped with a warning.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    virtual void Start() = 0;  // begin fetching; idempotent
    virtual bool IsReady() const = 0;
    virtual std::string GetString(std::string_view key, std::string_view def = {}) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    Event<> onReady;  // once, on the frame the values became ready
};

class FileRemoteConfigService : public RemoteConfigService {
public:
    static constexpr const char* SETTING = "remote_config";
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;  // a config file is a few KiB

    // path: the file to read; none: the setting, read at Start.
    explicit FileRemoteConfigService(std::optional<std::string> path = std::nullopt)
        : path_(std::move(path)) {}

    void Start() override;
    bool IsReady() const override { return ready_; }
    std::string GetString(std::string_view key, std::string_view def = {}) const override;
    bool HasKey(std::string_view key) const override;
    size_t Count() const { return values_.size(); }

private:
    void Read(const std::string& path);
    std::optional<std::string> path_;
    std::map<std::string, std::string, std::less<>> values_;
    bool started_ = false;
    bool ready_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
