/*
 * Ties particle effects and sounds to component events: enabling an object plays both, while a
 * button's click listener is added in Start and removed by its token in OnDestroy.
 */
#include "game/util/UISounds.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace brindle {

void PlayOnEnable::OnEnable() {
    if (auto* effect = GetComponent<engine::ParticleSystem>()) effect->Play();
    UISounds::PlayEffect(soundFx);
}

void ButtonController::Start() {
    button_ = GetComponent<engine::Button>();
    if (button_)
        token_ = button_->onClick.AddListener([] { UISounds::PlayEffect(CLICK_SOUND); });
}

void ButtonController::OnDestroy() {
    if (button_) button_->onClick.RemoveListener(token_);
}

}  // namespace brindle
