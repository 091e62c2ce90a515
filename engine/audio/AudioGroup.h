#pragma once
// AudioGroup: sources that start, pause, resume, stop and seek together, in one mixer update,
// so tracks split from one song (instrumental and voices) stay sample-locked: they run off
// the same mixer clock and are never nudged apart, since every change reaches all of them at
// once. A source's own Play/Pause/SetTime would let a mixer update fall between two calls and
// put the tracks 1024 samples apart.
//
//   AudioGroup song({instrumental, voices});
//   song.SetTime(30);  song.Play();  ...  song.Pause();  song.Play();  // resumes both
//
// Holds weak references: a destroyed member simply drops out. One-shots of the members are
// paused, resumed and stopped with them, but not locked. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

namespace engine {

class AudioGroup {
public:
    AudioGroup() = default;
    AudioGroup(std::initializer_list<AudioSource*> sources);

    void Add(AudioSource* source);  // ignored when empty or already a member
    void Remove(AudioSource* source);
    void Clear() { members_.clear(); }
    std::vector<AudioSource*> members() const;  // the live ones, in order added

    // Each as AudioSource's, applied to every member in one update.
    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void SetTime(double seconds);  // the same track time on every member (each clamped)
    bool isPlaying() const;        // any member

private:
    std::vector<Ref<AudioSource>> members_;
};

}  // namespace engine
