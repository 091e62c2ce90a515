#include "engine/audio/AudioClip.h"

#include <atomic>
#include <exception>
#include <map>
#include <new>

#include "engine/audio/AudioDecoders.h"
#include "engine/audio/AudioLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenAl.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

std::atomic<int64_t> g_loadedBytes{0};

// "MusicData/song_Inst.mp3" -> "song_Inst": a clip is named after its file.
std::string NameFromHint(std::string_view hint) {
    size_t slash = hint.find_last_of("/\\");
    if (slash != std::string_view::npos) hint.remove_prefix(slash + 1);
    size_t dot = hint.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) hint = hint.substr(0, dot);
    return std::string(hint);
}

AudioDecodeResult Fail(std::string_view what, std::string reason) {
    AudioDecodeResult r;
    r.error = fmt::format("{}: {}", what, reason);
    Log::Errorf("Cannot load audio {}", r.error);
    return r;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(int64_t(pcm.size()) / channels),
      pcm_(std::move(pcm)) {
    g_loadedBytes += int64_t(pcm_.size() * sizeof(int16_t));
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
    g_loadedBytes -= int64_t(pcm_.size() * sizeof(int16_t));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> pcm) {
    if (channels < 1 || channels > 2 || frequency < 8000 || frequency > 192000 || pcm.empty() ||
        pcm.size() % size_t(channels) != 0)
        return nullptr;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), channels, frequency, std::move(pcm)));
}

float AudioClip::length() const {
    return float(lengthAsDouble());
}

double AudioClip::lengthAsDouble() const {
    return frequency_ > 0 ? double(samples_) / frequency_ : 0.0;
}

AudioDecodeResult AudioClip::DecodeMemory(std::span<const uint8_t> bytes, std::string_view hint) {
    try {
        if (bytes.empty()) return Fail(hint, "empty file");
        detail::DecodedPcm pcm;
        std::string error;
        bool ok = detail::LooksLikeWav(bytes) ? detail::DecodeWav(bytes, pcm, error)
                                              : detail::DecodeMp3(bytes, pcm, error);
        if (!ok) return Fail(hint, std::move(error));
        AudioDecodeResult r;
        r.clip = Create(NameFromHint(hint), pcm.channels, pcm.frequency, std::move(pcm.pcm));
        if (!r.clip) return Fail(hint, "unsupported audio layout");
        return r;
    } catch (const std::bad_alloc&) {
        return Fail(hint, "out of memory");
    } catch (const std::exception& e) {
        return Fail(hint, e.what());
    }
}

AudioDecodeResult AudioClip::DecodeFile(const std::string& path) {
    if (!Files::IsFile(path)) return Fail(path, "file not found");
    auto bytes = Files::ReadBytes(path);
    if (!bytes) return Fail(path, "cannot read the file");
    return DecodeMemory(*bytes, path);
}

void AudioClip::LoadAsync(std::string path, LoadCallback callback) {
    auto* loader = detail::AudioLoader::Get();
    if (!loader) {
        Log::Error("AudioClip::LoadAsync without a running engine");
        if (callback) callback(nullptr, "no engine is running");
        return;
    }
    loader->Submit([path = std::move(path)] { return DecodeFile(path); }, std::move(callback));
}

void AudioClip::DecodeMemoryAsync(std::vector<uint8_t> bytes, std::string hint,
                                  LoadCallback callback) {
    auto* loader = detail::AudioLoader::Get();
    if (!loader) {
        Log::Error("AudioClip::DecodeMemoryAsync without a running engine");
        if (callback) callback(nullptr, "no engine is running");
        return;
    }
    loader->Submit(
        [bytes = std::move(bytes), hint = std::move(hint)] { return DecodeMemory(bytes, hint); },
        std::move(callback));
}

void AudioClip::WaitForPendingLoads() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    if (auto* loader = engine->FindSystem<detail::AudioLoader>()) loader->WaitIdle();
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(std::string_view name) {
    // Main thread only, like every other use of the cache.
    static std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) {
        if (auto clip = it->second.lock(); clip && clip->loaded()) return clip;
    }
    auto path = Resources::PathOf(name);
    if (!path) return nullptr;
    auto result = DecodeFile(*path);
    if (!result.clip) return nullptr;
    // Drop entries whose clips are gone, so the cache does not grow with every name ever used.
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });
    cache[std::string(name)] = result.clip;
    return result.clip;
}

uint32_t AudioClip::Buffer() {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys || !loaded()) return 0;
    if (buffer_ && bufferGeneration_ == sys->generation()) return buffer_;
    buffer_ = 0;  // from a device that is gone
    size_t bytes = pcm_.size() * sizeof(int16_t);
    if (bytes > size_t(INT32_MAX)) {
        Log::Errorf("audio clip {} is too long to play ({} bytes)", name_, bytes);
        return 0;
    }
    detail::TakeAlError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (detail::TakeAlError() != AL_NO_ERROR || id == 0) {
        Log::Errorf("no OpenAL buffer for audio clip {}", name_);
        return 0;
    }
    alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 ALsizei(bytes), frequency_);
    if (ALenum e = detail::TakeAlError(); e != AL_NO_ERROR) {
        Log::Errorf("OpenAL rejected audio clip {} (error {:#x})", name_, e);
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffer_ = id;
    bufferGeneration_ = sys->generation();
    sys->CountBuffer(+1);
    return buffer_;
}

void AudioClip::ReleaseBuffer() {
    if (!buffer_) return;
    AudioSystem* sys = AudioSystem::Current();
    if (sys && bufferGeneration_ == sys->generation()) {
        detail::TakeAlError();
        ALuint id = buffer_;
        alDeleteBuffers(1, &id);
        if (detail::TakeAlError() != AL_NO_ERROR)
            Log::Errorf("OpenAL buffer of audio clip {} could not be freed", name_);
        else
            sys->CountBuffer(-1);
    }
    buffer_ = 0;
}

void AudioClip::Unload() {
    // A source may hold the last reference (source->clip()->Unload()): stay alive until done.
    auto keepAlive = weak_from_this().lock();
    // Take the clip off every source first: OpenAL refuses to delete a buffer in use.
    auto sources = AudioSource::Registry();  // a copy: ForgetClip does not change it, but be safe
    for (AudioSource* s : sources) s->ForgetClip(this);
    ReleaseBuffer();
    g_loadedBytes -= int64_t(pcm_.size() * sizeof(int16_t));
    std::vector<int16_t>().swap(pcm_);
    samples_ = 0;
}

int64_t AudioClip::LoadedBytes() {
    return g_loadedBytes.load();
}

}  // namespace engine
