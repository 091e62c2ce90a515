/*
 * Gives static access to the player's settings, keeping no copy here: a getter asks the store or
 * GameStatic each time. A setter stores and applies its value, then raises onChanged, so a
 * listener that reads back gets the new one. Volumes and sound switches also reach AudioManager2,
 * but only when one exists. ApplyAtStart puts the stored language and vibration switch into effect
 * at startup and raises neither onChanged nor the switch events itself.
 */
#include "game/progress/SettingController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Haptics.h"
#include "engine/io/Prefs.h"
#include "engine/render/Screen.h"
#include "game/audio/AudioManager2.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/util/Texts.h"

namespace brindle {

namespace {

// Flags are stored as ints, and any number above 0 counts as on; def matters only while the key is
// absent.
bool Flag(const char* key, bool def) {
    return engine::Prefs::GetInt(key, def ? 1 : 0) > 0;
}

void SetFlag(const char* key, bool on) {
    engine::Prefs::SetInt(key, on ? 1 : 0);
}

// The finite test comes first because std::clamp would hand a NaN straight back. Infinity also
// becomes 0, not 1, while 1.7 becomes 1.
float Volume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

bool SettingController::isDisplayOpNote() {
    return engine::Prefs::GetInt(PrefKeys::IS_DISPLAY_OP_NOTE, 1) > 0;
}

void SettingController::setDisplayOpNote(bool on) {
    engine::Prefs::SetInt(PrefKeys::IS_DISPLAY_OP_NOTE, on ? 1 : 0);
    onChanged.Raise();
}

int SettingController::audioOffsetMs() {
    // Clamped on reading as well as on writing, so a stored 900 still comes out as 300.
    return std::clamp(engine::Prefs::GetInt(PrefKeys::AUDIO_OFFSET_MS, 0), MIN_AUDIO_OFFSET_MS,
                      MAX_AUDIO_OFFSET_MS);
}

void SettingController::setAudioOffsetMs(int ms) {
    engine::Prefs::SetInt(PrefKeys::AUDIO_OFFSET_MS,
                          std::clamp(ms, MIN_AUDIO_OFFSET_MS, MAX_AUDIO_OFFSET_MS));
    onChanged.Raise();
}

bool SettingController::vibration() {
    return Flag(PrefKeys::VIBRATION, true);
}

void SettingController::setVibration(bool on) {
    SetFlag(PrefKeys::VIBRATION, on);
    // Haptics works from its own switch rather than the stored flag, so both must change together;
    // ApplyAtStart brings them in line at startup.
    engine::Haptics::enabled = on;
    onChanged.Raise();
}

bool SettingController::fullscreen() {
    return Flag(PrefKeys::FULLSCREEN, false);
}

void SettingController::setFullscreen(bool on) {
    SetFlag(PrefKeys::FULLSCREEN, on);
    // The flag is stored in either case, but the window is only switched when its mode really
    // differs.
    if (engine::Screen::fullScreen() != on) engine::Screen::SetFullScreen(on);
    onChanged.Raise();
}

bool SettingController::showFrameRate() {
    return Flag(PrefKeys::SHOW_FPS, false);
}

void SettingController::setShowFrameRate(bool on) {
    SetFlag(PrefKeys::SHOW_FPS, on);
    onChanged.Raise();
}

std::string SettingController::language() {
    std::string code = engine::Prefs::GetString(PrefKeys::LANGUAGE, "");
    return code.empty() ? Texts::DEFAULT_LANGUAGE : code;
}

void SettingController::setLanguage(const std::string& code) {
    // A code that Texts refuses is neither stored nor announced, so the previous language stays in
    // force.
    if (!Texts::SetLanguage(code)) return;
    engine::Prefs::SetString(PrefKeys::LANGUAGE, code);
    onChanged.Raise();
}

namespace {

// A volume: the audio manager's own operation when it is there (it stores and applies), else
// the store alone (the manager applies it when it starts).
void SetVolume(void (AudioManager2::*change)(float), const char* key, float v) {
    // The member pointer lets four volumes share this path. The operation and the key passed in
    // must belong to the same volume, or a value set before the manager exists would land under
    // the wrong key. Both branches limit the value to 0–1.
    if (auto* audio = AudioManager2::Existing())
        (audio->*change)(Volume(v));
    else
        engine::Prefs::SetFloat(key, Volume(v));
    SettingController::onChanged.Raise();
}

}  // namespace

float SettingController::masterVolume() {
    // Read from the store, not from the manager, so it also works before the manager exists.
    return engine::Prefs::GetFloat(PrefKeys::ALL_SOUND_KEY, PrefKeys::ALL_SOUND_DEFAULT);
}

void SettingController::setMasterVolume(float v) {
    SetVolume(&AudioManager2::ChangeAllSoundValue, PrefKeys::ALL_SOUND_KEY, v);
}

float SettingController::musicVolume() {
    return engine::Prefs::GetFloat(PrefKeys::MUSIC_VOLUME_KEY, PrefKeys::MUSIC_VOLUME_DEFAULT);
}

void SettingController::setMusicVolume(float v) {
    SetVolume(&AudioManager2::ChangeBGMusicVolume, PrefKeys::MUSIC_VOLUME_KEY, v);
}

float SettingController::effectsVolume() {
    return engine::Prefs::GetFloat(PrefKeys::SFX_VOLUME_KEY, PrefKeys::SFX_VOLUME_DEFAULT);
}

void SettingController::setEffectsVolume(float v) {
    SetVolume(&AudioManager2::ChangeSFXVolume, PrefKeys::SFX_VOLUME_KEY, v);
}

float SettingController::voicesVolume() {
    return engine::Prefs::GetFloat(PrefKeys::VOICES_VOLUME_KEY, PrefKeys::VOICES_VOLUME_DEFAULT);
}

void SettingController::setVoicesVolume(float v) {
    SetVolume(&AudioManager2::ChangeVoiceVolume, PrefKeys::VOICES_VOLUME_KEY, v);
}

bool SettingController::musicOn() {
    return GameStatic::isMusicEnale();
}

void SettingController::setMusicOn(bool on) {
    // Saved ahead of the events so that a listener calling musicOn() sees the new switch. The
    // specific event goes out before the general one, and setSoundOn keeps the same order.
    GameStatic::saveMusicSetting(on);
    if (auto* audio = AudioManager2::Existing()) audio->SetMusicSwitch(on);
    onMusicSwitch.Raise(on);
    onChanged.Raise();
}

bool SettingController::soundOn() {
    return GameStatic::isSoundEnale();
}

void SettingController::setSoundOn(bool on) {
    GameStatic::saveSoundSetting(on);
    if (auto* audio = AudioManager2::Existing()) audio->SetSoundSwitch(on);
    onSoundSwitch.Raise(on);
    onChanged.Raise();
}

void SettingController::ApplyAtStart() {
    std::string code = engine::Prefs::GetString(PrefKeys::LANGUAGE, "");
    // Later starts find a stored code and skip this, so a change of the desktop's locale does not
    // override the choice.
    if (code.empty()) {
        // The first start: the desktop's language when the game speaks it.
        code = Texts::LanguageForLocale(Texts::DesktopLocale());
        engine::Prefs::SetString(PrefKeys::LANGUAGE, code);
    }
    Texts::SetLanguage(code);
    engine::Haptics::enabled = vibration();
}

}  // namespace brindle
