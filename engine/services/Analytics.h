#pragma once
// Analytics: what the game tells the analytics service. Three kinds of events:
//
//   Progression(status, name, score)  a song started, completed or failed ("tutorial0", 1200)
//   Design(id, value)                 anything else, by a ":"-separated id
//                                     ("FreePlay:PlaySong:tutorial"), with an optional number
//   Ad(action, type, network, unit)   an ad shown, or a show that failed
//   AppStart(version)                 the program started (once per run, with its version)
//   Custom(name, parameters)          an event of the game's own with named text values
//
// The desktop service (FileAnalytics) appends each event as one JSON line to analytics.jsonl
// in the persistent data folder:
//   {"event":"progression","status":"Complete","name":"tutorial0","score":1200,"time":12.5}
//   {"event":"app_start","version":"0.1.0","platform":"LinuxPlayer","time":0.1}
//   {"event":"custom","name":"share","params":{"screen":"result"},"time":40.1}
// "time" is seconds of real time since the game started. Events with an empty name are
// refused (logged); a value that is not a finite number is left out.
#include <map>
#include <optional>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow, Clicked, RewardReceived };
enum class AdType { Interstitial, RewardedVideo, Banner };

const char* ProgressionStatusName(ProgressionStatus s);
const char* AdActionName(AdAction a);
const char* AdTypeName(AdType t);

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Initialize() {}
    virtual void Progression(ProgressionStatus status, const std::string& name,
                             std::optional<int> score = {}) = 0;
    virtual void Design(const std::string& eventId, std::optional<float> value = {}) = 0;
    virtual void Ad(AdAction action, AdType type, const std::string& network,
                    const std::string& unitOrPlacement) = 0;
    // A service without an event of its own for it sends the design event "App:Start:<version>".
    virtual void AppStart(const std::string& version) { Design("App:Start:" + version); }
    // A custom event with its parameters. A service without custom events counts it as a
    // design event of the same name (the parameters are then lost).
    virtual void Custom(const std::string& name, const std::map<std::string, std::string>& params) {
        (void)params;
        Design(name);
    }
};

class FileAnalytics : public Analytics {
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    // path: the file to append to; empty: FILE_NAME in the persistent data folder, looked up
    // at every event (the folder can change under a test harness).
    explicit FileAnalytics(std::string path = {}) : path_(std::move(path)) {}

    void Progression(ProgressionStatus status, const std::string& name,
                     std::optional<int> score = {}) override;
    void Design(const std::string& eventId, std::optional<float> value = {}) override;
    void Ad(AdAction action, AdType type, const std::string& network,
            const std::string& unitOrPlacement) override;
    void AppStart(const std::string& version) override;
    void Custom(const std::string& name, const std::map<std::string, std::string>& params) override;

    std::string path() const;

private:
    bool Append(const std::string& line);
    std::string path_;
    bool warned_ = false;
};

}  // namespace engine
