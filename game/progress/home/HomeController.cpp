#include "game/progress/home/HomeController.h"

#include "engine/input/Haptics.h"
#include "game/audio/IAudioBase.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/UserLocalData.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/SceneChange.h"

namespace brindle {

std::string HomeController::TargetScene(int numberTimePlayGame) {
    return numberTimePlayGame == 1 ? GAME_SCENE : MODE_SELECT_SCENE;
}

void HomeController::Start() {
    if (auto* audio = IAudioBase::Current()) audio->PlayBGMusic(MENU_MUSIC);
    if (auto* overlay = AlphaLoading::Instance()) overlay->EndLoading();
    UserLocalData::CountNumberTimePlayGame();
    engine::Haptics::Vibrate();
}

void HomeController::EnterGame() {
    if (isEntering_) return;
    isEntering_ = true;
    IAudioBase::PlaySFXIfAny(CONFIRM_SOUND);
    const std::string target = TargetScene(UserLocalData::GetNumberTimePlayGame());
    // Straight into a session: the menu track must not play on under the song (the story start
    // of the mode screen stops it the same way).
    if (target == GAME_SCENE)
        if (auto* audio = IAudioBase::Current()) audio->StopBGM();
    SceneChange::Load(this, target, SceneChange::Ads::None);
}

}  // namespace brindle
