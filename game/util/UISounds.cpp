#include "game/util/UISounds.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"

namespace brindle {

void PlayOnEnable::OnEnable() {
    if (auto* effect = GetComponent<engine::ParticleSystem>()) effect->Play();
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
