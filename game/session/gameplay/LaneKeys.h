#pragma once
// LaneKeys: the desktop's way to play. D F J K and the arrow keys (left, down, up, right)
// press a finger on their lane at the tap line, held as long as the key is; Space and Escape
// (the back key) pause the song through the HUD's pause button and resume it through the
// popup's play button. The mouse is a finger already (engine input).
//
// Kept across scene loads: it always plays the running session (GameController::THIS).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace brindle {

class GameController;

class LaneKeys : public engine::Component {
public:
    static constexpr int FINGER_BASE = 1000;  // engine::Input::INJECTED_FINGER_BASE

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
    void BeforeTouches();
    engine::EventToken token_;
    bool down_[4] = {false, false, false, false};
    engine::Vector2 at_[4];  // where each lane's finger went down, screen pixels
};

}  // namespace brindle
