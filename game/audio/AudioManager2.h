#pragma once
// AudioManager2: the game's non-song audio. One music channel (the audio source on the
// manager's own object) with cross-fades and optional loop ranges, a pool of effect channels
// and a pool of voice channels, all playing clips named under "Audio/". The three volumes and
// the music loop flag live in the key-value store and are applied when the manager wakes.
//
//   AudioManager2::Place();                          // first scene: the kept manager object
//   AudioManager2::Instance()->PlayBGMusic("menu");  // home screen
//   AudioManager2::Instance()->PlaySFX("confirmMenu");
//
// The manager survives scene loads; a copy that a later scene brings removes its manager part.
// It registers itself as the game's IAudioBase, so widgets reach it without knowing its type.
//
// Volumes are 0–1; times are seconds. Music fades use real seconds (a sped-up or paused game
// does not stretch them). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Coroutine.h"
#include "game/audio/IAudioBase.h"
#include "game/util/SingletonBehaviour.h"

namespace brindle {

enum class ClipType { Background = 0, Voice = 1, SFX = 2 };

// Folders of the clips and keys of the stored values (floats, in the key-value store).
struct SoundData {
    static constexpr const char* BgmPath = "Audio/";
    static constexpr const char* SfxPath = "Audio/";
    static constexpr const char* VoicePath = "Audio/";
    static constexpr const char* MUSIC_VOLUME_KEY = "MUSIC_VOLUME_KEY";
    static constexpr const char* SFX_VOLUME_KEY = "SFX_VOLUME_KEY";
    static constexpr const char* VOICES_VOLUME_KEY = "VOICES_VOLUME_KEY";
    static constexpr const char* BGM_ISLOOP_KEY = "BGM_ISLOOP_KEY";
    static constexpr const char* ALL_SOUND_KEY = "ALL_SOUND_KEY";
    // The song list's music and sound switches (int flags, on when absent): the manager
    // silences its music channel and its effect channels while they are off.
    static constexpr const char* MUSIC_SWITCH_KEY = "music";
    static constexpr const char* SOUND_SWITCH_KEY = "sound";
};

class AudioManager2 : public SingletonBehaviour<AudioManager2>, public IAudioBase {
public:
    static constexpr float DEFAULT_VOLUME_VALUE = 0.5f;  // effects and voices
    static constexpr float DEFAULT_MUSIC_VALUE = 0.3f;
    static constexpr float FADE_SECONDS = 0.3f;  // each half of a music cross-fade, real time
    static constexpr const char* OBJECT_NAME = "AudioManager";

    // The manager as a scene places it: an object carrying the music channel, kept across
    // scene loads. Returns the existing manager when there is one.
    static AudioManager2* Place();
    // The registered manager, or null; never makes one.
    static AudioManager2* Existing();

    // ---- channels (the object may come with effect and voice channels already) ----
    engine::Ref<engine::AudioSource> audioSouceMusic;
    std::vector<engine::Ref<engine::AudioSource>> audioSourcesSFX;
    std::vector<engine::Ref<engine::AudioSource>> audioSourcesVoices;
    float music_volume_max = 1.0f;  // factor on the music channel's volume
    int audioSourceSFXMax = 6;      // effect channels are added up to this many
    int audioSourceVoiceMax = 6;
    engine::Coroutine loopRangeRoutine;

    // ---- stored values: every read asks the store, every write stores at once ----
    float musicVolume() const;
    void setMusicVolume(float v);
    float sfxVolume() const;
    void setSfxVolume(float v);
    float voiceVolume() const;
    void setVoiceVolume(float v);
    bool bgmISLOOP() const;  // stored as 1 or 0; anything but exactly 1 reads false
    void setBgmISLOOP(bool on);
    float AllSoundValue() const;
    void setAllSoundValue(float v);

