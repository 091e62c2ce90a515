#include "engine/audio/AudioClip.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <shared_mutex>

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

// Clips whose samples a device holds: they take them back before it goes. Under HeldLock():
// decoders on worker threads add the clips they decoded straight into a device buffer.
std::set<AudioClip*>& HeldByDevice() {
    static auto* held = new std::set<AudioClip*>();
    return *held;
}
std::mutex& HeldLock() {
    static std::mutex lock;
    return lock;
}

// OpenAL Soft's buffer mapping: experimental in 1.19 (AL_SOFTX_map_buffer), the same calls and
// bits later. Looked up on the current context; empty where it is missing.
struct AlMapping {
    using Storage = void(AL_APIENTRY*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, ALuint);
    using Map = void*(AL_APIENTRY*)(ALuint, ALsizei, ALsizei, ALuint);
    using Unmap = void(AL_APIENTRY*)(ALuint);
    static constexpr ALuint READ = 0x1, WRITE = 0x2, PERSISTENT = 0x4;
    Storage storage = nullptr;
    Map map = nullptr;
    Unmap unmap = nullptr;
    explicit operator bool() const { return storage && map && unmap; }
};

AlMapping LookUpMapping() {
    AlMapping m;
    if (!alIsExtensionPresent("AL_SOFTX_map_buffer") && !alIsExtensionPresent("AL_SOFT_map_buffer"))
        return m;
    m.storage = reinterpret_cast<AlMapping::Storage>(alGetProcAddress("alBufferStorageSOFT"));
    m.map = reinterpret_cast<AlMapping::Map>(alGetProcAddress("alMapBufferSOFT"));
    m.unmap = reinterpret_cast<AlMapping::Unmap>(alGetProcAddress("alUnmapBufferSOFT"));
    return m;
}

const AlMapping& Mapping(uint64_t generation) {
    static AlMapping m;
    static uint64_t of = 0;
    if (of != generation) {
        m = LookUpMapping();
        of = generation;
    }
    return m;
}

// Gives the whole pages inside [p, p + n) back to the system at once (their contents read as
// zero afterwards): memory about to be freed stops counting while it is still being copied.
void DropPages(const void* p, size_t n) {
    static const uintptr_t page = static_cast<uintptr_t>(std::max(4096L, sysconf(_SC_PAGESIZE)));
    uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

// A device buffer that a decode fills directly, on whatever thread it runs: the song's samples
// go from the decoder to the buffer they are played from, never through a copy of ours (and
// two tracks decoding side by side fault in only their own pages, each on its own core). Made
// on the current device where it maps buffers, holding the device lock shared from then until
// the clip owns it; deleted again when the decode fails.
class DeviceStorage {
public:
    DeviceStorage() = default;
    DeviceStorage(const DeviceStorage&) = delete;
    DeviceStorage& operator=(const DeviceStorage&) = delete;
    ~DeviceStorage() {
        if (id_) {
            ALuint id = id_;
            alDeleteBuffers(1, &id);
        }
    }

    int16_t* Open(int channels, int frequency, size_t values) {
        const size_t bytes = values * sizeof(int16_t);
        if (id_ || channels < 1 || channels > 2 || frequency < 8000 || frequency > 192000 ||
            values == 0 || bytes > size_t(INT32_MAX))
            return nullptr;
        lock_ = std::shared_lock(AudioSystem::DeviceLock());
        generation_ = AudioSystem::LiveGeneration();
        const AlMapping m = generation_ ? LookUpMapping() : AlMapping{};
        if (!m) return Close();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (id == 0) return Close();
        id_ = id;
        const ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const ALuint access = AlMapping::READ | AlMapping::WRITE | AlMapping::PERSISTENT;
        m.storage(id, format, nullptr, ALsizei(bytes), frequency, access);
        mapped_ = static_cast<int16_t*>(m.map(id, 0, ALsizei(bytes), access));
        if (!mapped_) {
            alDeleteBuffers(1, &id);
            id_ = 0;
            return Close();
        }
        // Fault the pages in at once: faults spread through the decoding cost it more.
        std::memset(mapped_, 0, bytes);
        return mapped_;
    }
    // The clip takes the buffer; the device may go once the lock is let go.
    uint32_t Release() {
        const uint32_t id = id_;
        id_ = 0;
        return id;
    }
    uint64_t generation() const { return generation_; }
    const int16_t* mapped() const { return mapped_; }

private:
    int16_t* Close() {
        detail::TakeAlError();  // a failure here must not be read as someone else's
        if (lock_.owns_lock()) lock_.unlock();
        generation_ = 0;
        return nullptr;
    }
    std::shared_lock<std::shared_mutex> lock_;
    uint32_t id_ = 0;
    uint64_t generation_ = 0;
    int16_t* mapped_ = nullptr;
};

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
      pcm_(std::move(pcm)),
      bytes_(int64_t(pcm_.size() * sizeof(int16_t))) {
    g_loadedBytes += bytes_;
}

AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t samples,
                     uint32_t buffer, uint64_t generation, const int16_t* mapped)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      samples_(samples),
      mapped_(mapped),
      bytes_(samples * channels * int64_t(sizeof(int16_t))),
      buffer_(buffer),
      bufferGeneration_(generation) {
    g_loadedBytes += bytes_;
    std::lock_guard held(HeldLock());
    HeldByDevice().insert(this);
}

