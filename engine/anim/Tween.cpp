/*
 * Runs tweens from creation to death. Handles write settings and commands into a shared TweenCore;
 * new cores wait in the manager's pending list, and TweenSystem::Animate has the manager advance
 * the active ones. Advance uses up the delay and calls GotoElapsed, which splits a step at the
 * loop borders, renders the pieces and runs the callbacks. A SequenceCore renders by driving its
 * children, which the manager then leaves alone. Callbacks may kill or make tweens, so alive is
 * tested again after them and the active list keeps its shape during an update.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <exception>

#include "engine/anim/TweenCore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace detail {

namespace {
// Loops a single step may show one by one; beyond that (a tiny loop under a long frame) the
// skipped loops only count, so a hitch cannot stall the frame.
constexpr int MAX_LOOPS_SHOWN_PER_STEP = 64;
}  // namespace

// The slot is empty while the callback runs, so the same event raised from inside it does nothing.
// An exception is logged and stops here, so it cannot break off the update of the other tweens.
void RunCallback(std::function<void()>& fn, const char* what) {
    if (!fn) return;
    // Moved out while it runs: the callback may set a new one (or clear it) on its own tween.
    auto running = std::move(fn);
    fn = nullptr;
    try {
        running();
    } catch (const std::exception& e) {
        Log::Errorf("tween {} callback threw: {}", what, e.what());
    } catch (...) {
        Log::Errorf("tween {} callback threw", what);
    }
    // Puts the callback back for the next loop or restart, unless it has set a new one, which then
    // wins.
    if (!fn) fn = std::move(running);
}

// Length of all loops without the delay. Zero duration is tested first, so an endless tween of no
// length counts as 0 and not as infinite.
double TweenCore::TotalDuration() const {
    if (duration <= 0) return 0;
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(loops, 1);
}

// The room a tween takes in a sequence: the delay plus its loops, with an endless one counted as a
// single loop to stay finite.
double TweenCore::FullLength() const {
    double run = duration <= 0 ? 0 : static_cast<double>(duration) * std::max(loops, 1);
    return delay + run;
}

// A border belongs to the loop that begins there, except at the very end, which stays in the last
// loop. With duration 1 and 3 loops, t = 1 gives loop 1 and t = 3 gives loop 2.
int TweenCore::LoopOf(double t) const {
    if (duration <= 0) return std::max(loops, 1) - 1;
    double total = TotalDuration();
    if (std::isfinite(total) && t >= total) return std::max(loops, 1) - 1;
    double l = std::floor(t / duration);
    // Converting a double beyond the int range is undefined, so long endless runs are held just
    // below the maximum, which leaves room to add one.
    return l >= static_cast<double>(std::numeric_limits<int>::max() - 1)
               ? std::numeric_limits<int>::max() - 1
               : static_cast<int>(l);
}

float TweenCore::EasedAt(double local, int loop) const {
    // Without a duration there is nothing to divide by, and the progress counts as finished.
    double p = duration > 0 ? local / duration : 1.0;
    // Mirrors the progress before easing, so the way back retraces the same curve: a quarter into
    // loop 1 shows the value of p = 0.75.
    if (loopType == LoopType::Yoyo && (loop & 1)) p = 1.0 - p;
    return EaseValue(ease == Ease::Unset ? TweenSettings::defaultEase : ease,
                     static_cast<float>(p));
}

// A plain tween needs just the end of the interval; the start and the inclusive flag matter to
// SequenceCore. Incremental passes the loop number on so that each loop can build on the last.
void TweenCore::Render(double, double to, int loop, bool) {
    if (TargetGone()) return;
    ApplyProgress(EasedAt(to, loop), loopType == LoopType::Incremental ? loop : 0);
}

// Startup waits until the tween is first driven, which for a delayed tween is after the delay. The
// flag is set first, so Startup gets one chance even if the target is already gone.
void TweenCore::EnsureStartup() {
    if (startupDone) return;
    startupDone = true;
    if (!TargetGone()) Startup();
}

void TweenCore::Advance(double dt) {
    if (!alive || !playing || complete) return;
    if (TargetGone()) {
        Kill(false);
        return;
    }
    // Written this way round so that NaN becomes 0 as well as negative steps.
    if (!(dt > 0)) dt = 0;
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay is not lost: with 0.4 of a 0.5 s delay used, a step of 0.2 carries
        // 0.1 into the tween.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    GotoElapsed(elapsed + dt, true);
}

// Moves to an absolute time over all loops, without the delay, forwards or backwards. With fire
// false this tween's own callbacks stay silent, as rewinding needs. Times outside the range are
// clamped, and NaN goes to 0.
void TweenCore::GotoElapsed(double t, bool fire) {
    if (!alive) return;
    double total = TotalDuration();
    if (!(t > 0)) t = 0;
    if (t > total) t = total;
    EnsureStartup();
    if (!started) {
        // Set even when fire is false, and Rewind does not reset it, so OnStart runs at most once.
        started = true;
        if (fire) RunCallback(onStart, "OnStart");
        if (!alive) return;
    }
    double prev = elapsed;
    // Stored before rendering, so callbacks that ask for the elapsed time see the new position.
    elapsed = t;
    bool atEnd = std::isfinite(total) && t >= total;
    // Moving away from the end lets the tween complete again later.
    if (!atEnd) complete = false;

    if (duration <= 0) {
        Render(0, 0, std::max(loops, 1) - 1, true);
        completedLoops = std::max(loops, 1);
    } else {
        const double d = duration;
        int pl = LoopOf(prev), nl = LoopOf(t);
        if (nl == pl) {
            Render(prev - pl * d, t - nl * d, nl, prev <= 0);
        } else if (nl > pl) {
            // Finishes the old loop before entering the next. With d = 1, a step from 0.8 to 2.3
            // renders 0.8 to 1 in loop 0, 0 to 1 in loop 1 and 0 to 0.3 in loop 2, with
            // OnStepComplete at both borders.
            Render(prev - pl * d, d, pl, prev <= 0);
            int fired = 0;
            for (int l = pl + 1; l <= nl && alive; ++l) {
                if (fire && fired++ < MAX_LOOPS_SHOWN_PER_STEP)
                    RunCallback(onStepComplete, "OnStepComplete");
                if (!alive) return;
                if (l < nl) {
                    // Of the whole loops passed, just the last two are rendered; the final part
                    // below sets the value that stays.
                    if (nl - l <= 2) Render(0, d, l, true);
                    // For a step from loop 0 to loop 100, l goes from 1 straight to 37, and the
                    // callback count above stops at 64.
                    if (nl - l > MAX_LOOPS_SHOWN_PER_STEP) l = nl - MAX_LOOPS_SHOWN_PER_STEP;
                } else {
                    Render(0, t - nl * d, nl, true);
                }
            }
        } else {
            // Going back, the old loop is taken to its start and the new one entered from its end.
            // One loop in between stands for all those skipped, and OnStepComplete is not run.
            Render(prev - pl * d, 0, pl, false);
            if (pl - nl > 1) Render(d, 0, nl + 1, false);
            Render(d, t - nl * d, nl, false);
        }
        completedLoops = atEnd ? std::max(loops, 1) : nl;
    }
    if (!alive) return;
    if (fire) RunCallback(onUpdate, "OnUpdate");
    if (!alive) return;
    // The last loop has no border after it, so its OnStepComplete is run here, ahead of
    // OnComplete. A nested tween is not killed at its end, because its sequence may rewind it or
    // play it again.
    if (atEnd && !complete) {
        complete = true;
        if (fire) RunCallback(onStepComplete, "OnStepComplete");
        if (fire && alive) RunCallback(onComplete, "OnComplete");
        if (autoKill && !nested() && alive) Kill(false);
    }
}

// A nested tween cannot be killed on its own; its sequence decides. Completing may already kill it
// through autoKill, hence the second test, which keeps OnKill from running twice. In OnKill the
// tween already counts as dead.
void TweenCore::Kill(bool completeFirst) {
    if (!alive || nested()) return;
    if (completeFirst) CompleteNow();
    if (!alive) return;
    alive = false;
    playing = false;
    RunCallback(onKill, "OnKill");
}

void TweenCore::CompleteNow() {
    if (!alive || complete) return;
    if (loops < 0 && duration > 0) return;  // endless: there is no end to jump to
    delayElapsed = delay;
    GotoElapsed(TotalDuration(), true);
}

// Skips the render if the tween has not started up, as there is no start value to go back to. The
// fields are reset afterwards because a zero-length tween completes again even at time 0. The
// delay will run anew.
void TweenCore::Rewind() {
    if (!alive) return;
    if (startupDone) GotoElapsed(0, false);
    elapsed = 0;
    delayElapsed = 0;
    completedLoops = 0;
    complete = false;
}

// ---- sequences ----

bool SequenceCore::Adopt(const std::shared_ptr<TweenCore>& t) {
    if (!t || !t->alive || t->nested() || t.get() == this) return false;
    // Walks up the parents, since adopting an ancestor would close a ring and driving it would not
    // end.
    for (SequenceCore* p = parent; p; p = p->parent)
        if (p == t.get()) return false;
    if (t->loops < 0) {
        Log::Warning("a tween with endless loops was added to a sequence: it plays once there");
        t->loops = 1;
    }
    t->parent = this;
    return true;
}

// The sequence grows to hold the item and does not shrink; an item that ends earlier leaves the
// duration as it is.
void SequenceCore::Place(Item item) {
    double end = item.start + item.Length();
    items.push_back(std::move(item));
    if (end > duration) duration = static_cast<float>(end);
}

// lastStart moves too, so a later Join still lines up with the same tween.
void SequenceCore::Shift(double by) {
    for (auto& it : items) it.start += by;
    lastStart += by;
    duration = static_cast<float>(duration + by);
}

// A sequence answers for its children at any depth, so killing one child's target kills the whole
// sequence.
bool SequenceCore::HasTarget(const void* t) const {
    if (target == t) return true;
    for (const auto& it : items)
        if (it.tween && it.tween->HasTarget(t)) return true;
    return false;
}

void SequenceCore::DriveChild(TweenCore& c, double childTime, bool fire) {
    if (!c.alive) return;
    // Child time counts from the item's start and includes the child's delay. Stepping back into
    // the delay returns a child that has moved to its start value; one not yet begun is left
    // untouched.
    if (childTime < c.delay) {
        if (c.startupDone && c.elapsed > 0) c.GotoElapsed(0, false);
        return;
    }
    c.GotoElapsed(childTime - c.delay, fire);
}

void SequenceCore::RewindChildren() {
    // Backwards, so that when several children change the same value, the start of the earliest is
    // written last and remains.
    for (size_t i = items.size(); i-- > 0;) {
        auto tw = items[i].tween;
        if (tw && tw->startupDone) {
            tw->GotoElapsed(0, false);
            // A zero-length child is complete again right after going to 0; clearing the flag lets
            // its end callbacks run in the next loop.
            tw->complete = false;
        }
    }
}

void SequenceCore::Render(double from, double to, int loop, bool inclusiveStart) {
    const double d = duration;
    const bool mirrored = loopType == LoopType::Yoyo && (loop & 1);
    // Later loops start from the children's first values again. Yoyo must not do this, as it plays
    // back from where it is.
    if (inclusiveStart && from <= 0 && loop > 0 && loopType != LoopType::Yoyo) RewindChildren();
    const double a = mirrored ? d - from : from;
    const double b = mirrored ? d - to : to;
    const bool inclusive = inclusiveStart && !mirrored;
    if (b >= a) {
        for (size_t i = 0; i < items.size() && alive; ++i) {
            double s = items[i].start, e = s + items[i].Length();
            // An item that ended exactly at a was finished by the step before and is skipped,
            // unless it has no length or the start is inclusive.
            if (s > b || e < a || (e == a && !inclusive && e > s)) continue;
            if (!items[i].tween) {
                // A callback belongs to the step that reaches it. At 0.5, it runs in the step from
                // 0 to 0.5 and not in the one from 0.5 to 1; one at time 0 needs the inclusive
                // start.
                if (s > a || (inclusive && s >= a)) {
                    auto cb = items[i].callback;  // the list may grow while it runs
                    RunCallback(cb, "sequence");
                }
                continue;
            }
            // The copied pointer keeps the child usable if its callbacks add items and the list
            // moves in memory.
            auto tw = items[i].tween;
            // Stops at the child's end: a child from 0.2 to 0.6 in a step to 0.8 is driven to 0.4,
            // its full length.
            DriveChild(*tw, std::min(b, e) - s, true);
        }
    } else {
        // Last item first, mirroring the forward order; sequence callbacks are passed over on the
        // way back.
        for (size_t i = items.size(); i-- > 0 && alive;) {
            double s = items[i].start, e = s + items[i].Length();
            if (s > a || e < b || !items[i].tween) continue;
            auto tw = items[i].tween;
            DriveChild(*tw, std::max(b, s) - s, true);
        }
    }
}

}  // namespace detail

// ---- manager ----

TweenManager::~TweenManager() {
    Clear();
}

// The birth frame keeps a tween from moving in the frame it was made, as UpdateFrame wants an
// older one. The first step thus does not include time from before it existed.
void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& t) {
    if (!t) return;
    t->manager = this;
    t->bornFrame = FrameNow();
    pending_.push_back(t);
}

uint64_t TweenManager::FrameNow() const {
    return engineDriven_ ? Time::frameCount() : manualFrame_;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    UpdateFrame(deltaTime, unscaledDeltaTime, ++manualFrame_);
}

void TweenManager::UpdateFrame(float deltaTime, float unscaledDeltaTime, uint64_t frame) {
    // Tweens killed or put into a sequence since they were made are dropped here.
    for (auto& t : pending_)
        if (t->alive && !t->nested()) active_.push_back(std::move(t));
    pending_.clear();
    updating_ = true;
    // Tweens made from here on go to pending_, so active_ stays put while callbacks run.
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        detail::TweenCore* t = active_[i].get();
        if (t->alive && !t->nested() && t->playing && t->bornFrame < frame)
            t->Advance(t->realTime ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    // Paused tweens stay, and so do completed ones with autoKill off, until something kills them.
    std::erase_if(active_, [](const auto& t) { return !t->alive || t->nested(); });
}

namespace {
// Returns owning copies, because Kill and Complete run callbacks that may add to or empty the
// manager's lists. The callers test alive again, since one callback may kill a tween further down
// the copy.
template <typename F>
std::vector<std::shared_ptr<detail::TweenCore>> Select(
    const std::vector<std::shared_ptr<detail::TweenCore>>& a,
    const std::vector<std::shared_ptr<detail::TweenCore>>& b, F pred) {
    std::vector<std::shared_ptr<detail::TweenCore>> out;
    for (auto* list : {&a, &b})
        for (const auto& t : *list)
            if (t->alive && !t->nested() && pred(*t)) out.push_back(t);
    return out;
}
}  // namespace

int TweenManager::Kill(const void* target, bool complete) {
    int n = 0;
    for (auto& t : Select(active_, pending_, [&](auto& c) { return c.HasTarget(target); })) {
        if (!t->alive) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenManager::Complete(const void* target) {
    int n = 0;
    for (auto& t : Select(active_, pending_, [&](auto& c) { return c.HasTarget(target); })) {
        if (!t->alive || t->complete) continue;
        t->CompleteNow();
        ++n;
    }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (auto& t : Select(active_, pending_, [](auto&) { return true; })) {
        if (!t->alive) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

// Paused and completed tweens do not count here, whereas ActiveCount includes them.
bool TweenManager::IsTweening(const void* target) const {
    for (auto* list : {&active_, &pending_})
        for (const auto& t : *list)
            if (t->alive && !t->nested() && t->playing && !t->complete && t->HasTarget(target))
                return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (const auto& t : *list)
            if (t->alive && !t->nested()) ++n;
    return n;
}

// Ends everything without running OnKill. Handles kept elsewhere see their tween as dead. During
// an update the lists must stay, as UpdateFrame is walking active_; it drops the dead ones itself
// afterwards.
void TweenManager::Clear() {
    for (auto* list : {&active_, &pending_})
        for (auto& t : *list) {
            t->alive = false;
            t->playing = false;
        }
    if (!updating_) {
        active_.clear();
        pending_.clear();
    }
}

// Gives a usable manager even without an engine, so that callers need not test for null.
TweenManager& TweenManager::Current() {
    if (auto* s = TweenSystem::Current()) return s->manager();
    static TweenManager parked;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("a tween was made with no engine running: it will not move");
    }
    return parked;
}

// ---- system ----

TweenSystem::TweenSystem() : manager_(std::make_unique<TweenManager>()) {
    manager_->SetEngineDriven(true);
}
TweenSystem::~TweenSystem() = default;

void TweenSystem::Animate() {
    manager_->UpdateFrame(Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount());
}

void TweenSystem::Shutdown() {
    manager_->Clear();
}

TweenSystem* TweenSystem::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<TweenSystem>()) return s;
    auto s = std::make_shared<TweenSystem>();
    // Taken before the move, which leaves s empty. The system is created when first asked for.
    auto* raw = s.get();
    e->AddSystem(std::move(s));
    return raw;
}

namespace {
// Unlike Current, this creates nothing, so asking about or killing tweens does not add a system or
// log the warning.
TweenManager* ExistingManager() {
    Engine* e = Engine::Current();
    auto* s = e ? e->FindSystem<TweenSystem>() : nullptr;
    return s ? &s->manager() : nullptr;
}
}  // namespace

int Tweens::Kill(const void* target, bool complete) {
    auto* m = ExistingManager();
    // A null target is refused, or it would match the tweens whose own target is null.
    return m && target ? m->Kill(target, complete) : 0;
}
int Tweens::Complete(const void* target) {
    auto* m = ExistingManager();
    return m && target ? m->Complete(target) : 0;
}
int Tweens::KillAll(bool complete) {
    auto* m = ExistingManager();
    return m ? m->KillAll(complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
    auto* m = ExistingManager();
    return m && target && m->IsTweening(target);
}
int Tweens::ActiveCount() {
    auto* m = ExistingManager();
    return m ? m->ActiveCount() : 0;
}

// ---- handles ----

template <typename Self>
Self TweenApi<Self>::SetEase(Ease ease) const {
    if (core_) core_->ease = ease;
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetDelay(float seconds) const {
    if (core_) core_->delay = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetLoops(int loops, LoopType type) const {
    if (core_) {
        // Zero becomes one loop and any negative number means endless, which a tween inside a
        // sequence cannot be.
        core_->loops = loops < 0 ? -1 : std::max(loops, 1);
        core_->loopType = type;
        if (core_->nested() && core_->loops < 0) core_->loops = 1;
    }
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetUpdate(bool realTime) const {
    if (core_) core_->realTime = realTime;
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetAutoKill(bool autoKill) const {
    if (core_) core_->autoKill = autoKill;
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetTarget(Object* target) const {
    if (core_) {
        core_->target = target;
        core_->targetLife = target ? target->Life() : nullptr;
    }
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetTarget(const void* id) const {
    // A bare id carries no life, so the tween cannot notice when the thing behind it goes away;
    // kill it by that id in time.
    if (core_) {
        core_->target = id;
        core_->targetLife = nullptr;
    }
    return self();
}
template <typename Self>
Self TweenApi<Self>::SetRelative(bool relative) const {
    // Ignored once the tween has started up, since the change has been worked out by then.
    if (core_ && !core_->startupDone) core_->relative = relative;
    return self();
}
template <typename Self>
Self TweenApi<Self>::OnStart(std::function<void()> fn) const {
    if (core_) core_->onStart = std::move(fn);
    return self();
}
template <typename Self>
Self TweenApi<Self>::OnUpdate(std::function<void()> fn) const {
    if (core_) core_->onUpdate = std::move(fn);
    return self();
}
template <typename Self>
Self TweenApi<Self>::OnStepComplete(std::function<void()> fn) const {
    if (core_) core_->onStepComplete = std::move(fn);
    return self();
}
template <typename Self>
Self TweenApi<Self>::OnComplete(std::function<void()> fn) const {
    if (core_) core_->onComplete = std::move(fn);
    return self();
}
template <typename Self>
Self TweenApi<Self>::OnKill(std::function<void()> fn) const {
    if (core_) core_->onKill = std::move(fn);
    return self();
}
template <typename Self>
void TweenApi<Self>::Kill(bool complete) const {
    if (core_) core_->Kill(complete);
}
template <typename Self>
void TweenApi<Self>::Complete() const {
    if (core_ && !core_->nested()) core_->CompleteNow();
}
template <typename Self>
void TweenApi<Self>::Pause() const {
    if (core_ && !core_->nested()) core_->playing = false;
}
template <typename Self>
void TweenApi<Self>::Play() const {
    if (core_ && core_->alive && !core_->nested()) core_->playing = true;
}
template <typename Self>
void TweenApi<Self>::Restart() const {
    // Works on completed tweens that were kept with autoKill off; a dead one cannot come back.
    if (!core_ || !core_->alive || core_->nested()) return;
    core_->Rewind();
    core_->playing = true;
}
template <typename Self>
void TweenApi<Self>::Goto(float seconds, bool andPlay) const {
    if (!core_ || !core_->alive || core_->nested()) return;
    // Jumping counts the delay as over. The time runs over all loops, and the callbacks on the way
    // are run.
    core_->delayElapsed = core_->delay;
    core_->GotoElapsed(seconds, true);
    if (andPlay && core_->alive) core_->playing = true;
}
template <typename Self>
bool TweenApi<Self>::IsActive() const {
    return core_ && core_->alive;
}
template <typename Self>
bool TweenApi<Self>::IsPlaying() const {
    return core_ && core_->alive && core_->playing && !core_->complete;
}
template <typename Self>
bool TweenApi<Self>::IsComplete() const {
    return core_ && core_->complete;
}
template <typename Self>
float TweenApi<Self>::Duration(bool includeLoops) const {
    if (!core_) return 0;
    // With endless loops the total is infinite, so test it before calculating with it.
    return includeLoops ? static_cast<float>(core_->TotalDuration()) : core_->duration;
}
template <typename Self>
float TweenApi<Self>::Elapsed(bool includeLoops) const {
    if (!core_) return 0;
    if (includeLoops || core_->duration <= 0) return static_cast<float>(core_->elapsed);
    double d = core_->duration;
    // With a duration of 2, an elapsed 5 gives 1. At the end of 3 loops, 6 would give 0, so a
    // completed tween reports the full 2 instead.
    double local = core_->elapsed - std::floor(core_->elapsed / d) * d;
    if (core_->complete) local = d;
    return static_cast<float>(local);
}
template <typename Self>
int TweenApi<Self>::CompletedLoops() const {
    return core_ ? core_->completedLoops : 0;
}

// The member bodies are in this source file, so the three handle types must be instantiated here
// for other files to link.
template class TweenApi<Tween>;
template class TweenApi<Tweener>;
template class TweenApi<Sequence>;

Tweener Tweener::From(bool relative) const {
    if (core_ && core_->alive) core_->SetFrom(relative);
    return *this;
}

// ---- sequences ----

namespace {
// Gives null for an empty or dead handle, which turns the building calls below into no-ops.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& c) {
    return c && c->alive ? dynamic_cast<detail::SequenceCore*>(c.get()) : nullptr;
}
}  // namespace

Sequence Sequence::Create() {
    auto s = MakeTween<detail::SequenceCore>(0);
    s->ease = Ease::Linear;  // a timeline runs on plain time
    return Sequence(s);
}

// The child is measured as it is added, so set its delay and loops first. With A of 1 s and B of
// 0.5 s appended, B starts at 1; a C of 2 s joined then also starts at 1 and the sequence lasts 3.
Sequence Sequence::Append(const Tween& t) const {
    if (auto* s = AsSequence(core_); s && s->Adopt(t.core())) {
        s->lastStart = s->duration;
        s->Place({s->duration, t.core(), nullptr});
    }
    return *this;
}
Sequence Sequence::Join(const Tween& t) const {
    if (auto* s = AsSequence(core_); s && s->Adopt(t.core()))
        s->Place({s->lastStart, t.core(), nullptr});
    return *this;
}
// Leaves lastStart alone, so a Join after it still goes with the last appended or prepended tween.
Sequence Sequence::Insert(float at, const Tween& t) const {
    if (auto* s = AsSequence(core_); s && s->Adopt(t.core()))
        s->Place({std::max(0.0f, at), t.core(), nullptr});
    return *this;
}
Sequence Sequence::Prepend(const Tween& t) const {
    if (auto* s = AsSequence(core_); s && s->Adopt(t.core())) {
        double len = t.core()->FullLength();
        s->Shift(len);
        // Set after Shift, which moves it too; a following Join then starts beside the prepended
        // tween.
        s->lastStart = 0;
        s->Place({0, t.core(), nullptr});
    }
    return *this;
}
Sequence Sequence::AppendInterval(float seconds) const {
    // No item is needed: the longer duration moves the place where the next Append begins.
    if (auto* s = AsSequence(core_); s && seconds > 0) s->duration += seconds;
    return *this;
}
Sequence Sequence::PrependInterval(float seconds) const {
    if (auto* s = AsSequence(core_); s && seconds > 0) s->Shift(seconds);
    return *this;
}
Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    if (auto* s = AsSequence(core_); s && fn) s->Place({s->duration, nullptr, std::move(fn)});
    return *this;
}
Sequence Sequence::InsertCallback(float at, std::function<void()> fn) const {
    if (auto* s = AsSequence(core_); s && fn)
        s->Place({std::max(0.0f, at), nullptr, std::move(fn)});
    return *this;
}

// ---- free helpers ----

Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    auto t = MakeTween<detail::WaitCore>(seconds);
    t->realTime = realTime;
    t->ease = Ease::Linear;
    t->onComplete = std::move(fn);
    return Tween(t);
}

namespace {
// Sets no target, so give the handle one with SetTarget if it is to be found by Tweens::Kill.
template <typename T>
Tweener MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float seconds) {
    if (!getter || !setter) {
        Log::Warning("a value tween needs both a getter and a setter");
        return Tweener();
    }
    auto t = MakeTween<detail::ValueTweener<T>>(seconds);
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->endValue = end;
    return Tweener(t);
}
}  // namespace

Tweener DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end,
                float seconds) {
    return MakeValue<float>(std::move(getter), std::move(setter), end, seconds);
}
Tweener DOTo(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
             float seconds) {
    return MakeValue<Vector2>(std::move(getter), std::move(setter), end, seconds);
}
Tweener DOTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
             float seconds) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), end, seconds);
}
Tweener DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
             float seconds) {
    return MakeValue<Color>(std::move(getter), std::move(setter), end, seconds);
}
Tweener DOVirtualFloat(float from, float to, float seconds, std::function<void(float)> onValue) {
    if (!onValue) return Tweener();
    // The getter returns the fixed from, so the caller needs no variable to hold the value.
    return MakeValue<float>([from] { return from; }, std::move(onValue), to, seconds);
}

}  // namespace engine
