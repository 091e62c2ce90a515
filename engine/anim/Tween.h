#pragma once
// The tween engine: values that move over time, advanced once per frame in the engine's
// animation step (after routines, before LateUpdate).
//
//   DOLocalMove(t, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   DOFloat([&] { return v; }, [&](float x) { v = x; }, 1.0f, 2.0f).SetUpdate(true);
//   Sequence s = DOSequence();
//   s.Append(DOScale(t, 1.0f, 0.1f)).AppendInterval(0.5f).Append(DOFade(text, 0, 0.4f));
//   DelayedCall(0.5f, [] { ... }, /*realTime=*/true);
//   Tweens::Kill(target, /*complete=*/false);
//
// Design:
// - Handles (Tween, Tweener, Sequence) share ownership of the tween, so a kept handle never
//   dangles; once the tween is killed every call on it does nothing and queries say so.
// - A tween takes its start value when it starts (after its delay), not when it is made.
// - A tween made during a frame first moves on the next frame: its clock starts when it is
//   made, so a 1 s tween made at frame 0 ends exactly 60 frames later at 60 fps.
// - Scaled time follows Time::timeScale(); SetUpdate(true) runs on real (unscaled) time.
// - A tween whose target (SetTarget, set by every DO... helper) is destroyed is killed without
//   touching the target again; OnKill still runs, OnComplete does not.
// - Callbacks run on the main thread inside the animation step; one that throws is logged and
//   the tween goes on. No exception leaves this API.
// - A tween added to a sequence belongs to it: the sequence drives it, and calls on its own
//   handle (Kill, Pause, ...) are ignored.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class LoopType {
    Restart,      // jump back to the start value each loop
    Yoyo,         // play forwards, then backwards
    Incremental,  // each loop continues from where the last ended (by the same change)
};

struct TweenSettings {
    static inline Ease defaultEase = Ease::OutQuad;
    static inline bool defaultAutoKill = true;  // a finished tween is killed and released
};

namespace detail {
class TweenCore;
}

// Operations shared by every kind of tween handle; the setters return the handle itself so
// they chain. An empty or killed handle ignores them.
template <typename Self>
class TweenApi {
public:
    // ---- settings ----
    Self SetEase(Ease ease) const;
    Self SetDelay(float seconds) const;  // before the first loop; not repeated by loops
    // loops: number of plays, −1 forever; 0 is taken as 1.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Self SetUpdate(bool realTime) const;  // true: real time, unaffected by the time scale
    Self SetAutoKill(bool autoKill) const;
    // The tween's target for Tweens::Kill / Complete. An engine object is also watched: once
    // it is destroyed the tween is killed. Other pointers serve as ids only.
    Self SetTarget(Object* target) const;
    Self SetTarget(const void* id) const;
    Self SetRelative(bool relative = true) const;  // end value = start value + the given value

    Self OnStart(std::function<void()> fn) const;         // first frame it moves (after delay)
    Self OnUpdate(std::function<void()> fn) const;        // every frame it moves
    Self OnStepComplete(std::function<void()> fn) const;  // end of each loop
    Self OnComplete(std::function<void()> fn) const;      // end of the last loop
    Self OnKill(std::function<void()> fn) const;          // when killed (also after completing)

    // ---- control ----
    // Stops the tween for good; with complete, it first jumps to its end (OnComplete runs).
    void Kill(bool complete = false) const;
    // Jumps to the end of the last loop: end value applied, OnComplete runs, auto-kill applies.
    // Ignored for endless loops.
    void Complete() const;
    void Pause() const;
    void Play() const;     // resumes a paused tween
    void Restart() const;  // back to the start (delay included) and playing
    // Moves to `seconds` after the delay (loops included), applying the value.
    void Goto(float seconds, bool andPlay = false) const;

    // ---- queries ----
    bool IsActive() const;  // not killed
    bool IsPlaying() const;
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // seconds, without the delay; inf forever
    float Elapsed(bool includeLoops = true) const;   // seconds after the delay
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    TweenApi() = default;
    explicit TweenApi(std::shared_ptr<detail::TweenCore> c) : core_(std::move(c)) {}
    Self self() const { return Self(core_); }
    std::shared_ptr<detail::TweenCore> core_;
};

// Any tween.
class Tween : public TweenApi<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> c) : TweenApi(std::move(c)) {}
    template <typename S>
    Tween(const TweenApi<S>& other) : TweenApi(other.core()) {}
};

// A tween of one value from its start to an end value.
class Tweener : public TweenApi<Tweener> {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<detail::TweenCore> c) : TweenApi(std::move(c)) {}
    // Swap ends: move from the given value (relative: current + given) to the current one. The
    // target jumps to the from value at once.
    Tweener From(bool relative = false) const;
};

// A timeline of tweens, intervals and callbacks. Added tweens start (take their start
// values) when the timeline reaches them.
class Sequence : public TweenApi<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> c) : TweenApi(std::move(c)) {}
    static Sequence Create();

    Sequence Append(const Tween& t) const;  // after everything so far
    Sequence Join(const Tween& t) const;    // with the last appended or joined tween
    Sequence Insert(float atSeconds, const Tween& t) const;
    Sequence Prepend(const Tween& t) const;  // before everything, pushing it later
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> fn) const;
};

inline Sequence DOSequence() {
    return Sequence::Create();
}

// Runs `fn` after `seconds` (game time, or real time when realTime). 0 runs it next frame.
Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);

// Generic value tweens through a getter and a setter (no target: give one with SetTarget when
// the setter touches an object).
Tweener DOFloat(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                float seconds);
Tweener DOTo(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
             float seconds);
Tweener DOTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
             float seconds);
Tweener DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
             float seconds);
// A value from `from` to `to` handed to `onValue` every frame (no getter needed).
Tweener DOVirtualFloat(float from, float to, float seconds, std::function<void(float)> onValue);

// Whole-engine operations by target.
class Tweens {
public:
    // Kills every tween whose target is `target` (and every sequence holding one); with
    // complete, each first jumps to its end. Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    static int Complete(const void* target);  // completes them (kept if auto-kill is off)
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);  // a live, playing tween has this target
    static int ActiveCount();                    // live tweens, sequences counted once
};

class TweenManager;

// The engine system that advances tweens in the animation step. Made on first use.
class TweenSystem : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    void Animate() override;
    void Shutdown() override;
    TweenManager& manager() { return *manager_; }
    // The running engine's system, added to it when missing; nullptr without an engine.
    static TweenSystem* Current();

private:
    std::unique_ptr<TweenManager> manager_;
};

}  // namespace engine
