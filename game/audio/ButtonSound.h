#pragma once
// ButtonSound: the click effect of the button on its own object. On its first frame it hooks
// OnButtonClick to the button; a click plays the effect named after buttonType from "Audio/"
// through the game's audio manager (silent while there is none).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace brindle {

enum class ButtonType { se_bt = 0, se_bt_ok = 1, se_bt_cancel = 2 };

// "se_bt", "se_bt_ok" or "se_bt_cancel".
const char* ButtonTypeName(ButtonType type);

class ButtonSound : public engine::Component {
public:
    ButtonType buttonType = ButtonType::se_bt;  // set on the object
    engine::Ref<engine::Button> button;         // found on the object on the first frame

    void Start() override;
    virtual void OnButtonClick();
};

}  // namespace brindle