AudioClip::~AudioClip() {
    ReleaseBuffer();
    g_loadedBytes -= bytes_;
}

std::span<const int16_t> AudioClip::data() const {
    if (mapped_) return {mapped_, size_t(samples_) * size_t(channels_)};
    return pcm_;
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
        DeviceStorage device;
        auto storage = [&device](int channels, int frequency, size_t values) {
            return device.Open(channels, frequency, values);
        };
        bool ok = detail::LooksLikeWav(bytes) ? detail::DecodeWav(bytes, pcm, error)
                                              : detail::DecodeMp3(bytes, pcm, error, storage);
        if (!ok) return Fail(hint, std::move(error));
        AudioDecodeResult r;
        if (pcm.external) {
            const int64_t samples = int64_t(pcm.externalValues) / pcm.channels;
            const uint64_t generation = device.generation();
            const int16_t* mapped = device.mapped();
            r.clip = std::shared_ptr<AudioClip>(
                new AudioClip(NameFromHint(hint), pcm.channels, pcm.frequency, samples,
                              device.Release(), generation, mapped));
            AudioSystem::CountLiveBuffer(+1);
            return r;
        }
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
    mapped_ = nullptr;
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
    const ALenum format = channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    bufferGeneration_ = sys->generation();
    if (!UploadMapped(id, format, bytes)) {
        alBufferData(id, format, pcm_.data(), ALsizei(bytes), frequency_);
        if (ALenum e = detail::TakeAlError(); e != AL_NO_ERROR) {
            Log::Errorf("OpenAL rejected audio clip {} (error {:#x})", name_, e);
            alDeleteBuffers(1, &id);
            return 0;
        }
    }
    buffer_ = id;
    sys->CountBuffer(+1);
    return buffer_;
}

// Moves the samples into buffer `id` and keeps it mapped for reading. False (nothing changed)
// where the device cannot map buffers.
bool AudioClip::UploadMapped(uint32_t id, int format, size_t bytes) {
    const AlMapping& m = Mapping(bufferGeneration_);
    if (!m) return false;
    const ALuint access = AlMapping::READ | AlMapping::WRITE | AlMapping::PERSISTENT;
    // Storage without data: OpenAL allocates it, and the pages count only once written.
    m.storage(id, format, nullptr, ALsizei(bytes), frequency_, access);
    void* to =
        detail::TakeAlError() == AL_NO_ERROR ? m.map(id, 0, ALsizei(bytes), access) : nullptr;
    if (!to || detail::TakeAlError() != AL_NO_ERROR) {
        Log::Warningf("OpenAL could not map a buffer for audio clip {}: keeping our copy", name_);
        return false;
    }
    // A megabyte at a time, each dropped from our copy once it is in the buffer.
    constexpr size_t CHUNK = size_t(1) << 20;
    const auto* from = reinterpret_cast<const uint8_t*>(pcm_.data());
    for (size_t at = 0; at < bytes; at += CHUNK) {
        const size_t n = std::min(CHUNK, bytes - at);
        std::memcpy(static_cast<uint8_t*>(to) + at, from + at, n);
        DropPages(from + at, n);
    }
    std::vector<int16_t>().swap(pcm_);
    mapped_ = static_cast<const int16_t*>(to);
    std::lock_guard held(HeldLock());
    HeldByDevice().insert(this);
    return true;
}

void AudioClip::ReleaseBuffer() {
    if (mapped_) {
        std::lock_guard held(HeldLock());
        HeldByDevice().erase(this);
    }
    mapped_ = nullptr;
    if (!buffer_) return;
    AudioSystem* sys = AudioSystem::Current();
    if (sys && bufferGeneration_ == sys->generation()) {
        detail::TakeAlError();
        ALuint id = buffer_;
        alDeleteBuffers(1, &id);  // a mapped buffer goes with its mapping
        if (detail::TakeAlError() != AL_NO_ERROR)
            Log::Errorf("OpenAL buffer of audio clip {} could not be freed", name_);
        else
            sys->CountBuffer(-1);
    }
    buffer_ = 0;
}

void AudioClip::TakeBackFromDevice() {
    std::set<AudioClip*> held;
    {
        std::lock_guard lock(HeldLock());
        held.swap(HeldByDevice());
    }
    for (AudioClip* clip : held) {
        const auto samples = clip->data();
        clip->pcm_.assign(samples.begin(), samples.end());
        clip->mapped_ = nullptr;
        // The device's close frees the buffer; a new device gets a new one on first use.
    }
}

void AudioClip::Unload() {
    // A source may hold the last reference (source->clip()->Unload()): stay alive until done.
    auto keepAlive = weak_from_this().lock();
    // Take the clip off every source first: OpenAL refuses to delete a buffer in use.
    auto sources = AudioSource::Registry();  // a copy: ForgetClip does not change it, but be safe
    for (AudioSource* s : sources) s->ForgetClip(this);
    ReleaseBuffer();
    g_loadedBytes -= bytes_;
    bytes_ = 0;
    std::vector<int16_t>().swap(pcm_);
    samples_ = 0;
}

int64_t AudioClip::LoadedBytes() {
    return g_loadedBytes.load();
}

}  // namespace engine
