#pragma once
// TimeCountDown: a label counting seconds down in real time (unaffected by the time scale),
// reporting each whole second it passes to a ticker and, once below zero, `true` to the
// callback.
//
//   countdown->StartRun(10, [](bool done) { ... }, [](int s) { ... 9, 8, ... 0 });
//
// Updates come every `updateInterval` real seconds; each lowers the time by the real time
// since the last one. The text shows the time rounded up: prefixTxt + 3 + endTxt, or with
// isTimeFormat prefixTxt + "3sec" + endTxt.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace brindle {

class TimeCountDown : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    bool isTimeFormat = false;
    std::string prefixTxt;
    std::string endTxt;
    float time = 0;            // seconds left
    float updateInterval = 1;  // real seconds between updates

    void StartRun(int cdTime, std::function<void(bool)> callback, std::function<void(int)> ticker);
    void Stop() { running_ = false; }  // no callback
    int GetTime() const { return engine::Mathf::ClampToInt(time); }
    void setText(const std::string& s);
    void setUpdateTextFlag(bool on) { updateText_ = on; }
    bool isRunning() const { return running_; }
    std::string Label() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void end();
    void ShowText();

    bool running_ = false;
    bool updateText_ = true;
    double lastRealTime_ = 0;
    int lastReported_ = 0;
    std::function<void(bool)> callback_;
    std::function<void(int)> ticker_;
};

}  // namespace brindle
