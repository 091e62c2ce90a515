#pragma once
// AudioSource: a component that plays one clip (the main voice) plus overlapping one-shots.
//
//   auto* src = go->AddComponent<AudioSource>();
//   src->SetClip(clip);
//   src->SetTime(12.5f);      // seconds; kept until Play when stopped
//   src->Play();              // resumes when paused, restarts when playing
//   float heard = src->clockTime();  // what the listener hears now (see below)
//
// Positions. time()/timeSamples() are the mixer's position in the clip: on a real output it
// moves once per mixer update (~23 ms steps); on the loopback device it is exact.
// clockTime() is the song clock, for everything that must line up with what the player hears:
// the mixer position minus the output latency the device reports, smoothed between the
// mixer's updates against the steady clock (see SongClock: the offset placed on the device
// clock's line where the device has a clock, else a line fitted to this source's own
// readings), never running backwards while
// playing, and the same for every read within one frame (Time::frameCount) unless this source
// is played, paused, stopped or sought in between. Paused, it holds the value it had when
// paused; stopped, it reads time(). On the loopback device it equals time(). Play, a seek, a
// loop wrap and a pitch change are its only jumps.
//
// Sources playing together (an instrumental and a voice track) must be driven through one
// AudioGroup so they start, pause and seek in the same mixer update.
//
// Without an AudioSystem (or with AudioMode::None) a source keeps its settings and its start
// position but never plays. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SongClock.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Stops the main voice and puts `clip` on it (position back to 0). The same clip: no-op.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Stopped: starts from the position set with SetTime (else 0). Paused: resumes, one-shots
    // too. Playing: restarts from 0. No clip, or disabled (logged): nothing.
    void Play();
    void Pause();            // main voice and one-shots hold their positions
    void UnPause();          // resumes what Pause held; nothing else
    void Stop();             // everything stops; the position goes back to 0
    bool isPlaying() const;  // the main voice or any one-shot is playing (not paused)
    bool isPaused() const;   // the main voice is paused

    float time() const;           // seconds into the clip
    double timeAsDouble() const;  // seconds into the clip
    void SetTime(float seconds);  // clamped to the clip; 0 without a clip
    int64_t timeSamples() const;  // sample frames into the clip
    void SetTimeSamples(int64_t samples);

    float clockTime();  // the song clock, seconds (see above)
    double clockTimeAsDouble();
    // The output latency the song clock took off this frame, seconds: clockTime() plus this is
    // where the mixer stands (smoothed). 0 on the loopback device; before the source has
    // played on a real output, the device's own figure.
    double outputLatency();

    float volume() const { return volume_; }
    void SetVolume(float v);  // 0..1, clamped; one-shots follow (volume × their scale)
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // playback speed, 0..10 (2: twice as fast, an octave up)
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    bool mute() const { return mute_; }
    void SetMute(bool on);  // silent, still playing; volume kept
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }  // plays each time it is enabled

    // Plays `clip` once over whatever plays, at volume × volumeScale. Up to kMaxOneShots
    // overlap; one more cuts off the oldest.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    int oneShotsPlaying() const;
    static constexpr int kMaxOneShots = 8;

    // Lifecycle.
    void OnEnable() override;
    void OnDisable() override;  // stops
    void OnDestroy() override;

private:
    friend class AudioGroup;
    friend class AudioSystem;
    friend class AudioClip;

    struct Voice {
        uint32_t id = 0;                  // OpenAL source
        std::shared_ptr<AudioClip> clip;  // one-shots: held while they play
        uint32_t buffer = 0;              // attached OpenAL buffer
        float scale = 1;
        uint64_t startOrder = 0;
    };
    enum class State { Stopped, Playing, Paused };

    static std::vector<AudioSource*>& Registry();  // every live source
    bool Live() const;                             // a device exists and our voice ids belong to it
    bool SyncDevice();           // forgets ids of a gone device; false without a device
    bool EnsureVoice(Voice& v);  // false without a device
    bool PrepareMain();          // voice made and the clip attached
    State MainState() const;
    static State VoiceState(const Voice& v);
    void Attach(Voice& v, const std::shared_ptr<AudioClip>& clip);
    void Detach(Voice& v);
    void ApplyGain(Voice& v) const;
    void ApplyPitch(Voice& v) const;
    int64_t ClampSamples(int64_t samples) const;
    void SeekPlaying(int64_t samples);  // main voice playing or paused
    void ClockChanged();
    void ForgetClip(AudioClip* clip);  // the clip was unloaded
    void ForgetVoices();               // the device went away
    void ReleaseFinishedOneShots();
    void DeleteVoices();

    std::shared_ptr<AudioClip> clip_;
    Voice main_;
    std::vector<Voice> oneShots_;
    uint64_t generation_ = 0;   // AudioSystem generation the voice ids belong to
    int64_t startSamples_ = 0;  // where a stopped main voice starts
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false, playOnAwake_ = false;
    uint64_t oneShotOrder_ = 0;

    SongClock clock_;
    uint64_t clockFrame_ = ~0ull;  // frame of the cached clock value
    double clockValue_ = 0;
    double latency_ = -1;       // the latest reading's output latency; < 0: none yet
    bool clockFrozen_ = false;  // paused: holds clockValue_
    uint64_t clockEpoch_ = 0;
};

}  // namespace engine
