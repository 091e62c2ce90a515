#include "game/progress/SettingController.h"

#include <algorithm>

#include "engine/io/Prefs.h"
#include "game/progress/PrefKeys.h"

namespace brindle {

bool SettingController::isDisplayOpNote() {
    return engine::Prefs::GetInt(PrefKeys::IS_DISPLAY_OP_NOTE, 1) > 0;
}

void SettingController::setDisplayOpNote(bool on) {
    engine::Prefs::SetInt(PrefKeys::IS_DISPLAY_OP_NOTE, on ? 1 : 0);
}

int SettingController::audioOffsetMs() {
    return std::clamp(engine::Prefs::GetInt(PrefKeys::AUDIO_OFFSET_MS, 0), MIN_AUDIO_OFFSET_MS,
                      MAX_AUDIO_OFFSET_MS);
}

void SettingController::setAudioOffsetMs(int ms) {
    engine::Prefs::SetInt(PrefKeys::AUDIO_OFFSET_MS,
                          std::clamp(ms, MIN_AUDIO_OFFSET_MS, MAX_AUDIO_OFFSET_MS));
}

}  // namespace brindle
