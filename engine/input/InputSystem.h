#pragma once
// The input system polls the platform at the start of every frame: SDL events become touches,
// mouse, keys and text for Input; a quit event calls Application::Quit(); window size changes
// go to the renderer and Screen; going to the background (mobile) or minimising the window
// (desktop) pauses the app, coming back resumes it. Once the clock has moved to the new frame
// (the engine's deliver phase, before FixedUpdate and Update), Input::Update() builds the
// frame's input state and raises the input events.
//
// Events keep their moment: SDL's millisecond stamps are placed on the engine's unscaled
// timeline at each poll, and while the paced loop waits for the next frame the system reads the
// platform's events every millisecond or so, so their stamps say when they came rather than
// when the frame began.
//
// Gamepads go through SDL's game controller API: a pad is opened when SDL says it was plugged
// in (also for those plugged in before the start) and closed when it goes.
//
// With pollSdl false (tests, scripted input) no SDL events are read: only what was queued.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(bool pollSdl = true);
    ~InputSystem() override;
    // Adds an input system to the running engine (once: an existing one is returned).
    static InputSystem* Install(bool pollSdl = true);

    void PollEvents() override;
    void Deliver() override;
    void Shutdown() override;
    void WhileWaiting() override;

    // Seconds on the unscaled timeline of an SDL stamp `timestamp` (ms) polled when SDL's tick
    // count was `ticksNow` (ms) and the timeline stood at `now` (s).
    static double EventSeconds(uint32_t timestamp, uint32_t ticksNow, double now);

private:
    void PollSdl();
    void OpenPad(int deviceIndex, double time);
    void ClosePad(int instanceId, double time);
    void ClosePads();
    bool pollSdl_;
    bool pads_ = false;
    std::map<int, void*> openPads_;  // SDL_GameController* by joystick instance id
};

}  // namespace engine
