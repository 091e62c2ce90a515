#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealClock>()) {
    previous_ = g_current;
    g_current = this;
    Time::Reset(clock_->Now());  // frame 0 at the clock's origin; the first RunFrame is frame 1
    Application::Reset();
    SceneManager::Reset();
}

Engine::~Engine() {
    Shutdown();
    g_current = previous_;
}

Engine* Engine::Current() {
    return g_current;
}

Engine& Engine::Get() {
    if (!g_current) {
        Log::Error("no engine is running");
        std::abort();
    }
    return *g_current;
}

void Engine::AddSystem(std::shared_ptr<EngineSystem> system) {
    if (system) systems_.push_back(std::move(system));
}

void Engine::RunFrame() {
    auto systems = systems_;  // systems may be added during the frame
    for (auto& s : systems) s->PollEvents();
    Time::BeginFrame(clock_->Now());
    for (auto& s : systems) s->Deliver();

    // Fixed steps to catch up with game time (bounded, so a hitch cannot spiral).
    int steps = 0;
    while (Time::fixedTime() + Time::fixedDeltaTime() <= Time::timeAsDouble() + 1e-9 && steps < 8) {
        Time::AdvanceFixed();
        world_.RunFixedUpdate();
        routines_.ResumeFixed();
        ++steps;
    }
    if (steps == 8) {
        while (Time::fixedTime() + Time::fixedDeltaTime() <= Time::timeAsDouble())
            Time::AdvanceFixed();
    }

    world_.RunStarts();
    world_.RunUpdate();
    routines_.ResumeFrame();
    for (auto& s : systems) s->Animate();
    world_.RunLateUpdate();
    for (auto& s : systems) s->Render();
    routines_.ResumeEndOfFrame();
    world_.FlushDestroys();
    SceneManager::ProcessPendingLoad();
    for (auto& s : systems) s->EndFrame();
}

void Engine::Run(bool pace, uint64_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    uint64_t frames = 0;
    while (!Application::quitRequested()) {
        RunFrame();
        if (maxFrames && ++frames >= maxFrames) break;
        int fps = Time::targetFrameRate();
        if (pace && fps > 0) {
            next += std::chrono::nanoseconds(1'000'000'000LL / fps);
            auto now = clock::now();
            if (next > now)
                WaitUntil(next);
            else if (now - next > std::chrono::milliseconds(100))
                next = now;  // fell behind: resync
        }
    }
}

void Engine::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    using clock = std::chrono::steady_clock;
    // In slices of about a millisecond, letting the systems read what arrives meanwhile (an
    // input event read at once is stamped with its own moment, not the next frame's).
    const auto slice = std::chrono::microseconds(1000);
    auto systems = systems_;
    for (auto now = clock::now(); now < deadline; now = clock::now()) {
        for (auto& s : systems) s->WhileWaiting();
        std::this_thread::sleep_until(std::min(deadline, clock::now() + slice));
    }
}

void Engine::Settle() {
    auto systems = systems_;
    for (auto& s : systems) s->Settle();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Application::onQuit.Raise();
    routines_.Clear();
    world_.DestroyAll();
    for (auto& s : systems_) s->Shutdown();
    systems_.clear();
}

}  // namespace engine
