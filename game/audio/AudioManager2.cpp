#include "game/audio/AudioManager2.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"

namespace brindle {

using engine::AudioClip;
using engine::AudioSource;
using engine::Log;
using engine::Prefs;
using engine::Ref;

namespace {

// A volume as the store keeps it: 0–1, and 0 for anything that is not a number.
float CleanVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The name part of a file name ("se_bt.wav" → "se_bt").
std::string StemOf(const std::string& file) {
    size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

AudioManager2* AudioManager2::Place() {
    if (engine::FindObjectOfType<AudioManager2>()) return Instance();
    auto* go = engine::GameObject::Create(OBJECT_NAME);
    go->AddComponent<AudioSource>();  // the music channel comes first on the object
    go->AddComponent<AudioManager2>();
    return Instance();
}

AudioManager2* AudioManager2::Existing() {
    return dynamic_cast<AudioManager2*>(IAudioBase::Current());
}

// ---- stored values ----

float AudioManager2::musicVolume() const {
    return Prefs::GetFloat(SoundData::MUSIC_VOLUME_KEY, DEFAULT_MUSIC_VALUE);
}
void AudioManager2::setMusicVolume(float v) {
    Prefs::SetFloat(SoundData::MUSIC_VOLUME_KEY, CleanVolume(v));
}
float AudioManager2::sfxVolume() const {
    return Prefs::GetFloat(SoundData::SFX_VOLUME_KEY, DEFAULT_VOLUME_VALUE);
}
void AudioManager2::setSfxVolume(float v) {
    Prefs::SetFloat(SoundData::SFX_VOLUME_KEY, CleanVolume(v));
}
float AudioManager2::voiceVolume() const {
    return Prefs::GetFloat(SoundData::VOICES_VOLUME_KEY, DEFAULT_VOLUME_VALUE);
}
void AudioManager2::setVoiceVolume(float v) {
    Prefs::SetFloat(SoundData::VOICES_VOLUME_KEY, CleanVolume(v));
}
bool AudioManager2::bgmISLOOP() const {
    return Prefs::GetFloat(SoundData::BGM_ISLOOP_KEY, 1.0f) == 1.0f;
}
void AudioManager2::setBgmISLOOP(bool on) {
    Prefs::SetFloat(SoundData::BGM_ISLOOP_KEY, on ? 1.0f : 0.0f);
}
float AudioManager2::AllSoundValue() const {
    return Prefs::GetFloat(SoundData::ALL_SOUND_KEY, 1.0f);
}
void AudioManager2::setAllSoundValue(float v) {
    Prefs::SetFloat(SoundData::ALL_SOUND_KEY, v);
}

// ---- lifecycle ----

void AudioManager2::Awake() {
    SingletonBehaviour<AudioManager2>::Awake();
    if (destroyed()) return;  // a copy brought by a later scene
    audioSouceMusic = GetComponent<AudioSource>();
    if (!audioSouceMusic) {
        // Made on demand by Instance(): without a channel of its own the music would have
        // nowhere to play.
        audioSouceMusic = gameObject()->AddComponent<AudioSource>();
    }
    IAudioBase::Register(this, this);
    // Also writes the defaults into the store on the first run.
    ChangeBGMusicVolume(musicVolume());
    ChangeSFXVolume(sfxVolume());
    ChangeVoiceVolume(voiceVolume());
    engine::AudioListener::SetVolume(AllSoundValue());
    SetMusicSwitch(Prefs::GetInt(SoundData::MUSIC_SWITCH_KEY, 1) == 1);
    SetSoundSwitch(Prefs::GetInt(SoundData::SOUND_SWITCH_KEY, 1) == 1);
}

void AudioManager2::ChangeAllSoundValue(float v) {
    setAllSoundValue(CleanVolume(v));
    engine::AudioListener::SetVolume(AllSoundValue());
}

void AudioManager2::SetMusicSwitch(bool on) {
    musicSwitch_ = on;
    if (AudioSource* music = audioSouceMusic.get()) music->SetMute(!on);
}

void AudioManager2::SetSoundSwitch(bool on) {
    soundSwitch_ = on;
    for (auto& c : audioSourcesSFX)
        if (c) c->SetMute(!on);
}

void AudioManager2::OnDestroy() {
    IAudioBase::Unregister(this);
}

// ---- music ----

void AudioManager2::PlayBGMusic(const std::string& trackName) {
    auto clip = GetAudioClipFormResource(ClipType::Background, trackName);
    if (!clip) {
        Log::Info("Not found BGMusic: " + trackName);
        return;
    }
    AudioSource* music = audioSouceMusic.get();
    if (!music) return;
    if (isFading()) {
        if (fadeTarget_ == clip) return;  // on its way already: let that fade finish
    } else if (music->clip() == clip && music->isPlaying()) {
        return;
    }
    // A newer request takes over a running fade from the level it reached, so two calls in
    // quick succession neither fight over the volume nor jump.
    float startLevel = MusicLevel();
    if (fadeRoutine_) StopCoroutine(fadeRoutine_);
    fadeTarget_ = clip;
    fadeRoutine_ = StartCoroutine(CrossFade(std::move(clip), startLevel));
}

float AudioManager2::MusicLevel() const {
    AudioSource* music = audioSouceMusic.get();
    float full = musicVolume() * music_volume_max;
    if (!music || full <= 0) return 1.0f;
    return std::clamp(music->volume() / full, 0.0f, 1.0f);
}

// The fades follow the remaining share of FADE_SECONDS, so the volume runs the whole way
// between silence and the music volume without a step at either end.
engine::Routine AudioManager2::CrossFade(std::shared_ptr<AudioClip> to, float startLevel) {
    Ref<AudioSource> channel = audioSouceMusic;
    float t = FADE_SECONDS * std::clamp(startLevel, 0.0f, 1.0f);
    if (channel && channel->clip()) {
        while (t > 0) {
            if (!channel) co_return;
            channel->SetVolume(musicVolume() * (t / FADE_SECONDS) * music_volume_max);
            t -= engine::Time::unscaledDeltaTime();
            co_await engine::NextFrame();
        }
    }
    if (!channel) co_return;
    channel->SetVolume(0);
    channel->SetClip(to);
    if (!to) {
        channel->Stop();
        fadeTarget_.reset();
        co_return;
    }
    t = 0;
    if (!channel->isPlaying()) channel->Play();
    while (t < FADE_SECONDS) {
        if (!channel) co_return;
        channel->SetVolume((t / FADE_SECONDS) * musicVolume() * music_volume_max);
        t += engine::Time::unscaledDeltaTime();
        co_await engine::NextFrame();
    }
    if (!channel) co_return;
    channel->SetVolume(musicVolume() * music_volume_max);
    channel->SetLoop(bgmISLOOP());
    fadeTarget_.reset();
}

void AudioManager2::StopBGM() {
    if (AudioSource* music = audioSouceMusic.get()) music->Stop();
}

void AudioManager2::PauseBGM() {
    if (AudioSource* music = audioSouceMusic.get()) music->Pause();
}

void AudioManager2::SetBGMLoop(bool isLoop) {
    setBgmISLOOP(isLoop);
    if (AudioSource* music = audioSouceMusic.get()) music->SetLoop(bgmISLOOP());
}

void AudioManager2::SetBGMLoop(bool isLoop, float loopStart, float loopEnd) {
    const bool wholeTrack = loopStart == 0 && loopEnd == 0;
    if (!wholeTrack && !(loopStart < loopEnd)) {
        Log::Error("Loop end time must be bigger than loop start time");
        return;
    }
    if (loopStart < 0 || loopEnd < 0) {
        Log::Error("Loop time must be bigger than 0");
        return;
    }
    AudioSource* music = audioSouceMusic.get();
    if (music && music->isPlaying() && music->clip()) {
        float length = music->clip()->length();
        if (length < loopStart || loopEnd > length)
            Log::Error("Loop time must be bigger than audio clip length");
    }
    if (loopRangeRoutine) StopCoroutine(loopRangeRoutine);
    loopRangeRoutine = StartCoroutine(LoopRange(isLoop, loopStart, loopEnd));
}

// Each pass waits the range's length in real seconds (the music plays in real time whatever
// the game's time scale), then jumps back to the start of the range, or stops and clears the
// track once the loop flag is off.
engine::Routine AudioManager2::LoopRange(bool isLoop, float loopStart, float loopEnd) {
    Ref<AudioSource> channel = audioSouceMusic;
    if (!channel || !channel->isPlaying()) co_return;
    if (loopStart == 0 && loopEnd == 0) {
        channel->SetLoop(bgmISLOOP());
        channel->Play();  // from the start
        co_return;
    }
    setBgmISLOOP(isLoop);
    // Looping on the channel too, so a range that runs past the clip's end wraps instead of
    // stopping the music.
    channel->SetLoop(bgmISLOOP());
    channel->SetTime(loopStart);
    for (;;) {
        co_await engine::WaitForSecondsRealtime(loopEnd - loopStart);
        if (!channel) co_return;
        if (!bgmISLOOP()) {
            channel->Stop();
            channel->SetClip(nullptr);
            co_return;
        }
        if (!channel->isPlaying()) co_return;  // stopped or paused by someone meanwhile
        channel->SetLoop(true);
        channel->SetTime(loopStart);
    }
}

std::shared_ptr<AudioClip> AudioManager2::GetBgmClip() const {
    AudioSource* music = audioSouceMusic.get();
    return music ? music->clip() : nullptr;
}

// ---- effects and voices ----

void AudioManager2::PlaySFX(const std::string& trackName, const std::string& _path) {
    auto clip = GetAudioClipFormResource(ClipType::SFX, trackName, _path);
    if (!clip) {
        Log::Info("Not found");
        return;
    }
    AudioSource* channel = GetAudioSourceSFX();
    if (!channel) return;
    channel->SetVolume(sfxVolume());
    channel->PlayOneShot(std::move(clip));
}

void AudioManager2::PlayVoiceClip(const std::string& trackName) {
    auto clip = GetAudioClipFormResource(ClipType::Voice, trackName);
    if (!clip) {
        Log::Info("Not found");
        return;
    }
    AudioSource* channel = GetAudioSourceVoice();
    if (!channel) return;
    channel->SetVolume(voiceVolume());
    channel->PlayOneShot(std::move(clip));
}

AudioSource* AudioManager2::GetAudioSourceSFX() {
    return TakeChannel(audioSourcesSFX, audioSourceSFXMax, sfxVolume());
}

AudioSource* AudioManager2::GetAudioSourceVoice() {
    return TakeChannel(audioSourcesVoices, audioSourceVoiceMax, voiceVolume());
}

AudioSource* AudioManager2::TakeChannel(std::vector<Ref<AudioSource>>& pool, int max,
                                        float volume) {
    std::erase_if(pool, [](const Ref<AudioSource>& c) { return !c; });
    for (auto& c : pool)
        if (!c->isPlaying()) return c.get();
    if (!pool.empty() && static_cast<int>(pool.size()) >= max) {
        // All busy: cut off the one that started first. It goes to the back of the list, so
        // the list stays in start order and the next steal again takes the oldest sound
        // rather than the one just started.
        Ref<AudioSource> oldest = pool.front();
        oldest->Stop();
        pool.erase(pool.begin());
        pool.push_back(oldest);
        return oldest.get();
    }
    auto* added = gameObject()->AddComponent<AudioSource>();
    added->SetVolume(volume);
    if (&pool == &audioSourcesSFX) added->SetMute(!soundSwitch_);
    pool.emplace_back(added);
    return added;
}

// ---- volumes ----

void AudioManager2::ChangeBGMusicVolume(float v) {
    setMusicVolume(v);
    if (AudioSource* music = audioSouceMusic.get())
        music->SetVolume(musicVolume() * music_volume_max);
}

void AudioManager2::ChangeSFXVolume(float v) {
    setSfxVolume(v);
    for (auto& c : audioSourcesSFX)
        if (c) c->SetVolume(sfxVolume());
}

void AudioManager2::ChangeVoiceVolume(float v) {
    setVoiceVolume(v);
    for (auto& c : audioSourcesVoices)
        if (c) c->SetVolume(voiceVolume());
}

void AudioManager2::ChangeMasterVolume(float v) {
    ChangeBGMusicVolume(v);
    ChangeSFXVolume(v);
    ChangeVoiceVolume(v);
}

void AudioManager2::MusicOn(bool on) {
    ChangeBGMusicVolume(on ? DEFAULT_MUSIC_VALUE : 0.0f);
}

void AudioManager2::EffectOn(bool on) {
    ChangeSFXVolume(on ? DEFAULT_VOLUME_VALUE : 0.0f);
}

void AudioManager2::Mute(bool mute) {
    if (mute) {
        // A second Mute(true) must not remember the zeros of the first.
        if (!IsMute()) beforeMute_ = Volumes{musicVolume(), sfxVolume(), voiceVolume()};
        ChangeBGMusicVolume(0);
        ChangeSFXVolume(0);
        ChangeVoiceVolume(0);
        return;
    }
    Volumes back = beforeMute_.value_or(
        IsMute() ? Volumes{DEFAULT_MUSIC_VALUE, DEFAULT_VOLUME_VALUE, DEFAULT_VOLUME_VALUE}
                 : Volumes{0, 0, 0});
    beforeMute_.reset();
    // A volume the player set again while muted is theirs: only the ones still at 0 come back.
    ChangeBGMusicVolume(musicVolume() > 0 ? musicVolume() : back.music);
    ChangeSFXVolume(sfxVolume() > 0 ? sfxVolume() : back.sfx);
    ChangeVoiceVolume(voiceVolume() > 0 ? voiceVolume() : back.voice);
}

bool AudioManager2::IsMute() {
    return musicVolume() == 0 && sfxVolume() == 0 && voiceVolume() == 0;
}

// ---- clips ----

std::string AudioManager2::GetPathClip(ClipType clipType) {
    switch (clipType) {
        case ClipType::Background:
            return SoundData::BgmPath;
        case ClipType::Voice:
            return SoundData::VoicePath;
        case ClipType::SFX:
            return SoundData::SfxPath;
    }
    return "";
}

std::shared_ptr<AudioClip> AudioManager2::GetAudioClipFormResource(ClipType clipType,
                                                                   const std::string& audioName,
                                                                   const std::string& _path) {
    if (audioName.empty()) return nullptr;
    const std::string name = (_path.empty() ? GetPathClip(clipType) : _path) + audioName;
    const bool cached = clipType != ClipType::Background;  // music tracks are big: not kept
    if (cached) {
        auto it = clipCache_.find(name);
        if (it != clipCache_.end() && it->second && it->second->loaded()) return it->second;
    }
    auto clip = AudioClip::LoadResource(name);
    if (clip && cached) clipCache_[name] = clip;
    return clip;
}

std::vector<std::shared_ptr<AudioClip>> AudioManager2::GetAllAudioClipFormResource(
    ClipType clipType, const std::string& audioName) {
    std::vector<std::shared_ptr<AudioClip>> out;
    std::string folder = GetPathClip(clipType) + audioName;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string dir = engine::Paths::Join(engine::Paths::AssetsPath(), folder);
    for (const std::string& file : engine::Files::List(dir)) {
        if (!engine::Files::IsFile(engine::Paths::Join(dir, file))) continue;
        const std::string name = folder.empty() ? StemOf(file) : folder + "/" + StemOf(file);
        if (auto clip = AudioClip::LoadResource(name)) out.push_back(std::move(clip));
    }
    return out;
}

}  // namespace brindle
