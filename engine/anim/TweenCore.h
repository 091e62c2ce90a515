#pragma once
// Inside the tween engine: the tween object the handles share, the value tweener that most
// helpers use, and the manager that advances them. Include this to write a new kind of tween
// (the interface module's letter-by-letter text is one); game code uses Tween.h.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {

class TweenManager;

namespace detail {

class SequenceCore;

// Runs a callback so that it may replace itself or throw without harm.
void RunCallback(std::function<void()>& fn, const char* what);

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // ---- settings ----
    float duration = 0;  // seconds per loop
    float delay = 0;     // seconds before the first loop
    int loops = 1;       // −1 forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    bool realTime = false;
    bool autoKill = TweenSettings::defaultAutoKill;
    bool relative = false;
    const void* target = nullptr;
    std::shared_ptr<ObjectLife> targetLife;  // when the target is an engine object
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // ---- state ----
    bool alive = true;         // not killed
    bool playing = true;       // not paused
    bool started = false;      // has moved once (OnStart ran)
    bool startupDone = false;  // start values taken
    bool complete = false;
    SequenceCore* parent = nullptr;  // set while a sequence owns it
    TweenManager* manager = nullptr;
    uint64_t bornFrame = 0;  // the frame it was made in: it first moves on a later one
    double delayElapsed = 0;
    double elapsed = 0;  // after the delay, loops included
    int completedLoops = 0;

    bool nested() const { return parent != nullptr; }
    bool TargetGone() const { return targetLife && !targetLife->alive; }
    double TotalDuration() const;  // inf for endless loops
    double FullLength() const;     // delay + one finite run (what a sequence reserves)

    // A frame's step of `dt` seconds: delay first, then time; completes and kills when due.
    void Advance(double dt);
    // Moves to `t` seconds after the delay, applying the value; fire: run callbacks.
    void GotoElapsed(double t, bool fire);
    void Kill(bool complete);
    void CompleteNow();
    void Rewind();  // back before the delay, start values kept
    void EnsureStartup();

    // ---- kinds ----
    virtual void Startup() {}  // take start values
    // Shows the tween moving inside one loop from `from` to `to` (seconds within the loop).
    // inclusiveStart: `from` is the loop's very start, reached for the first time.
    virtual void Render(double from, double to, int loop, bool inclusiveStart);
    // Applies eased progress 0–1 (may overshoot); inc: whole loops to add (incremental).
    virtual void ApplyProgress(float eased, int inc) {}
    virtual bool HasTarget(const void* t) const { return target == t; }
    virtual void SetFrom(bool relativeFrom) {}

protected:
    float EasedAt(double local, int loop) const;
    int LoopOf(double t) const;
};

inline Vector2 TweenAdd(Vector2 a, Vector2 b) {
    return a + b;
}
inline Vector3 TweenAdd(Vector3 a, Vector3 b) {
    return a + b;
}
inline float TweenAdd(float a, float b) {
    return a + b;
}
inline Color TweenAdd(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline Color TweenSub(Color a, Color b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
template <typename T>
T TweenSub(T a, T b) {
    return a - b;
}
inline Color TweenScale(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}
template <typename T>
T TweenScale(T a, float s) {
    return a * s;
}

// From a start value (read at start-up) to an end value, through a getter and a setter.
template <typename T>
class ValueTweener : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    T start{}, change{};

    void Startup() override {
        if (!getter) return;
        start = getter();
        change = relative ? endValue : TweenSub(endValue, start);
        StartupChange();
    }
    void ApplyProgress(float eased, int inc) override {
        if (setter) setter(TweenAdd(start, TweenScale(change, eased + static_cast<float>(inc))));
    }
    void SetFrom(bool relativeFrom) override {
        if (!getter || startupDone) return;
        T current = getter();
        start = relativeFrom ? TweenAdd(current, endValue) : endValue;
        endValue = current;
        change = TweenSub(endValue, start);
        relative = false;
        startupDone = true;
        if (setter && !TargetGone()) setter(start);
    }

protected:
    virtual void StartupChange() {}
};

// Moves around a start value by an offset curve that returns to zero (shakes, punches).
class OffsetTweener : public TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    std::function<Vector3(float)> offsetAt;  // progress 0–1 → offset; 0 at both ends
    Vector3 start{};

    void Startup() override {
        if (getter) start = getter();
    }
    void ApplyProgress(float eased, int) override {
        if (setter && offsetAt) setter(start + offsetAt(eased));
    }
};

class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0;                  // seconds into the sequence
        std::shared_ptr<TweenCore> tween;  // or null for a callback
        std::function<void()> callback;
        double Length() const { return tween ? tween->FullLength() : 0; }
    };
    std::vector<Item> items;
    double lastStart = 0;  // where Join puts the next tween

    bool Adopt(const std::shared_ptr<TweenCore>& t);  // false when it cannot be nested
    void Place(Item item);
    void Shift(double by);
    void Render(double from, double to, int loop, bool inclusiveStart) override;
    bool HasTarget(const void* t) const override;
    void RewindChildren();

private:
    void DriveChild(TweenCore& c, double childTime, bool fire);
};

// Zero-length tween that only waits (delayed calls).
class WaitCore : public TweenCore {};

}  // namespace detail

// Advances a set of tweens. The engine's TweenSystem owns one; tests and benchmarks can drive
// one by hand.
class TweenManager {
public:
    ~TweenManager();
    // Takes a new tween; it first moves on the next frame's update.
    void Add(const std::shared_ptr<detail::TweenCore>& t);
    // One frame by hand: scaled tweens move by deltaTime, real-time ones by unscaledDeltaTime.
    void Update(float deltaTime, float unscaledDeltaTime);
    // One engine frame (`frame` = Time::frameCount()); tweens made during it wait for the next.
    void UpdateFrame(float deltaTime, float unscaledDeltaTime, uint64_t frame);
    void SetEngineDriven(bool on) { engineDriven_ = on; }
    int Kill(const void* target, bool complete);
    int Complete(const void* target);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;
    int ActiveCount() const;
    // Drops every tween without running callbacks (engine shutdown).
    void Clear();

    // The running engine's manager, or a parked one that never moves when no engine runs.
    static TweenManager& Current();

private:
    uint64_t FrameNow() const;
    std::vector<std::shared_ptr<detail::TweenCore>> active_, pending_;
    bool updating_ = false;
    bool engineDriven_ = false;
    uint64_t manualFrame_ = 0;
};

// Makes a tween of kind T, registers it with the current manager and returns it.
template <typename T>
std::shared_ptr<T> MakeTween(float seconds) {
    auto t = std::make_shared<T>();
    t->duration = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
    TweenManager::Current().Add(t);
    return t;
}

}  // namespace engine
