#pragma once
// ServicesPump: how the platform services answer "later, on the main thread". The real SDKs
// (ads, sign-in, permissions) answer from their own threads some time after a call; the game
// brings their answers back to the main thread before acting. Our desktop services schedule
// their answers here instead, and the pump runs them in the engine's Deliver phase:
//
//   - never inside the call that scheduled them: at the earliest on the next frame, even with
//     a delay of 0 (an answer scheduled from inside the pump waits for the next frame too);
//   - in real time (Time::realtimeSinceStartup), so a paused game (time scale 0) still gets
//     its ad closed, and the harness's manual clock drives it in tests;
//   - in due order, ties in the order scheduled;
//   - skipped when the guard given with it has expired (its service is gone).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class ServicesPump : public EngineSystem {
public:
    // The pump of the running engine, added to it on first use.
    static ServicesPump& Get();

    // Runs fn at the first frame at least delaySeconds (real time) from now.
    void After(double delaySeconds, std::function<void()> fn, std::weak_ptr<void> guard = {});
    // Runs fn on the next frame.
    void Next(std::function<void()> fn, std::weak_ptr<void> guard = {}) {
        After(0, std::move(fn), std::move(guard));
    }
    // Runs fn once per frame from the next frame on, until it returns false or the guard goes.
    void EveryFrame(std::function<bool()> fn, std::weak_ptr<void> guard = {});

    size_t Pending() const { return timers_.size() + tickers_.size(); }

    void Deliver() override;
    void Shutdown() override;

private:
    struct Timer {
        double due;
        uint64_t seq;
        uint64_t frame;  // frame it was scheduled in: runs on a later one only
        std::function<void()> fn;
        std::weak_ptr<void> guard;
        bool guarded;
    };
    struct Ticker {
        uint64_t frame;
        std::function<bool()> fn;
        std::weak_ptr<void> guard;
        bool guarded;
    };
    std::vector<Timer> timers_;
    std::vector<Ticker> tickers_;
    uint64_t seq_ = 0;
};

}  // namespace engine
