/*
 * Ties a button's click to an effect name: Start adds one listener, which calls the virtual
 * OnButtonClick, so a subclass can change what a click does.
 */
#include "game/audio/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/audio/IAudioBase.h"

namespace brindle {

const char* ButtonTypeName(ButtonType type) {
    switch (type) {
        case ButtonType::se_bt:
            return "se_bt";
        case ButtonType::se_bt_ok:
            return "se_bt_ok";
        case ButtonType::se_bt_cancel:
            return "se_bt_cancel";
    }
    return "se_bt";
}

void ButtonSound::Start() {
    button = GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<ButtonSound> self(this);
    // The listener holds a Ref and checks it, because the button can still fire after this
    // component is destroyed.
    button->onClick.AddListener([self] {
        if (ButtonSound* s = self.get()) s->OnButtonClick();
    });
}

void ButtonSound::OnButtonClick() {
    IAudioBase::PlaySFXIfAny(ButtonTypeName(buttonType));
}

}  // namespace brindle
