/*
 * Counts down in real time, showing the remaining seconds and reporting them to a ticker, then
 * calls back at the end. StartRun sets the state that Update works on; Update takes off the time
 * elapsed since its last step, once at least updateInterval has passed, and ends the run on a
 * later call that finds the time below zero.
 */
#include "game/util/TimeCountDown.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/util/CommonFunction.h"

namespace brindle {

void TimeCountDown::StartRun(int cdTime, std::function<void(bool)> callback,
                             std::function<void(int)> ticker) {
    time = static_cast<float>(cdTime);
    lastRealTime_ = engine::Time::realtimeSinceStartupAsDouble();
    running_ = true;
    updateText_ = true;
    ShowText();
    lastReported_ = cdTime;
    callback_ = std::move(callback);
    ticker_ = std::move(ticker);
}

void TimeCountDown::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void TimeCountDown::Start() {
    if (time > 0) StartRun(engine::Mathf::ClampToInt(time), callback_, ticker_);
}

void TimeCountDown::Update() {
    if (!running_) return;
    if (time < 0) {
        // Cleared before the callback, so a StartRun made inside it can set it again.
        running_ = false;
        end();
        if (!running_) return;  // the callback may have started a new run
    }
    double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now - lastRealTime_ < updateInterval) return;
    time -= static_cast<float>(now - lastRealTime_);
    // Rounded up, so 2.4 seconds left shows as 3. A long frame from 5 to 2.5 reports only 3,
    // skipping 4.
    int shown = engine::Mathf::CeilToInt(time);
    if (shown < lastReported_) {
        lastReported_ = shown;
        // Called through a copy, because a ticker that calls StartRun replaces ticker_ while it is
        // still running.
        if (auto tick = ticker_) tick(shown);
    }
    ShowText();
    lastRealTime_ = now;
}

void TimeCountDown::end() {
    if (auto cb = callback_) cb(true);
}

std::string TimeCountDown::Label() const {
    int seconds = engine::Mathf::CeilToInt(time);
    std::string value =
        isTimeFormat ? CommonFunction::getTimeFromSecond(seconds) : std::to_string(seconds);
    return prefixTxt + value + endTxt;
}

void TimeCountDown::ShowText() {
    if (updateText_ && text) text->text = Label();
}

void TimeCountDown::setText(const std::string& s) {
    if (text) text->text = s;
}

}  // namespace brindle
