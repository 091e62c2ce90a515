#pragma once
// HomeController: the entry screen ("Home"). Starting it plays the menu music, takes the
// loading overlay down, counts an app start ("number_time_play_game") and gives one vibration.
// The start button (EnterGame) goes on to the mode-select screen; on the very first start of
// the app (the count is 1) it goes straight into a session with the level state as it is —
// the first song of the list, the tutorial.
#include <string>

#include "engine/core/Component.h"

namespace brindle {

class HomeController : public engine::Component {
public:
    static constexpr const char* MENU_MUSIC = "menu";
    static constexpr const char* CONFIRM_SOUND = "confirmMenu";

    void Start() override;

    // The start button. A second press while the screen is already leaving is ignored.
    void EnterGame();
    bool isEntering() const { return isEntering_; }

    // Where the start button leads for an app start count: "Game" the first time, else
    // "ModeSelect".
    static std::string TargetScene(int numberTimePlayGame);

private:
    bool isEntering_ = false;
};

}  // namespace brindle
