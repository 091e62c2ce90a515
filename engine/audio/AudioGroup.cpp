/*
 * Plays, pauses, stops and seeks several sources as one. Each operation takes the live members,
 * collects the OpenAL ids of their main voices and changes them with one vector call inside a
 * deferred update, so they move together. Per-source work such as one-shots and clocks is done
 * member by member around that. Members are weakly tracked: one that no longer resolves is
 * skipped.
 */
#include "engine/audio/AudioGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/OpenAl.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Everything between the two calls reaches the mixer at once.
struct DeferredUpdate {
    // The changes are released when the object leaves its scope, so the braces around each use
    // decide what lands together.
    DeferredUpdate() { alDeferUpdatesSOFT(); }
    ~DeferredUpdate() { alProcessUpdatesSOFT(); }
};

void PlayAll(const std::vector<ALuint>& ids) {
    if (!ids.empty()) alSourcePlayv(ALsizei(ids.size()), ids.data());
}
void PauseAll(const std::vector<ALuint>& ids) {
    if (!ids.empty()) alSourcePausev(ALsizei(ids.size()), ids.data());
}

}  // namespace

AudioGroup::AudioGroup(std::initializer_list<AudioSource*> sources) {
    for (AudioSource* s : sources) Add(s);
}

// Null and sources already in the group are ignored, so no voice id is listed twice in a vector
// call.
void AudioGroup::Add(AudioSource* source) {
    if (!source) return;
    for (auto& m : members_)
        if (m.get() == source) return;
    members_.emplace_back(source);
}

void AudioGroup::Remove(AudioSource* source) {
    std::erase_if(members_, [source](const Ref<AudioSource>& m) { return m.get() == source; });
}

// Returns the members in the order they were added. References that no longer resolve are left out
// but not erased.
std::vector<AudioSource*> AudioGroup::members() const {
    std::vector<AudioSource*> live;
    for (auto& m : members_)
        if (AudioSource* s = m.get()) live.push_back(s);
    return live;
}

void AudioGroup::Play() {
    using State = AudioSource::State;
    struct Entry {
        AudioSource* source;
        State state;
    };
    std::vector<Entry> entries;
    std::vector<ALuint> playing, all;
    for (AudioSource* s : members()) {
        if (!s->isActiveAndEnabled()) {
            Log::Warningf("Can not play a disabled audio source ({})", s->name());
            continue;
        }
        if (!s->PrepareMain()) continue;
        // Recorded before the hold below: later steps must still tell a member that was playing,
        // which restarts, from one that was paused, which resumes.
        State st = s->MainState();
        entries.push_back({s, st});
        all.push_back(s->main_.id);
        if (st == State::Playing) playing.push_back(s->main_.id);
    }
    if (entries.empty()) return;
    {
        DeferredUpdate update;
        // Playing members restart from the top, stopped ones from their start position,
        // paused ones resume: hold the playing ones first so nothing moves while we set up.
        PauseAll(playing);
        for (auto& e : entries) {
            // A paused voice keeps its offset, which is what makes it resume where it was.
            if (e.state == State::Paused) continue;
            ALint start = e.state == State::Playing ? 0 : ALint(e.source->startSamples_);
            alSourcei(e.source->main_.id, AL_SAMPLE_OFFSET, start);
        }
        PlayAll(all);
    }
    // One-shots resume only for members whose main voice was paused. The start position is cleared
    // because it serves a single start; a later Play from stopped begins at 0 unless it is set
    // again.
    for (auto& e : entries) {
        if (e.state == State::Paused)
            for (auto& o : e.source->oneShots_)
                if (AudioSource::VoiceState(o) == State::Paused) alSourcePlay(o.id);
        e.source->startSamples_ = 0;
        e.source->ClockChanged();
    }
}

void AudioGroup::Pause() {
    std::vector<AudioSource*> live = members();
    std::vector<ALuint> playing;
    // Clock readings taken before the voices are held, in the same order as the ids in playing.
    std::vector<double> held;
    for (AudioSource* s : live) {
        if (s->MainState() == AudioSource::State::Playing) {
            playing.push_back(s->main_.id);
            held.push_back(s->clockTimeAsDouble());
        }
    }
    {
        DeferredUpdate update;
        PauseAll(playing);
    }
    // Both lists follow the member order, so one index is enough. With A playing, B stopped and C
    // playing, A takes held[0], B matches nothing and C takes held[1].
    size_t i = 0;
    for (AudioSource* s : live) {
        if (i < playing.size() && s->main_.id == playing[i]) {
            s->clockValue_ = held[i++];
            s->clockFrozen_ = true;
        }
        s->Pause();  // the one-shots; the main voice is already paused
    }
}

// Resumes only main voices that are paused; stopped ones stay stopped. The clocks are told after
// the scope closes, once the voices have been released to run.
void AudioGroup::UnPause() {
    std::vector<AudioSource*> paused;
    std::vector<ALuint> ids;
    for (AudioSource* s : members()) {
        if (s->MainState() == AudioSource::State::Paused) {
            paused.push_back(s);
            ids.push_back(s->main_.id);
        }
    }
    {
        DeferredUpdate update;
        PlayAll(ids);
    }
    for (AudioSource* s : paused) s->ClockChanged();
    for (AudioSource* s : members()) s->UnPause();  // the one-shots
}

// Main voices end together in one call first; Stop then runs on each member, including those that
// had no live voice.
void AudioGroup::Stop() {
    std::vector<AudioSource*> live = members();
    std::vector<ALuint> ids;
    for (AudioSource* s : live)
        if (s->Live() && s->main_.id) ids.push_back(s->main_.id);
    if (!ids.empty()) {
        DeferredUpdate update;
        alSourceStopv(ALsizei(ids.size()), ids.data());
    }
    for (AudioSource* s : live) s->Stop();
}

void AudioGroup::SetTime(double seconds) {
    // NaN or infinity has no meaningful rounded sample position, so it seeks to the start.
    if (!std::isfinite(seconds)) seconds = 0;
    std::vector<AudioSource*> live = members();
    std::vector<ALuint> playing;
    for (AudioSource* s : live)
        if (s->MainState() == AudioSource::State::Playing) playing.push_back(s->main_.id);
    {
        DeferredUpdate update;
        PauseAll(playing);  // nothing moves while the offsets change
        for (AudioSource* s : live) {
            // The target is worked out per clip, since rates may differ: 2 seconds is sample 88200
            // at 44100 Hz but 96000 at 48000 Hz. Without a clip it is 0.
            int64_t target =
                s->clip_ ? s->ClampSamples(std::llround(seconds * s->clip_->frequency())) : 0;
            // A stopped member only remembers the position; the group's Play applies it as the
            // voice's offset.
            if (s->MainState() == AudioSource::State::Stopped)
                s->startSamples_ = target;
            else
                s->SeekPlaying(target);
            s->ClockChanged();
        }
        // Restarts just the voices that were playing on entry, so paused members stay paused at
        // their new position.
        PlayAll(playing);
    }
}

// One playing member is enough; an empty group reports false.
bool AudioGroup::isPlaying() const {
    for (AudioSource* s : members())
        if (s->isPlaying()) return true;
    return false;
}

}  // namespace engine
