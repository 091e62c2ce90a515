#pragma once
// LaneKeys: the desktop's way to play. The keys and gamepad buttons bound to the lanes
// (KeyBindings: D F J K and the arrows, the d-pad and the face buttons by default) press a
// finger on their lane at the tap line, held as long as the key is, and at the moment the key
// went down and came up (its event time), so a press between two frames is judged where it
// happened. Two keys on one lane make one finger: it lifts when the last comes up. The pause
// keys (Space, Start; Escape, the back key, always) pause the song through the HUD's pause
// button and resume it through the popup's play button. The mouse is a finger already
// (engine input).
//
// While a screen lies over the session (the settings), `blocked` says so and the keys wait.
//
// Kept across scene loads: it always plays the running session (GameController::THIS).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace brindle {

class GameController;

class LaneKeys : public engine::Component {
public:
    static constexpr int FINGER_BASE = 1000;  // engine::Input::INJECTED_FINGER_BASE

    // Set by the screen that can lie over a session: true while the keys must wait.
    static inline std::function<bool()> blocked;

    // Screen pixels (y down) of a lane's spot on the tap line in the running session.
    static bool LanePoint(const GameController& gc, int lane, engine::Vector2* out);
    // The HUD's pause toggle: pause while playing or counting in, resume while paused.
    static void TogglePause(GameController& gc);

    // Makes the kept object with the keys.
    static LaneKeys* Install();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // What holds a lane down: a key or a pad's button.
    struct Holder {
        bool isPad = false;
        int code = 0;  // KeyCode or PadButton
        int pad = 0;
        bool operator==(const Holder&) const = default;
    };
    void BeforeTouches();
    void Press(int lane, Holder by, double time);
    void Release(Holder by, double time);
    void ReleaseAll();
    engine::EventToken token_;
    std::vector<Holder> held_[4];
    engine::Vector2 at_[4];  // where each lane's finger went down, screen pixels
    bool pauseAsked_ = false;
};

}  // namespace brindle
