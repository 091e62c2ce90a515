#pragma once
// A stand-in for the audio manager that does nothing: test fakes derive from it and override
// only the calls they record.
#include <string>

#include "engine/core/Component.h"
#include "game/audio/IAudioBase.h"

namespace brindle::test {

class SilentAudio : public engine::Component, public IAudioBase {
public:
    void StopBGM() override {}
    void PauseBGM() override {}
    void Mute(bool) override {}
    void MusicOn(bool) override {}
    void EffectOn(bool) override {}
    void PlaySFX(const std::string&, const std::string& = "") override {}
    void PlayBGMusic(const std::string&) override {}
    void SetBGMLoop(bool) override {}
    void SetAudioSourceSFXMax(int) override {}
    void SetAudioSourceVoiceMax(int) override {}
    void PlayVoiceClip(const std::string&) override {}
    void ChangeMasterVolume(float) override {}
    void ChangeBGMusicVolume(float) override {}
    void ChangeSFXVolume(float) override {}
    void ChangeVoiceVolume(float) override {}
    bool IsMute() override { return false; }
    engine::AudioSource* GetAudioSourceVoice() override { return nullptr; }
    engine::AudioSource* GetAudioSourceSFX() override { return nullptr; }
};

}  // namespace brindle::test
