#pragma once
// IAudioBase: what the audio manager (AudioManager2) offers the rest of the game. Widgets that
// make a sound (click sounds, effects on show) reach it through IAudioBase::Current(), which is
// null until a manager has registered itself; every caller must expect null, so the interface
// pieces stay silent instead of failing while no manager exists (tests, tools, early frames).
//
//   if (auto* audio = IAudioBase::Current()) audio->PlaySFX("clickText");
//   IAudioBase::PlaySFXIfAny("clickText");                 // the same, shorter
//
// The manager registers with itself as owner; the registration reads empty once the owner is
// destroyed, so nobody calls a dead manager.
#include <string>

#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class Component;
}  // namespace engine

namespace brindle {

class IAudioBase {
public:
    virtual ~IAudioBase() = default;

    virtual void StopBGM() = 0;
    virtual void PauseBGM() = 0;
    virtual void Mute(bool mute) = 0;
    virtual void MusicOn(bool on) = 0;
    virtual void EffectOn(bool on) = 0;
    // One effect, once; `_path` replaces the effect folder when not empty.
    virtual void PlaySFX(const std::string& trackName, const std::string& _path = "") = 0;
    virtual void PlayBGMusic(const std::string& trackName) = 0;
    virtual void SetBGMLoop(bool isLoop) = 0;
    virtual void SetAudioSourceSFXMax(int count) = 0;
    virtual void SetAudioSourceVoiceMax(int count) = 0;
    virtual void PlayVoiceClip(const std::string& trackName) = 0;
    virtual void ChangeMasterVolume(float volume) = 0;  // 0–1
    virtual void ChangeBGMusicVolume(float volume) = 0;
    virtual void ChangeSFXVolume(float volume) = 0;
    virtual void ChangeVoiceVolume(float volume) = 0;
    virtual bool IsMute() = 0;
    virtual engine::AudioSource* GetAudioSourceVoice() = 0;
    virtual engine::AudioSource* GetAudioSourceSFX() = 0;

    // ---- the game's audio manager ----
    // `owner` is the manager's component; the registration ends when it is destroyed or when
    // another manager registers. Null `audio` clears it.
    static void Register(engine::Component* owner, IAudioBase* audio);
    static void Unregister(const IAudioBase* audio);  // only if it is the registered one
    static IAudioBase* Current();                     // null while there is no manager
    // Current()->PlaySFX(trackName) when there is a manager and the name is not empty.
    static void PlaySFXIfAny(const std::string& trackName);
};

}  // namespace brindle
