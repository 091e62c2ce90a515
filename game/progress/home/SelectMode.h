#pragma once
// SelectMode: the difficulty picker of the mode-select screen. One object per difficulty
// (easy, normal, hard, in that order), of which only the current one shows; the arrows step
// through them with wrap-around (hard -> easy going up, easy -> hard going down).
//
// It starts from the level state's difficulty and gives its choice back only when the game is
// entered (ModeSelectController copies currentDifficultMode then). Every step also offers the
// ad mediation an interstitial (not a main one; its own gaps decide whether one shows).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/LevelController.h"

namespace engine {
class GameObject;
}

namespace brindle {

class SelectMode : public engine::Component {
public:
    static constexpr int DIFFICULTY_COUNT = 3;

    int currentDifficultMode = static_cast<int>(LevelController::GameDifficultMode::normal);
    // One object per difficulty, in enumerator order; set on the scene.
    std::vector<engine::Ref<engine::GameObject>> listDifficultMode;

    void Start() override;  // takes the level state's difficulty, shows it

    void PreviousMode();  // one down, easy wraps to hard
    void NextMode();      // one up, hard wraps to easy

    // Shows the object of currentDifficultMode and hides the others.
    void ShowCurrent();
    LevelController::GameDifficultMode difficulty() const {
        return static_cast<LevelController::GameDifficultMode>(currentDifficultMode);
    }

    // `mode` moved by `step` within 0 .. DIFFICULTY_COUNT - 1, wrapping at both ends.
    static int StepDifficulty(int mode, int step);

private:
    void Step(int step);
};

}  // namespace brindle
