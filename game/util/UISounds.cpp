#include "game/util/UISounds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"

namespace brindle {

void PlayOnEnable::OnEnable() {
    // The engine has no particle effects yet; when it does, this is where the object's plays.
    IAudioBase::PlaySFXIfAny(soundFx);
}

void ButtonController::Start() {
    button_ = GetComponent<engine::Button>();
    if (button_)
        token_ = button_->onClick.AddListener([] { IAudioBase::PlaySFXIfAny(CLICK_SOUND); });
}

void ButtonController::OnDestroy() {
    if (button_) button_->onClick.RemoveListener(token_);
}

}  // namespace brindle
