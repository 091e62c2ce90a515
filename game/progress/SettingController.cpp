#include "game/progress/SettingController.h"

#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace brindle {

bool SettingController::isDisplayOpNote() {
    return engine::Prefs::GetInt(PrefKeys::IS_DISPLAY_OP_NOTE, 1) > 0;
}

void SettingController::setDisplayOpNote(bool on) {
    engine::Prefs::SetInt(PrefKeys::IS_DISPLAY_OP_NOTE, on ? 1 : 0);
}

}  // namespace brindle
