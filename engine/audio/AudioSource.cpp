/*
 * Runs one main OpenAL voice and a pool of one-shot voices, and derives the song clock from the
 * main voice's position. Play and PlayOneShot create voices on demand, attach a clip's buffer and
 * start them. Voice ids count only while generation_ matches the system's: SyncDevice drops stale
 * ones, and Live keeps the other methods away from them. A stopped main voice keeps its position
 * in startSamples_, while a playing or paused one is asked through OpenAL. Whatever makes the
 * position jump calls ClockChanged, so that the next clock read starts afresh.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAl.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr float kMaxPitch = 10.0f;

}  // namespace

// Built on first use, so a source constructed during static initialisation still finds it.
// AudioSystem walks it at the end of a frame and at shutdown.
std::vector<AudioSource*>& AudioSource::Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

AudioSource::AudioSource() {
    Registry().push_back(this);
}

AudioSource::~AudioSource() {
    DeleteVoices();
    std::erase(Registry(), this);
}

// Unlike SyncDevice this changes nothing. A source that has not yet made a voice is not live
// either: generation_ starts at 0, and installed systems count from 1.
bool AudioSource::Live() const {
    AudioSystem* sys = AudioSystem::Current();
    return sys && generation_ == sys->generation();
}

bool AudioSource::SyncDevice() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) return false;
    if (generation_ != sys->generation()) {
        // Ids from a device that is gone: start afresh on this one.
        main_.id = main_.buffer = 0;
        // The old ids are dropped, not deleted: on the new device the same number may already name
        // another source's voice.
        for (auto& o : oneShots_) o.id = o.buffer = 0;
        generation_ = sys->generation();
    }
    return true;
}

bool AudioSource::EnsureVoice(Voice& v) {
    if (!SyncDevice()) return false;
    if (v.id) return true;
    // Empties the error state, so that the check below judges alGenSources and not an earlier
    // call.
    detail::TakeAlError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (detail::TakeAlError() != AL_NO_ERROR || id == 0) {
        Log::Warningf("No OpenAL source left for audio source {}", name());
        return false;
    }
    v.id = id;
    // A 2D sound: at the listener, whatever the listener does.
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    // Only the main voice may loop: a looping one-shot would not reach Stopped by itself, and its
    // slot would stay taken.
    alSourcei(id, AL_LOOPING, &v == &main_ && loop_ ? AL_TRUE : AL_FALSE);
    // The setters skip a voice without an id, so volume, mute and pitch chosen earlier reach the
    // voice here.
    ApplyGain(v);
    ApplyPitch(v);
    return true;
}

// A voice that has a buffer but was not started yet is in OpenAL's initial state, which counts as
// Stopped here.
AudioSource::State AudioSource::VoiceState(const Voice& v) {
    if (!v.id) return State::Stopped;
    ALint st = AL_STOPPED;
    alGetSourcei(v.id, AL_SOURCE_STATE, &st);
    return st == AL_PLAYING ? State::Playing : st == AL_PAUSED ? State::Paused : State::Stopped;
}

AudioSource::State AudioSource::MainState() const {
    return Live() ? VoiceState(main_) : State::Stopped;
}

// The stop comes first because OpenAL refuses a new buffer on a playing or paused source. Any
// position the voice held is lost.
void AudioSource::Attach(Voice& v, const std::shared_ptr<AudioClip>& clip) {
    uint32_t buffer = clip ? clip->Buffer() : 0;
    alSourceStop(v.id);
    alSourcei(v.id, AL_BUFFER, ALint(buffer));
    v.buffer = buffer;
}

// The id is kept for reuse. buffer is cleared even without a live device, so the next PrepareMain
// sees a mismatch and attaches again.
void AudioSource::Detach(Voice& v) {
    if (v.id && Live()) {
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, 0);
    }
    v.buffer = 0;
}

bool AudioSource::PrepareMain() {
    if (!clip_ || !clip_->loaded() || !EnsureVoice(main_)) return false;
    uint32_t buffer = clip_->Buffer();
    if (!buffer) return false;
    // Attaching only on a change matters: Attach stops the voice, so doing it each time would turn
    // a resume into a start from the beginning.
    if (main_.buffer != buffer) Attach(main_, clip_);
    return true;
}

// With volume 0.5 and scale 0.8 the gain is 0.4. The main voice keeps scale 1, and mute leaves
// volume_ as it is.
void AudioSource::ApplyGain(Voice& v) const {
    if (v.id) alSourcef(v.id, AL_GAIN, mute_ ? 0.0f : volume_ * v.scale);
}

void AudioSource::ApplyPitch(Voice& v) const {
    if (v.id) alSourcef(v.id, AL_PITCH, pitch_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Must come before the old clip is let go: OpenAL will not delete a buffer that is still
    // attached to a source.
    if (main_.id) Detach(main_);
    clip_ = std::move(clip);
    startSamples_ = 0;
    ClockChanged();
    if (clip_) PrepareMain();  // upload now, so that Play costs nothing later
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warningf("Can not play a disabled audio source ({})", name());
        return;
    }
    if (!PrepareMain()) return;
    // Read after PrepareMain, which may have made a new voice or stopped the old one by attaching
    // another buffer.
    State state = MainState();
    if (state == State::Paused) {
        alSourcePlay(main_.id);
        for (auto& o : oneShots_)
            if (VoiceState(o) == State::Paused) alSourcePlay(o.id);
    } else {
        if (state == State::Playing) alSourceStop(main_.id);  // restart from the top
        // An offset set on a voice that is not playing takes effect at the next alSourcePlay, so
        // playback begins there directly.
        alSourcei(main_.id, AL_SAMPLE_OFFSET, ALint(state == State::Playing ? 0 : startSamples_));
        alSourcePlay(main_.id);
    }
    // The start position is used up: when the clip runs out, time() reads 0 and the next Play
    // begins at the top.
    startSamples_ = 0;
    ClockChanged();
}

void AudioSource::Pause() {
    if (!Live()) return;
    if (MainState() == State::Playing) {
        // Has to be read before alSourcePause, while the latency is still taken off. With the
        // mixer at 10.00 s and 0.05 s of latency the held value is about 9.95, not 10.00.
        double held = clockTimeAsDouble();  // the song clock stands still where it was
        alSourcePause(main_.id);
        clockValue_ = held;
        clockFrozen_ = true;
    }
    for (auto& o : oneShots_)
        if (VoiceState(o) == State::Playing) alSourcePause(o.id);
}

void AudioSource::UnPause() {
    if (!Live()) return;
    if (MainState() == State::Paused) {
        alSourcePlay(main_.id);
        ClockChanged();
    }
    for (auto& o : oneShots_)
        if (VoiceState(o) == State::Paused) alSourcePlay(o.id);
}

void AudioSource::Stop() {
    if (Live()) {
        if (main_.id) alSourceStop(main_.id);
        // One-shots give up their buffers and clips but keep their voices as free slots. The main
        // voice keeps its buffer, ready for the next Play.
        for (auto& o : oneShots_) {
            Detach(o);
            o.clip.reset();
        }
    }
    startSamples_ = 0;
    ClockChanged();
}

bool AudioSource::isPlaying() const {
    if (!Live()) return false;
    if (VoiceState(main_) == State::Playing) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [](const Voice& o) { return VoiceState(o) == State::Playing; });
}

bool AudioSource::isPaused() const {
    return MainState() == State::Paused;
}

int AudioSource::oneShotsPlaying() const {
    if (!Live()) return 0;
    return int(std::count_if(oneShots_.begin(), oneShots_.end(),
                             [](const Voice& o) { return VoiceState(o) == State::Playing; }));
}

int64_t AudioSource::timeSamples() const {
    State state = MainState();
    if (state == State::Stopped) return startSamples_;
    ALint64SOFT v[2] = {0, 0};  // 32.32 fixed-point sample offset, latency in nanoseconds
    alGetSourcei64vSOFT(main_.id, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
    return v[0] >> 32;
}

double AudioSource::timeAsDouble() const {
    if (!clip_ || clip_->frequency() <= 0) return 0;
    State state = MainState();
    if (state == State::Stopped) return double(startSamples_) / clip_->frequency();
    ALint64SOFT v[2] = {0, 0};
    alGetSourcei64vSOFT(main_.id, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
    // 4294967296 is 2^32, so the fractional sample survives: 66150.5 frames at 44100 Hz give about
    // 1.50001 s, where timeSamples() returns 66150.
    return double(v[0]) / 4294967296.0 / clip_->frequency();
}

float AudioSource::time() const {
    return float(timeAsDouble());
}

// The last valid offset is one below the length: in a clip of 1000 frames, 5000 becomes 999 and -3
// becomes 0. Without a loaded clip there is no range, and the result is 0.
int64_t AudioSource::ClampSamples(int64_t samples) const {
    if (!clip_ || !clip_->loaded()) return 0;
    return std::clamp<int64_t>(samples, 0, clip_->samples() - 1);
}

void AudioSource::SeekPlaying(int64_t samples) {
    alSourcei(main_.id, AL_SAMPLE_OFFSET, ALint(samples));
}

void AudioSource::SetTimeSamples(int64_t samples) {
    samples = ClampSamples(samples);
    if (MainState() == State::Stopped)
        startSamples_ = samples;
    else
        SeekPlaying(samples);
    ClockChanged();
}

void AudioSource::SetTime(float seconds) {
    // NaN and infinity go to the start, since llround has no defined result for them.
    if (!clip_ || !std::isfinite(seconds)) {
        SetTimeSamples(0);
        return;
    }
    SetTimeSamples(std::llround(double(seconds) * clip_->frequency()));
}

double AudioSource::clockTimeAsDouble() {
    AudioSystem* sys = AudioSystem::Current();
    uint64_t epoch = sys ? sys->clockEpoch() : 0;
    if (epoch != clockEpoch_) {
        // The device paused or resumed under us: what we interpolated from is stale.
        clockEpoch_ = epoch;
        clock_.Reset();
        clockFrame_ = ~0ull;
    }
    uint64_t frame = Time::frameCount();
    if (frame == clockFrame_) return clockValue_;
    // Playing implies Live(), and so a non-null sys. That is why the branches below that test
    // Playing first can use sys unchecked.
    State state = MainState();
    double value;
    // A suspended device leaves the offset standing while steady time runs on, so nothing is
    // extrapolated from the time now.
    if (state == State::Playing && sys->paused()) {
        value = clock_.started() ? clock_.value() : timeAsDouble();
    } else if (state == State::Playing && sys->mixesOnItsOwn()) {
        const double now = AudioSystem::SteadySeconds();
        ALdouble v[2] = {0, 0};
        if (double heard = 0; sys->HeardDeviceSeconds(now, heard)) {
            // The offset and the device time it stood at, read together: on the device's line.
            alGetSourcedvSOFT(main_.id, AL_SEC_OFFSET_CLOCK_SOFT, v);
            value = clock_.Follow(v[0], v[1], heard, pitch_);
            latency_ = sys->deviceLatency();
        } else {
            alGetSourcedvSOFT(main_.id, AL_SEC_OFFSET_LATENCY_SOFT, v);  // offset, latency
            value = clock_.Update(v[0], v[1], now, pitch_, sys->updateSeconds());
            latency_ = v[1];
        }
        clockFrozen_ = false;
    } else if (state == State::Playing) {
        value = timeAsDouble();  // the loopback mixes between frames: exact, no latency
        clockFrozen_ = false;
    } else if (state == State::Paused && clockFrozen_) {
        value = clockValue_;
    } else {
        // Reached when stopped, and also when paused and then sought: ClockChanged has cleared
        // clockFrozen_, so the new position shows instead of the held one.
        value = timeAsDouble();
    }
    clockFrame_ = frame;
    clockValue_ = value;
    return value;
}

float AudioSource::clockTime() {
    return float(clockTimeAsDouble());
}

double AudioSource::outputLatency() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys || !sys->mixesOnItsOwn()) return 0;
    clockTimeAsDouble();  // this frame's reading, if it has not been taken
    return latency_ >= 0 ? latency_ : sys->outputLatency();
}

void AudioSource::ClockChanged() {
    clock_.Reset();
    // A frame number that is not reached in practice, so the next read cannot match the cache,
    // even within the same frame.
    clockFrame_ = ~0ull;
    clockFrozen_ = false;
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (!Live()) return;
    ApplyGain(main_);
    for (auto& o : oneShots_) ApplyGain(o);
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    if (!Live()) return;
    ApplyGain(main_);
    for (auto& o : oneShots_) ApplyGain(o);
}

void AudioSource::SetPitch(float p) {
    p = std::isfinite(p) ? std::clamp(p, 0.0f, kMaxPitch) : 1.0f;
    if (p == pitch_) return;
    pitch_ = p;
    // Readings taken at the old speed do not fit the new one. This also lets go of a value held by
    // Pause.
    ClockChanged();
    if (!Live()) return;
    ApplyPitch(main_);
    for (auto& o : oneShots_) ApplyPitch(o);
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    if (Live() && main_.id) alSourcei(main_.id, AL_LOOPING, on ? AL_TRUE : AL_FALSE);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !clip->loaded()) return;
    if (!isActiveAndEnabled()) {
        Log::Warningf("Can not play a disabled audio source ({})", name());
        return;
    }
    // SyncDevice has to precede the search below, which asks OpenAL about the stored ids.
    if (!SyncDevice() || !clip->Buffer()) return;
    Voice* slot = nullptr;
    for (auto& o : oneShots_) {
        // A paused one-shot is not Stopped, so its slot is not taken here. It can still be cut off
        // as the oldest once the pool is full.
        if (o.id && VoiceState(o) == State::Stopped) {
            slot = &o;
            break;
        }
    }
    if (!slot && oneShots_.size() < size_t(kMaxOneShots)) {
        oneShots_.emplace_back();
        // On failure the new entry is removed again, so a voice without an id does not use up one
        // of the slots.
        if (!EnsureVoice(oneShots_.back())) {
            oneShots_.pop_back();
            return;
        }
        slot = &oneShots_.back();
    }
    // With eight voices numbered 3 to 10, number 3 is picked; Attach stops it, and it becomes
    // number 11.
    if (!slot) {
        // All busy: cut off the one that started first.
        slot = &*std::min_element(
            oneShots_.begin(), oneShots_.end(),
            [](const Voice& a, const Voice& b) { return a.startOrder < b.startOrder; });
    }
    if (!EnsureVoice(*slot)) return;
    Attach(*slot, clip);
    slot->clip = std::move(clip);
    // There is no upper limit, so a scale of 2 doubles the gain. Negative values become silence,
    // non-finite ones 1.
    slot->scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    slot->startOrder = ++oneShotOrder_;
    ApplyGain(*slot);
    ApplyPitch(*slot);
    alSourcePlay(slot->id);
}

// AudioSystem::EndFrame calls this on registered sources. Without it a finished one-shot would
// hold its clip until the slot is reused or the source stops.
void AudioSource::ReleaseFinishedOneShots() {
    if (!Live()) return;
    for (auto& o : oneShots_) {
        if (o.clip && VoiceState(o) == State::Stopped) {
            Detach(o);  // the buffer must not stay attached once we let go of the clip
            o.clip.reset();
        }
    }
}

// The pointer is only compared, not dereferenced. Each Detach runs before the reset beside it,
// while the clip still exists.
void AudioSource::ForgetClip(AudioClip* clip) {
    if (clip_.get() == clip) {
        Detach(main_);
        clip_.reset();
        startSamples_ = 0;
        ClockChanged();
    }
    for (auto& o : oneShots_) {
        if (o.clip.get() == clip) {
            Detach(o);
            o.clip.reset();
        }
    }
}

// Without a live device the ids are merely zeroed, as they went with their context. A repeated
// call, such as the destructor's after OnDestroy, finds nothing left to delete.
void AudioSource::DeleteVoices() {
    bool live = Live();
    auto drop = [live](Voice& v) {
        if (v.id && live) {
            ALuint id = v.id;
            alDeleteSources(1, &id);
        }
        v.id = v.buffer = 0;
    };
    drop(main_);
    for (auto& o : oneShots_) {
        drop(o);
        o.clip.reset();
    }
    oneShots_.clear();
}

// Called from AudioSystem::Shutdown while the context is still open, so the voices are really
// deleted. clip_, settings and startSamples_ stay, and a later Play can make a voice on the next
// device.
void AudioSource::ForgetVoices() {
    DeleteVoices();
    ClockChanged();
}

void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    DeleteVoices();
}

}  // namespace engine
