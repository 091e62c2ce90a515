/*
 * Turns clock readings into per-frame deltas and running totals, with a scaled and an unscaled
 * timeline side by side.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {

static int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RealClock::RealClock() : startNs_(SteadyNs()) {}
double RealClock::Now() {
    return static_cast<double>(SteadyNs() - startNs_) * 1e-9;
}

void Time::Reset(double clockNow) {
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = levelLoadTime_ = fixedTime_ = 0;
    lastClock_ = clockNow;
    startClock_ = clockNow < 0 ? 0 : clockNow;
    timeScale_ = 1;
    fixedDeltaTime_ = 0.02f;
    frameCount_ = 0;
    targetFrameRate_ = 60;
}

void Time::BeginFrame(double clockNow) {
    // A negative lastClock_ means no origin yet, as after Reset() without an argument; the first
    // frame then sets it and gets a delta of 0.
    if (lastClock_ < 0) {
        lastClock_ = clockNow;
        startClock_ = clockNow;
    }
    double raw = std::max(0.0, clockNow - lastClock_);
    lastClock_ = clockNow;
    unscaledDeltaTime_ = static_cast<float>(raw);
    unscaledTime_ = clockNow - startClock_;
    // A long hitch (loading, a debugger) advances game time by at most maximumDeltaTime.
    double scaled = std::min(raw, static_cast<double>(maximumDeltaTime_)) * timeScale_;
    // A 2 s hitch at timeScale 0.5 adds 1/3 * 0.5, about 0.167 s, while unscaled time gains the
    // full 2 s.
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    ++frameCount_;
}

}  // namespace engine
