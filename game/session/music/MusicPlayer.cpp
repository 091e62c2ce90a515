#include "game/session/music/MusicPlayer.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"
#include "engine/net/HttpClient.h"

namespace brindle {
namespace {

bool HoldsClip(const engine::Ref<engine::AudioSource>& source) {
    const engine::AudioSource* s = source.get();
    return s && s->clip() && s->clip()->loaded();
}

// The outcome of one track's request, filled by the decode callback on the main thread.
struct TrackRequest {
    bool done = false;
    std::shared_ptr<engine::AudioClip> clip;
    std::string error;
};

// Starts the request for one track; the returned record is filled when it ends.
std::shared_ptr<TrackRequest> StartTrackRequest(const SongAudioFiles::TrackLocation& where,
                                                const MusicPlayer::ClipLoader& loader,
                                                const engine::Object* owner) {
    auto request = std::make_shared<TrackRequest>();
    auto finish = [request](std::shared_ptr<engine::AudioClip> clip, std::string error) {
        request->clip = std::move(clip);
        request->error = std::move(error);
        request->done = true;
    };
    if (!where.path.empty()) {
        if (loader)
            loader(where.path, finish);
        else
            engine::AudioClip::LoadAsync(where.path, finish);
        return request;
    }
    // Packed assets: fetch the bytes, then decode them off the main thread.
    std::string hint = where.address;
    engine::HttpClient::Get().GetBytes(
        where.address,
        [finish, hint](const engine::HttpRequest& r) {
            if (r.outcome() != engine::HttpOutcome::Ok) {
                finish(nullptr, "request failed: " + r.error());
                return;
            }
            auto bytes = r.bytes();
            engine::AudioClip::DecodeMemoryAsync({bytes.begin(), bytes.end()}, hint, finish);
        },
        owner);
    return request;
}

std::function<bool()> IsDone(std::shared_ptr<TrackRequest> request) {
    return [request] { return request->done; };
}

}  // namespace

void MusicPlayer::Awake() {
    EnsureSources();
}

void MusicPlayer::OnDestroy() {
    Dispose();
}

void MusicPlayer::EnsureSources() {
    if (audioSource && audioSource2) return;
    engine::Log::Info("Init audio source");
    if (!audioSource)
        audioSource = engine::GameObject::Create("audioSource", gameObject())
                          ->AddComponent<engine::AudioSource>();
    if (!audioSource2)
        audioSource2 = engine::GameObject::Create("audioSource2", gameObject())
                           ->AddComponent<engine::AudioSource>();
}

void MusicPlayer::FreeClips() {
    engine::Ref<engine::AudioSource> sources[2] = {audioSource, audioSource2};
    for (int i = 0; i < 2; ++i) {
        if (auto* src = sources[i].get()) {
            if (src->clip() && !clips_[i]) clips_[i] = src->clip();
            src->Stop();
            src->SetClip(nullptr);
        }
        // Unloading frees the audio now, even if something else still holds the pointer.
        if (clips_[i]) clips_[i]->Unload();
        clips_[i].reset();
    }
}

void MusicPlayer::LoadSongAudio(SongRef s) {
    EnsureSources();
    // The previous song's clips go first: a voice track left from it must not make this song
    // look ready, and its audio must not stay in memory.
    StopAllCoroutines();
    FreeClips();
    ++load_;
    errorRaised_ = false;
    isComplete = false;
    song = std::move(s);
    if (!song) return;

    group_.Clear();
    group_.Add(audioSource.get());
    if (song->hasVocal) group_.Add(audioSource2.get());

    const auto ids = SongAudioFiles::TrackFileIDs(*song);
    const uint64_t load = load_;
    auto done = [this, load] {
        if (load == load_) CheckLoadSongComplete();
    };
    StartCoroutine(_LoadAudioClip(audioSource, ids[0], done));
    if (load == load_ && song->hasVocal) StartCoroutine(_LoadAudioClip(audioSource2, ids[1], done));
}

void MusicPlayer::ReportError(uint64_t load) {
    if (load != load_ || errorRaised_) return;
    errorRaised_ = true;
    onLoadMusicError.Raise();
}

engine::Routine MusicPlayer::_LoadAudioClip(engine::Ref<engine::AudioSource> source,
                                            std::string fileID, std::function<void()> onComplete) {
    const uint64_t load = load_;
    if (!engine::IsSafeId(fileID)) {
        engine::Log::Error("Song audio name refused: " + engine::QuoteIdForLog(fileID));
        ReportError(load);
        co_return;
    }
    auto where = SongAudioFiles::ResolveTrack(fileID);
    if (!where) {
        engine::Log::Error("Song audio " + fileID + ".mp3 is in neither " +
                           engine::Paths::Join(engine::Paths::PersistentDataPath(), "MusicData") +
                           " nor " +
                           engine::Paths::Join(engine::Paths::StreamingAssetsPath(), "MusicData"));
        ReportError(load);
        co_return;
    }
    engine::Log::Info("load from directory :: path :: " + where->address);

    // Kept out of the routine's body: g++ 12 mishandles lambdas with captures that live in a
    // coroutine frame (their captures get destroyed twice).
    std::shared_ptr<TrackRequest> request = StartTrackRequest(*where, clipLoader, this);
    co_await engine::WaitUntil(IsDone(request));

    if (load != load_) co_return;  // a newer song or Dispose took over; the clip just goes
    if (!request->clip) {
        engine::Log::Error("Song audio " + where->address + " did not load: " + request->error);
        ReportError(load);
        co_return;
    }
    engine::AudioSource* src = source.get();
    if (!src) {
        request->clip->Unload();
        co_return;
    }
    src->SetClip(request->clip);
    clips_[source == audioSource ? 0 : 1] = request->clip;
    if (onComplete) onComplete();
}

void MusicPlayer::CheckLoadSongComplete() {
    const bool one = HoldsClip(audioSource);
    const bool two = HoldsClip(audioSource2);
    engine::Log::Info(std::string("Load song complete ") + (one ? " audio 1 " : " ") +
                      (two ? " audio 2" : ""));
    if (!song || isComplete) return;
    const bool ready = song->hasVocal ? one && two : one;
    if (!ready) return;
    isComplete = true;  // set first: a handler may start the next song
    onLoadMusicCompleted.Raise();
}

void MusicPlayer::Play() {
    if (!audioSource || !song) return;
    group_.Play();
}

void MusicPlayer::Pause() {
    if (!song) return;
    group_.Pause();
}

void MusicPlayer::ChangeTime(float seconds) {
    if (!song) return;
    group_.SetTime(seconds);
}

float MusicPlayer::GetTime() {
    engine::AudioSource* src = audioSource.get();
    return src ? src->clockTime() : 0.0f;
}

double MusicPlayer::GetTimeAsDouble() {
    engine::AudioSource* src = audioSource.get();
    return src ? src->clockTimeAsDouble() : 0.0;
}

bool MusicPlayer::isPlaying() const {
    const engine::AudioSource* src = audioSource.get();
    return song && src && src->isPlaying() && !src->isPaused();
}

double MusicPlayer::outputLatency() {
    engine::AudioSource* src = audioSource.get();
    return src ? src->outputLatency() : 0.0;
}

float MusicPlayer::GetLength() const {
    const engine::AudioSource* src = audioSource.get();
    return src && src->clip() ? src->clip()->length() : 0.0f;
}

void MusicPlayer::SetVolume(bool isVocal, float volume) {
    if (auto* src = (isVocal ? audioSource2 : audioSource).get()) src->SetVolume(volume);
}

void MusicPlayer::Dispose() {
    ++load_;  // loads still in flight finish without a source to go to
    StopAllCoroutines();
    FreeClips();
    group_.Clear();
}

}  // namespace brindle
