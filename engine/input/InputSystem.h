#pragma once
// The input system polls the platform at the start of every frame: SDL events become touches,
// mouse, keys and text for Input; a quit event calls Application::Quit(); window size changes
// go to the renderer and Screen; going to the background (mobile) or minimising the window
// (desktop) pauses the app, coming back resumes it. Once the clock has moved to the new frame
// (the engine's deliver phase, before FixedUpdate and Update), Input::Update() builds the
// frame's input state and raises the input events.
//
// With pollSdl false (tests, scripted input) no SDL events are read: only what was queued.
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(bool pollSdl = true);
    // Adds an input system to the running engine (once: an existing one is returned).
    static InputSystem* Install(bool pollSdl = true);

    void PollEvents() override;
    void Deliver() override;
    void Shutdown() override;

private:
    void PollSdl();
    bool pollSdl_;
};

}  // namespace engine
