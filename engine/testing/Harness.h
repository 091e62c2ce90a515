#pragma once
// engine::Harness runs the whole engine inside a test: a manual clock that advances a fixed
// frame duration per step, a temporary data folder (removed afterwards), log capture, and
// seams where the renderer, audio device and scripted input plug in. A test steps frames;
// it never sleeps. The user's pictures folder is a temporary one too.
//
//   engine::Harness h;                    // 60 frames per second of manual time
//   auto* go = engine::GameObject::Create("Player");
//   h.Step();                             // one frame: Start, Update, routines, ...
//   h.StepSeconds(0.5);                   // 30 frames
//   EXPECT_TRUE(h.log().Contains("ready"));
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

struct HarnessOptions {
    double frameSeconds = 1.0 / 60.0;  // manual time per step
    bool tempDataDir = true;           // a fresh persistent data folder, removed at the end
    std::string assetsDir;             // built-in resources root; empty: leave as is
    // Each step first waits for the background work asked for in the frames before (a
    // decode), so it arrives in the next frame on any machine: a test is the same run every
    // time. Off for a test about what the game does while such work is still going.
    bool settle = true;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    ManualClock& clock() { return *clock_; }
    LogCapture& log() { return log_; }
    const std::string& dataDir() const { return dataDir_; }
    // The stand-in for the user's pictures folder (Paths::PicturesPath), removed at the end.
    const std::string& picturesDir() const { return picturesDir_; }
    double frameSeconds() const { return options_.frameSeconds; }
    void SetFrameSeconds(double s) { options_.frameSeconds = s; }

    // Advances the manual clock by one frame duration and runs a frame, n times.
    void Step(int frames = 1);
    // Steps whole frames until at least `seconds` of manual time have passed.
    void StepSeconds(double seconds);
    // Steps until pred() is true (checked before each frame); false if maxFrames ran out.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 100000);
    // Loads a registered scene and runs the frame that builds it.
    void LoadScene(const std::string& name);

    // Called before every frame the harness runs (scripted input, loopback audio rendering).
    void AddBeforeFrame(std::function<void()> fn) { beforeFrame_.push_back(std::move(fn)); }

private:
    HarnessOptions options_;
    LogCapture log_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::string dataDir_;
    std::string picturesDir_;
    std::vector<std::function<void()>> beforeFrame_;
};

}  // namespace engine
