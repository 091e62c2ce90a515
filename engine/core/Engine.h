#pragma once
// The engine: world, routines and the frame. One frame, in this order:
//   1. poll platform events (input, window)         systems: PollEvents
//   2. advance the clock                            Time::BeginFrame
//   3. deliver finished background work             systems: Deliver (HTTP, decoding)
//   4. FixedUpdate + fixed-step waits (0..n steps)
//   5. Start, then Update
//   6. routines
//   7. animators and tweens                         systems: Animate
//   8. LateUpdate
//   9. render                                       systems: Render
//  10. end-of-frame waits
//  11. deferred destroys, then a pending scene load  systems: EndFrame
// Rendering, audio, input and network plug in as EngineSystems.
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollEvents() {}
    virtual void Deliver() {}
    virtual void Animate() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void Shutdown() {}
    // Called every millisecond or so while the paced loop waits for the next frame: the input
    // system lets the platform read its events then, so they carry the moment they came.
    virtual void WhileWaiting() {}
    // Blocks until the background work this system has started (a worker's decode) is done,
    // so that its result is handed over in the next frame whatever the machine's speed. The
    // headless loop calls it before every frame; a real window never does.
    virtual void Settle() {}
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get();  // Current(); aborts when there is no engine

    World& world() { return world_; }
    RoutineScheduler& routines() { return routines_; }
    Clock& clock() { return *clock_; }

    // Systems run in the order added within each phase. The engine keeps them alive.
    void AddSystem(std::shared_ptr<EngineSystem> system);
    template <typename T>
    T* FindSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    void RunFrame();
    // Runs frames until Application::Quit(), pacing to Time::targetFrameRate() when pace is
    // set. maxFrames > 0 stops after that many frames.
    void Run(bool pace, uint64_t maxFrames = 0);
    // Every system's Settle(): the next frame sees all background work that was asked for.
    void Settle();
    // Ends the game: quit event, destroys everything, shuts systems down.
    void Shutdown();

private:
    void WaitUntil(std::chrono::steady_clock::time_point deadline);
    std::unique_ptr<Clock> clock_;
    World world_;
    RoutineScheduler routines_;
    std::vector<std::shared_ptr<EngineSystem>> systems_;
    Engine* previous_ = nullptr;
    bool shutDown_ = false;
};

}  // namespace engine
