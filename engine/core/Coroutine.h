#pragma once
// Routines: C++20 coroutines owned by a component and resumed once per frame by the engine.
//
//   Routine Blink(Ref<Image> img) {
//       co_await WaitForSeconds(0.5f);        // scaled game seconds
//       co_await WaitForSecondsRealtime(1);   // real seconds (ignores time scale)
//       co_await NextFrame();                 // also: WaitForSeconds(0)
//       co_await WaitForEndOfFrame();         // after rendering
//       co_await WaitForFixedUpdate();        // next fixed step
//       co_await WaitUntil([&]{ return ready; });
//       co_await WaitWhile([&]{ return busy; });
//       co_await Other();                     // runs Other to its end first
//   }
//   handle = component->StartCoroutine(Blink(img));
//
// A started routine runs at once up to its first wait, like a function call. Every wait
// resumes at the earliest on the next frame. A routine ends with its owner: when the owner is
// destroyed or its object is deactivated, or by StopCoroutine / StopAllCoroutines.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Component;

enum class WaitKind {
    None,
    NextFrame,
    Seconds,
    RealSeconds,
    EndOfFrame,
    FixedUpdate,
    Until,
    While,
    Routine
};

struct RoutineAwaiter;
struct RoutineState;  // shared between a routine's handle and the scheduler

struct WaitSpec {
    WaitKind kind = WaitKind::None;
    double until = 0;                     // clock value for Seconds / RealSeconds
    std::function<bool()> predicate;      // Until / While
    std::shared_ptr<RoutineState> inner;  // Routine
};

class Routine {
public:
    struct promise_type {
        WaitSpec wait;
        std::shared_ptr<RoutineState> state;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // co_await Routine: start it on the same owner and wait for its end.
        RoutineAwaiter await_transform(Routine&& r);
        template <typename A>
        A&& await_transform(A&& a) {
            return std::forward<A>(a);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        auto h = h_;
        h_ = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

// Handle to a started routine; Done() once it finished or was stopped.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool Done() const;
    explicit operator bool() const { return state_ && !Done(); }
    const std::shared_ptr<RoutineState>& State() const { return state_; }
    bool operator==(const Coroutine& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

// ---- waits ----
template <WaitKind K>
struct BasicWait {
    WaitSpec wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

BasicWait<WaitKind::Seconds> WaitForSeconds(float seconds);
BasicWait<WaitKind::RealSeconds> WaitForSecondsRealtime(float seconds);
BasicWait<WaitKind::NextFrame> NextFrame();
BasicWait<WaitKind::EndOfFrame> WaitForEndOfFrame();
BasicWait<WaitKind::FixedUpdate> WaitForFixedUpdate();
BasicWait<WaitKind::Until> WaitUntil(std::function<bool()> pred);
BasicWait<WaitKind::While> WaitWhile(std::function<bool()> pred);
// Wait for a routine started elsewhere.
BasicWait<WaitKind::Routine> WaitFor(const Coroutine& c);

// The engine's routine scheduler (one per engine).
class RoutineScheduler {
public:
    ~RoutineScheduler();
    Coroutine Start(Component* owner, Routine r);
    void Stop(const Coroutine& c);
    void StopAll(const Component* owner);
    // Phases of the frame: resume every routine whose wait is over.
    void ResumeFixed();
    void ResumeFrame();
    void ResumeEndOfFrame();
    size_t Count() const { return entries_.size(); }
    void Clear();

private:
    bool Ready(RoutineState& s, WaitKind phase) const;
    void Step(const std::shared_ptr<RoutineState>& s);
    void Resume(WaitKind phase);
    void Compact();
    std::vector<std::shared_ptr<RoutineState>> entries_;
    bool compactPending_ = false;
};

struct RoutineState {
    std::coroutine_handle<Routine::promise_type> handle;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;
    uint64_t startedFrame = 0;  // the frame of its last suspension
    bool done = false;
    bool running = false;
    bool stopRequested = false;  // stopped from inside itself: ends at its next wait
    void Finish();
};

struct RoutineAwaiter {
    Routine inner;
    Routine::promise_type* outer = nullptr;
    std::shared_ptr<RoutineState> innerState;
    bool await_ready();
    void await_suspend(Routine::Handle h) {
        h.promise().wait.kind = WaitKind::Routine;
        h.promise().wait.inner = innerState;
    }
    void await_resume() const noexcept {}
};

inline RoutineAwaiter Routine::promise_type::await_transform(Routine&& r) {
    return RoutineAwaiter{std::move(r), this, nullptr};
}

}  // namespace engine
