#include "engine/services/ServicesPump.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdsDisplay.h"

namespace engine {
namespace {

template <typename F>
bool RunGuarded(const char* what, F&& fn) {
    try {
        return fn();
    } catch (const std::exception& e) {
        Log::Errorf("service {} threw: {}", what, e.what());
    } catch (...) {
        Log::Errorf("service {} threw", what);
    }
    return false;
}

// A weak_ptr that was never given an object (as opposed to one whose object is gone).
bool HasOwner(const std::weak_ptr<void>& w) {
    std::weak_ptr<void> none;
    return w.owner_before(none) || none.owner_before(w);
}

}  // namespace

ServicesPump& ServicesPump::Get() {
    Engine& e = Engine::Get();
    if (auto* p = e.FindSystem<ServicesPump>()) return *p;
    auto p = std::make_shared<ServicesPump>();
    ServicesPump& ref = *p;
    e.AddSystem(std::move(p));
    return ref;
}

void ServicesPump::After(double delaySeconds, std::function<void()> fn, std::weak_ptr<void> guard) {
    if (!fn) return;
    bool guarded = HasOwner(guard);
    timers_.push_back({Time::realtimeSinceStartupAsDouble() + std::max(0.0, delaySeconds), ++seq_,
                       Time::frameCount(), std::move(fn), std::move(guard), guarded});
}

void ServicesPump::EveryFrame(std::function<bool()> fn, std::weak_ptr<void> guard) {
    if (!fn) return;
    bool guarded = HasOwner(guard);
    tickers_.push_back({Time::frameCount(), std::move(fn), std::move(guard), guarded});
}

void ServicesPump::Deliver() {
    const double now = Time::realtimeSinceStartupAsDouble();
    const uint64_t frame = Time::frameCount();

    // Take what is due now; whatever runs may schedule more, which waits for a later frame.
    std::vector<Timer> due;
    std::erase_if(timers_, [&](Timer& t) {
        if (t.frame >= frame || t.due > now + 1e-9) return false;
        due.push_back(std::move(t));
        return true;
    });
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& t : due) {
        if (t.guarded && t.guard.expired()) continue;
        RunGuarded("answer", [&] {
            t.fn();
            return true;
        });
    }

    auto tickers = std::move(tickers_);
    tickers_.clear();
    std::vector<Ticker> keep;
    for (auto& t : tickers) {
        if (t.guarded && t.guard.expired()) continue;
        if (t.frame >= frame || RunGuarded("tick", [&] { return t.fn(); }))
            keep.push_back(std::move(t));
    }
    // Tickers added while these ran are in tickers_ again; keep both.
    for (auto& t : tickers_) keep.push_back(std::move(t));
    tickers_ = std::move(keep);
}

void ServicesPump::Shutdown() {
    timers_.clear();
    tickers_.clear();
    // Every simulated ad runs on this pump: with it gone, nothing is on screen any more.
    AdsDisplay::Reset();
}

}  // namespace engine
