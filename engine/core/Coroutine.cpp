/*
 * Drives routines from their start to their end. Start() takes the coroutine handle out of the
 * Routine, wraps it in a shared RoutineState and steps it to its first wait; each wait leaves a
 * WaitSpec in the promise. In every phase of the frame Resume() checks the owner, asks Ready()
 * whether that wait is over and calls Step() to go on. Finished entries are only marked done and
 * leave entries_ in Compact(), after the pass.
 */
#include "engine/core/Coroutine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Rethrows to learn the type, then swallows the exception: the routine reaches its final suspend,
// counts as done, and whoever waits for it goes on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Errorf("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

// Starts the inner routine on the outer one's owner. If it ends without suspending, or the Routine
// was empty, this returns true and the outer routine continues without a wait.
bool RoutineAwaiter::await_ready() {
    Component* owner = outer->state ? outer->state->owner.get() : nullptr;
    innerState = Engine::Get().routines().Start(owner, std::move(inner)).State();
    return !innerState || innerState->done;
}

bool Coroutine::Done() const {
    return !state_ || state_->done;
}

// The only place a started frame is destroyed. The frame's promise holds a shared_ptr back to this
// state, so without this call the two would never be freed. done and handle are set before
// destroy() because destructors of the routine's locals may call back into the scheduler.
void RoutineState::Finish() {
    if (done) return;
    done = true;
    if (handle) {
        auto h = handle;
        handle = nullptr;
        h.destroy();
    }
}

BasicWait<WaitKind::Seconds> WaitForSeconds(float seconds) {
    WaitSpec s;
    s.kind = WaitKind::Seconds;
    // A negative wait counts as 0. Example: 0.5 s asked for at game time 2.0 gives until = 2.5.
    s.until = Time::timeAsDouble() + std::max(0.0f, seconds);
    return {std::move(s)};
}
BasicWait<WaitKind::RealSeconds> WaitForSecondsRealtime(float seconds) {
    WaitSpec s;
    s.kind = WaitKind::RealSeconds;
    s.until = Time::realtimeSinceStartupAsDouble() + std::max(0.0f, seconds);
    return {std::move(s)};
}
BasicWait<WaitKind::NextFrame> NextFrame() {
    return {WaitSpec{WaitKind::NextFrame, 0, {}, {}}};
}
BasicWait<WaitKind::EndOfFrame> WaitForEndOfFrame() {
    return {WaitSpec{WaitKind::EndOfFrame, 0, {}, {}}};
}
BasicWait<WaitKind::FixedUpdate> WaitForFixedUpdate() {
    return {WaitSpec{WaitKind::FixedUpdate, 0, {}, {}}};
}
BasicWait<WaitKind::Until> WaitUntil(std::function<bool()> pred) {
    return {WaitSpec{WaitKind::Until, 0, std::move(pred), {}}};
}
BasicWait<WaitKind::While> WaitWhile(std::function<bool()> pred) {
    return {WaitSpec{WaitKind::While, 0, std::move(pred), {}}};
}
BasicWait<WaitKind::Routine> WaitFor(const Coroutine& c) {
    return {WaitSpec{WaitKind::Routine, 0, {}, c.State()}};
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    // Moved out first, so code run by the dying frames finds an empty list instead of the one
    // being walked.
    auto all = std::move(entries_);
    entries_.clear();
    for (auto& e : all) e->Finish();
}

Coroutine RoutineScheduler::Start(Component* owner, Routine r) {
    auto h = r.Release();
    if (!h) return {};
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = Ref<Component>(owner);
    state->ownerKey = owner;
    // Must be set before Step(): a nested co_await finds its owner through the promise.
    h.promise().state = state;
    entries_.push_back(state);
    // Run at once up to the first wait, like a call.
    Step(state);
    return Coroutine(state);
}