    // ---- music ----
    // Cross-fades to the named track unless it is playing (or being faded to) already.
    void PlayBGMusic(const std::string& trackName) override;
    void StopBGM() override;
    void PauseBGM() override;
    void SetBGMLoop(bool isLoop) override;
    // Plays the current track between loopStart and loopEnd (seconds), repeating while the
    // loop flag is on. (0, 0) plays the whole track from its start again.
    void SetBGMLoop(bool isLoop, float loopStart, float loopEnd);
    std::shared_ptr<engine::AudioClip> GetBgmClip() const;
    // A music cross-fade is running.
    bool isFading() const { return static_cast<bool>(fadeRoutine_); }

    // ---- effects and voices ----
    void PlaySFX(const std::string& trackName, const std::string& _path = "") override;
    void PlayVoiceClip(const std::string& trackName) override;
    // A channel that is not playing; when all are busy and the pool is full, the channel that
    // started longest ago is stopped and handed out (it then counts as the newest).
    engine::AudioSource* GetAudioSourceSFX() override;
    engine::AudioSource* GetAudioSourceVoice() override;
    void SetAudioSourceSFXMax(int count) override { audioSourceSFXMax = count; }
    void SetAudioSourceVoiceMax(int count) override { audioSourceVoiceMax = count; }

    // ---- volumes (each stores the value and applies it at once) ----
    void ChangeBGMusicVolume(float v) override;
    void ChangeSFXVolume(float v) override;
    void ChangeVoiceVolume(float v) override;
    void ChangeMasterVolume(float v) override;  // all three
    void MusicOn(bool on) override;             // music at DEFAULT_MUSIC_VALUE, or 0
    void EffectOn(bool on) override;            // effects at DEFAULT_VOLUME_VALUE, or 0
    // Mute(true) stores 0 for all three and remembers what they were; Mute(false) gives every
    // volume that is still 0 its value from before the mute back (the defaults when the mute
    // came from an earlier run and nothing is remembered).
    void Mute(bool mute) override;
    bool IsMute() override;  // all three stored volumes are 0

    // ---- the player's settings (ours) ----
    // The overall volume over everything that sounds, the songs included: stored as
    // AllSoundValue and applied as the listener's volume.
    void ChangeAllSoundValue(float v);
    // The music and sound switches as the song list stores them ("music", "sound"): off mutes
    // the music channel or the effect channels, keeping their volumes. Not stored here.
    void SetMusicSwitch(bool on);
    void SetSoundSwitch(bool on);
    bool musicSwitch() const { return musicSwitch_; }
    bool soundSwitch() const { return soundSwitch_; }

    // ---- clips ----
    // folder + audioName, the folder being `_path` when not empty; null when missing.
    std::shared_ptr<engine::AudioClip> GetAudioClipFormResource(ClipType clipType,
                                                                const std::string& audioName,
                                                                const std::string& _path = "");
    // Every clip in the folder GetPathClip(clipType) + audioName, by file name.
    std::vector<std::shared_ptr<engine::AudioClip>> GetAllAudioClipFormResource(
        ClipType clipType, const std::string& audioName);
    static std::string GetPathClip(ClipType clipType);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine CrossFade(std::shared_ptr<engine::AudioClip> to, float startLevel);
    engine::Routine LoopRange(bool isLoop, float loopStart, float loopEnd);
    engine::AudioSource* TakeChannel(std::vector<engine::Ref<engine::AudioSource>>& pool, int max,
                                     float volume);
    float MusicLevel() const;  // the music channel's volume as a share of its full volume

    engine::Coroutine fadeRoutine_;
    std::shared_ptr<engine::AudioClip> fadeTarget_;
    // Effect and voice clips stay decoded once used: a click must not read a file.
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clipCache_;
    struct Volumes {
        float music, sfx, voice;
    };
    std::optional<Volumes> beforeMute_;
    bool musicSwitch_ = true, soundSwitch_ = true;
};

}  // namespace brindle
