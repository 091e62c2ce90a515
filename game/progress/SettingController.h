#pragma once
// SettingController: the player's settings, one model over the keys they live under. Every
// change is stored at once and applied at once; a screen that shows them listens to onChanged.
//
//   opponent's tiles   "isDisplayOpNote" (int flag, on when absent), read by tile spawning
//   audio offset       "audio_offset_ms" (int, −300…300): positive when the sound reaches the
//                      player late; the session's clock delays the tiles by it
//   vibration          "vibration" (int flag, on): engine::Haptics
//   fullscreen         "fullscreen" (int flag, off): the desktop window
//   frame-rate counter "show_fps" (int flag, off): an overlay in a corner
//   language           "language" (string; "" until the first start picks one from the
//                      desktop's locale): Texts
//
// The sound settings stay where the audio manager and the song list keep them: the volumes
// through AudioManager2's own operations and keys ("ALL_SOUND_KEY" as the overall volume,
// "MUSIC_VOLUME_KEY", "SFX_VOLUME_KEY", "VOICES_VOLUME_KEY"), the music and sound switches
// through GameStatic's ("music", "sound"). This model fronts them so that the settings screen
// shows one set: a switch off silences its channel and leaves its volume as it was.
//
// The bindings of the lanes and the pause are KeyBindings (same folder).
#include <string>

#include "engine/core/Event.h"

namespace brindle {

class SettingController {
public:
    static bool isDisplayOpNote();
    static void setDisplayOpNote(bool on);

    // The player's audio offset, milliseconds, MIN_AUDIO_OFFSET_MS…MAX_AUDIO_OFFSET_MS: positive
    // when the sound reaches the player late (the tiles then meet the line that much later).
    static constexpr int MIN_AUDIO_OFFSET_MS = -300;
    static constexpr int MAX_AUDIO_OFFSET_MS = 300;
    static int audioOffsetMs();
    static void setAudioOffsetMs(int ms);  // clamped

    static bool vibration();
    static void setVibration(bool on);
    static bool fullscreen();
    static void setFullscreen(bool on);  // also switches the window, when there is one
    static bool showFrameRate();
    static void setShowFrameRate(bool on);
    // The language's code; the stored one, or the default before the first start picked one.
    static std::string language();
    static void setLanguage(const std::string& code);  // switches the texts at once

    // ---- sound (the audio manager's and the song list's own keys) ----
    static float masterVolume();  // 0–1
    static void setMasterVolume(float v);
    static float musicVolume();
    static void setMusicVolume(float v);
    static float effectsVolume();
    static void setEffectsVolume(float v);
    static float voicesVolume();
    static void setVoicesVolume(float v);
    static bool musicOn();  // the "music" switch
    static void setMusicOn(bool on);
    static bool soundOn();  // the "sound" switch
    static void setSoundOn(bool on);

    // At the start of the program: the language (from the desktop on the first start), the
    // vibration switch. The window's fullscreen is the program's to apply.
    static void ApplyAtStart();

    // Raised after any setting changed through this model.
    static inline engine::Event<> onChanged;
    // Called with the new switch when the music or sound switch changes, for the sound holder
    // of the screen (GameSounds lives above this layer).
    static inline engine::Event<bool> onMusicSwitch, onSoundSwitch;
};

}  // namespace brindle
