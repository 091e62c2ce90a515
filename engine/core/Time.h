#pragma once
// Frame timing. One source for the whole engine, advanced once per frame from a clock: the
// real steady clock in the app, a manual clock in tests. All values in seconds.
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds, monotonic
};

class RealClock : public Clock {
public:
    RealClock();
    double Now() override;

private:
    int64_t startNs_;
};

class ManualClock : public Clock {
public:
    double Now() override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

class Time {
public:
    static float deltaTime() { return deltaTime_; }                  // scaled frame duration
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }  // real frame duration
    static float time() { return static_cast<float>(time_); }        // scaled time since start
    static double timeAsDouble() { return time_; }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static double realtimeSinceStartupAsDouble() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static uint64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }  // ≤ 0: as fast as possible
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : 0.02f; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    // A reading of the engine's clock (Engine::clock().Now()) on the unscaled timeline: what
    // unscaledTimeAsDouble() would say of a frame begun at that moment. Input events are
    // placed on this timeline.
    static double UnscaledAt(double clockNow) {
        return lastClock_ < 0 ? 0 : clockNow - startClock_;
    }

    // Engine side.
    static void Reset(double clockNow = -1);  // clockNow: the clock's origin (frame 0)
    static void BeginFrame(double clockNow);  // advances every value for a new frame
    static void MarkLevelLoaded() { levelLoadTime_ = time_; }
    static double fixedTime() { return fixedTime_; }
    static void AdvanceFixed() { fixedTime_ += fixedDeltaTime_; }

private:
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    static inline double time_ = 0, unscaledTime_ = 0, levelLoadTime_ = 0, fixedTime_ = 0;
    static inline double lastClock_ = -1, startClock_ = 0;
    static inline float timeScale_ = 1, fixedDeltaTime_ = 0.02f, maximumDeltaTime_ = 1.0f / 3.0f;
    static inline uint64_t frameCount_ = 0;
    static inline int targetFrameRate_ = 60;
};

}  // namespace engine
