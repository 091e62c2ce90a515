/*
 * Runs a number towards a target in fixed steps. startRun derives the step from one frame's
 * duration; Update then applies it every frame without measuring time again, so a run takes longer
 * if frames slow down. The last update lands on the target and runs the callback before the label
 * is written.
 */
#include "game/util/NumberRunning.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/Culture.h"
#include "engine/ui/Text.h"
#include "game/util/CommonFunction.h"

namespace brindle {

double NumberRunning::StepFor(double from, double to, float timeRun, float frameSeconds) {
    double frames = static_cast<double>(timeRun) / static_cast<double>(frameSeconds);
    // From 0 to 12500 in 1 second at 60 frames per second: 12500 / 60 is cut to 208.
    double step = std::trunc((to - from) / frames);
    // No time to run in (or no frame time yet): the whole way in one step.
    if (!std::isfinite(step)) step = to - from;
    if (step == 0) step = from < to ? 1 : from > to ? -1 : 0;
    return step;
}

void NumberRunning::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void NumberRunning::startRun(double from, double to, float time, std::function<void()> cb) {
    numFrom = from;
    numTo = to;
    timeRun = time;
    // Before the first frame there is no frame time yet: take the frame rate's.
    float frame = engine::Time::deltaTime();
    if (!(frame > 0)) {
        int fps = engine::Time::targetFrameRate();
        frame = 1.0f / static_cast<float>(fps > 0 ? fps : 60);
    }
    step_ = StepFor(from, to, time, frame);
    cb_ = std::move(cb);
    running_ = true;
    if (from == to && cb_) {
        // Calls a copy, since the callback may call startRun and replace cb_ while it is running.
        auto once = cb_;
        once();
    }
}

void NumberRunning::Update() {
    if (!running_) return;
    // Steps only while more than one step remains, so the count cannot overshoot: from 0 to 10 by
    // 4 it shows 4, 8, then 10.
    if ((step_ > 0 && numFrom < numTo - step_) || (step_ <= 0 && numFrom > numTo - step_)) {
        numFrom += step_;
    } else {
        // Cleared before the callback, so that a new run started there stays running.
        running_ = false;
        numFrom = numTo;
        if (auto cb = cb_) cb();
    }
    if (text) text->text = Label();
}

std::string NumberRunning::Label() const {
    std::string number;
    if (isDotFormat) {
        number = CommonFunction::getNumberDot(numFrom);
    } else {
        // fmt writes a point in any locale, so the culture's separator is put in afterwards.
        number = fmt::format("{}", numFrom);
        if (auto dot = number.find('.'); dot != std::string::npos)
            number.replace(dot, 1, engine::Culture::DecimalSeparator());
    }
    return prefix + number + suffix;
}

}  // namespace brindle
