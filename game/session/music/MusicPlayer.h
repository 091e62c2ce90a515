#pragma once
// MusicPlayer: the song of a session. It finds the song's audio files, decodes them (both
// tracks at once, on worker threads), says when they are ready, and plays, pauses and seeks
// them together. The main track's position is the session clock.
//
// Files. Where a song's tracks are found is SongAudioFiles' rule ("MusicData/<name>.mp3", the
// downloaded copy before the shipped one).
//
// Events. onLoadMusicCompleted is raised once per LoadSongAudio, when every track the song
// needs holds audio. onLoadMusicError is raised once per LoadSongAudio when a track cannot be
// had: an unsafe name, a file in neither folder, or data that does not decode (damaged, cut
// short, not audio). After an error the song never becomes ready.
//
// Lifetime. The player belongs to the session scene; its clips are unloaded by Dispose() and
// when the player is destroyed with the scene, so a song's audio never outlives its session.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "game/catalogue/Song.h"
#include "game/catalogue/SongAudioFiles.h"

namespace brindle {

class MusicPlayer : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;   // main track: the song or its instrumental
    engine::Ref<engine::AudioSource> audioSource2;  // voice track, for songs that have one
    engine::Event<> onLoadMusicCompleted;
    engine::Event<> onLoadMusicError;
    SongRef song;             // the song being loaded or played (shared, not owned)
    bool isComplete = false;  // onLoadMusicCompleted was raised for the current song

    // How a local file becomes a clip; AudioClip::LoadAsync unless a test sets its own.
    using ClipLoader = std::function<void(std::string path, engine::AudioClip::LoadCallback done)>;
    ClipLoader clipLoader;

    void Awake() override;
    void OnDestroy() override;

    // Frees whatever the previous song left, then starts loading the main track and, for a
    // song with a voice track, the voice track; both decode at the same time.
    void LoadSongAudio(SongRef song);
    // Raises onLoadMusicCompleted when every needed track holds a clip (once).
    void CheckLoadSongComplete();
    // Loads one track "MusicData/<fileID>.mp3" into `source`, then calls onComplete.
    engine::Routine _LoadAudioClip(engine::Ref<engine::AudioSource> source, std::string fileID,
                                   std::function<void()> onComplete);

    void Play();                     // both tracks, from where they are (nothing without a song)
    void Pause();                    // both tracks hold their positions
    void ChangeTime(float seconds);  // both tracks to the same time of the track, seconds
    float GetTime();                 // the song clock: what is heard now, seconds of the track
    double GetTimeAsDouble();        // the same, unrounded
    bool isPlaying() const;          // the main track plays (not paused, not stopped)
    double outputLatency();          // what the song clock took off for the device, seconds
    float GetLength() const;         // the main track's length, seconds; 0 without one
    void SetVolume(bool isVocal, float volume);  // voice track when isVocal, else main; 0..1
    // Stops both tracks and unloads their audio at once. Loads in flight are dropped.
    void Dispose();

private:
    void EnsureSources();
    void ReportError(uint64_t load);
    void FreeClips();

    engine::AudioGroup group_;  // the tracks of the current song, started and sought together
    std::shared_ptr<engine::AudioClip> clips_[2];  // what the sources hold, for Dispose
    uint64_t load_ = 0;         // the current LoadSongAudio; earlier ones' results are dropped
    bool errorRaised_ = false;  // for the current load
};

}  // namespace brindle
