#include "game/progress/home/SelectMode.h"

#include "engine/core/GameObject.h"
#include "game/ui/SceneChange.h"

namespace brindle {

int SelectMode::StepDifficulty(int mode, int step) {
    int m = (mode + step) % DIFFICULTY_COUNT;
    return m < 0 ? m + DIFFICULTY_COUNT : m;
}

void SelectMode::Start() {
    if (const LevelController* level = LevelController::ins())
        currentDifficultMode = static_cast<int>(level->gameDifficultMode);
    // A value from outside the three (a stale level state) falls back into the range.
    currentDifficultMode = StepDifficulty(currentDifficultMode, 0);
    ShowCurrent();
}

void SelectMode::PreviousMode() {
    Step(-1);
}
void SelectMode::NextMode() {
    Step(+1);
}

void SelectMode::Step(int step) {
    currentDifficultMode = StepDifficulty(currentDifficultMode, step);
    ShowCurrent();
    // Not a main request: the mediation's own gap for these keeps them rare. Nothing waits on
    // the answer, so the callbacks do nothing.
    if (IInterstitialAds* ads = SceneChange::InterstitialAds())
        ads->ShowAdsAndLoading(
            false, [](bool) {}, [] {});
}

void SelectMode::ShowCurrent() {
    for (size_t i = 0; i < listDifficultMode.size(); ++i)
        if (auto* go = listDifficultMode[i].get())
            go->SetActive(static_cast<int>(i) == currentDifficultMode);
}

}  // namespace brindle