void RoutineScheduler::Step(const std::shared_ptr<RoutineState>& s) {
    if (s->done || s->running || !s->handle) return;
    s->running = true;
    // Drops the finished wait along with its predicate or inner routine; the next co_await that
    // suspends fills it in again.
    s->handle.promise().wait = WaitSpec{};
    s->handle.resume();
    s->running = false;
    if (s->stopRequested || (s->handle && s->handle.done())) {
        s->Finish();
        // A copy, since a stepped waiter may start routines and so grow entries_.
        compactPending_ = true;
        // A routine waiting for this one goes on in the same frame.
        auto snapshot = entries_;
        for (auto& w : snapshot)
            if (!w->done && !w->running && w->handle &&
                w->handle.promise().wait.kind == WaitKind::Routine &&
                w->handle.promise().wait.inner == s && w->owner)
                Step(w);
    } else {
        s->startedFrame = Time::frameCount();
    }
}

// Ends this routine alone: an inner routine it was awaiting has its own entry and runs on.
// Routines waiting for this one see done in Ready().
void RoutineScheduler::Stop(const Coroutine& c) {
    auto& s = c.State();
    if (!s || s->done) return;
    if (s->running) {
        s->stopRequested = true;  // stopping itself from inside: ends at its next wait
        return;
    }
    s->Finish();
    compactPending_ = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner) return;
    for (auto& s : entries_) {
        // Compared by address and not through the Ref, which reads empty once the owner is gone.
        if (s->ownerKey != owner || s->done) continue;
        if (s->running) {
            s->stopRequested = true;
        } else {
            s->Finish();
        }
        compactPending_ = true;
    }
}

bool RoutineScheduler::Ready(RoutineState& s, WaitKind phase) const {
    const WaitSpec& w = s.handle.promise().wait;
    bool fixedPhase = phase == WaitKind::FixedUpdate;
    bool endPhase = phase == WaitKind::EndOfFrame;
    // These two kinds skip the frame check below: with three fixed steps in a frame, a loop on
    // WaitForFixedUpdate() resumes in each of them.
    if (w.kind == WaitKind::FixedUpdate) return fixedPhase;
    if (w.kind == WaitKind::EndOfFrame) return endPhase;
    if (fixedPhase || endPhase) return false;
    // Every other wait resumes at the earliest on the next frame.
    if (Time::frameCount() <= s.startedFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::timeAsDouble() >= w.until - 1e-9;
        case WaitKind::RealSeconds:
            return Time::realtimeSinceStartupAsDouble() >= w.until - 1e-9;
        case WaitKind::Until:
            // An empty predicate counts as a wait that is over, here and for While.
            return !w.predicate || w.predicate();
        case WaitKind::While:
            return !w.predicate || !w.predicate();
        case WaitKind::Routine:
            return !w.inner || w.inner->done;
        default:
            return true;
    }
}

void RoutineScheduler::Resume(WaitKind phase) {
    if (entries_.empty()) return;
    // Routines started during this pass are not in the copy, and each one in it gets at most one
    // turn from this loop.
    auto snapshot = entries_;
    for (auto& s : snapshot) {
        if (s->done || s->running || !s->handle) continue;
        Component* owner = s->owner.get();
        // An owner that is gone, or whose object is inactive, ends its routines.
        if (!owner || owner->destroyed() || !owner->gameObject() ||
            !owner->gameObject()->activeInHierarchy()) {
            s->Finish();
            compactPending_ = true;
            continue;
        }
        if (Ready(*s, phase)) Step(s);
    }
    Compact();
}

void RoutineScheduler::Compact() {
    if (!compactPending_) return;
    compactPending_ = false;
    std::erase_if(entries_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

void RoutineScheduler::ResumeFixed() {
    Resume(WaitKind::FixedUpdate);
}
void RoutineScheduler::ResumeFrame() {
    Resume(WaitKind::NextFrame);
}
void RoutineScheduler::ResumeEndOfFrame() {
    Resume(WaitKind::EndOfFrame);
}

}  // namespace engine
