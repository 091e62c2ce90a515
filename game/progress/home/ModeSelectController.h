#pragma once
// ModeSelectController: the mode-select screen ("ModeSelect"). It first offers the two modes;
// story mode opens the week picker (WeekSelect) with the difficulty picker (SelectMode), free
// play leads to the song list ("LevelSelect"). Starting either shows the loading overlay, and
// one second later copies the chosen difficulty into the level state, starts the story run
// (story mode only: the song list starts its own runs) and loads the target scene — after an
// interstitial when the app has been started often enough
// (GameConfig::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS).
//
// The first start wins: isStartGame is set then and never cleared, as the scene is left right
// after. A locked week's start is ignored.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"

namespace engine {
class GameObject;
}

namespace brindle {

class SelectMode;
class WeekSelect;

class ModeSelectController : public engine::Component {
public:
    static constexpr const char* CONFIRM_SOUND = "confirmMenu";

    // ---- set on the scene ----
    engine::Ref<SelectMode> selectMode;
    engine::Ref<WeekSelect> weekSelect;
    engine::Ref<engine::GameObject> gModeChoice;  // the two mode buttons; hidden with the picker
    engine::Ref<engine::GameObject> gWeekPanel;   // holds the week and difficulty pickers

    bool isStartGame = false;  // a start has begun; later taps are ignored

    void Start() override;  // takes the loading overlay down
    void CheckWiring(engine::Wiring& w) const override;

    void OnClickStoryMode();       // shows the week picker
    void OnClickBackToModes();     // the picker's back arrow: the two modes again
    void OnClickStartStoryMode();  // the week's start button
    void OnClickFreePlay();

private:
    engine::Routine EnterGame(std::string targetScene, bool storyMode);
    void ShowWeekPicker(bool show);
};

}  // namespace brindle
