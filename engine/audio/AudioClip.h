#pragma once
// AudioClip: a whole sound decoded into memory as 16-bit PCM, interleaved by channel.
//
// Songs are decoded completely before they play, so seeking and reading the position cost
// nothing. A clip is shared (std::shared_ptr): sources, one-shots and the game hold it.
// Unload() frees the audio at once even while others still hold the pointer: every source
// playing it is stopped and loses it first, then the PCM and the OpenAL buffer go.
//
// Memory. The samples are held once. Decoded, they are ours; the first time the clip plays on
// a device they move into its OpenAL buffer, which stays mapped for reading (OpenAL Soft's
// buffer mapping), so data() still reads them and our copy is freed, page by page as it is
// copied, so the move never holds the song twice. When that device goes away (the
// AudioSystem shuts down) they move back to us first, and the next device gets them again.
// Where OpenAL cannot map buffers both copies are kept, as before.
//
// Decoding. MP3 through libmpg123, gapless (the encoder's delay and padding trimmed by the
// LAME/Xing tag, so a tagged file gives back exactly the samples that were encoded); WAV with
// 8-, 16-, 24- or 32-bit integer or 32-bit float samples. Mono or stereo. A decode fails, with
// a reason, when:
//   - the file is missing, empty, or not audio (no MPEG frame or WAV header is found);
//   - libmpg123 reports an error anywhere in the stream (damaged data);
//   - the file declares its length (LAME/Xing tag, WAV data chunk) and holds less: a download
//     cut short is an error, never a song that quietly ends early;
//   - nothing at all decodes (0 samples).
// An untagged MP3 that was cut exactly at a frame boundary cannot be told from a short song:
// what decodes cleanly is accepted.
//
// Threads. DecodeFile/DecodeMemory run on the calling thread. LoadAsync and DecodeMemoryAsync
// decode on a worker thread and call back on the main thread in the engine's Deliver phase of
// a later frame (never from inside the call). Everything else: main thread only.
//
//   AudioClip::LoadAsync(path, [](std::shared_ptr<AudioClip> clip, std::string error) {
//       if (clip) source->SetClip(clip); else Log::Error(error);
//   });
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

// A decode's outcome: a clip, or an empty pointer and the reason.
struct AudioDecodeResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;  // empty on success
    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    // Called on the main thread: (clip, "") on success, (nullptr, reason) on failure.
    using LoadCallback = std::function<void(std::shared_ptr<AudioClip>, std::string)>;

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A clip over PCM the caller made (interleaved, samples per channel = pcm.size() /
    // channels). Empty pointer for 0 samples, a channel count other than 1 or 2, a frequency
    // outside 8000..192000 Hz or a size that is not a whole number of sample frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> pcm);

    static AudioDecodeResult DecodeFile(const std::string& path);
    // `hint` names the data in messages and becomes the clip's name (a file name or address).
    static AudioDecodeResult DecodeMemory(std::span<const uint8_t> bytes, std::string_view hint);

    // Worker-thread decodes delivered on the main thread (see above). Without a running engine
    // the callback gets the error at once. Callbacks still queued when the engine shuts down
    // are dropped.
    static void LoadAsync(std::string path, LoadCallback callback);
    static void DecodeMemoryAsync(std::vector<uint8_t> bytes, std::string hint,
                                  LoadCallback callback);
    // Blocks until every queued worker decode has finished (its callback still waits for the
    // next Deliver). For tests that must not sleep.
    static void WaitForPendingLoads();

    // A built-in resource by name ("Audio/clickText"): Resources::PathOf, then DecodeFile. The
    // same clip comes back while someone holds it. Empty when missing (nothing logged) or when
    // it does not decode (logged).
    static std::shared_ptr<AudioClip> LoadResource(std::string_view name);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // Hz
    int64_t samples() const { return samples_; }  // per channel; 0 once unloaded
    float length() const;                         // seconds; 0 once unloaded
    double lengthAsDouble() const;                // seconds
    bool loaded() const { return samples_ > 0; }  // false after Unload()
    std::span<const int16_t> data() const;        // interleaved; empty once unloaded
    // True while the samples live in the device's OpenAL buffer (and only there).
    bool heldByDevice() const { return mapped_ != nullptr; }

    // Frees the PCM and the OpenAL buffer now; sources holding the clip are stopped and
    // cleared first. Final: an unloaded clip cannot be loaded again.
    void Unload();

    // PCM bytes held by all live clips together (leak checks: a song's audio must not outlive
    // its session).
    static int64_t LoadedBytes();

private:
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> pcm);
    // Samples decoded straight into `buffer` of device `generation`, mapped at `mapped`.
    AudioClip(std::string name, int channels, int frequency, int64_t samples, uint32_t buffer,
              uint64_t generation, const int16_t* mapped);
    friend class AudioSource;
    friend class AudioSystem;
    // The OpenAL buffer holding this clip on the current device, uploaded on first use; 0 when
    // there is no device or the clip is unloaded.
    uint32_t Buffer();
    void ReleaseBuffer();
    bool UploadMapped(uint32_t id, int format, size_t bytes);
    // The device is going away: every clip whose samples it holds takes them back.
    static void TakeBackFromDevice();

    std::string name_;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t samples_ = 0;
    std::vector<int16_t> pcm_;         // our copy; empty while the device holds the samples
    const int16_t* mapped_ = nullptr;  // the device's copy, mapped for reading
    int64_t bytes_ = 0;                // of samples, wherever they are
    uint32_t buffer_ = 0;
    uint64_t bufferGeneration_ = 0;  // the AudioSystem generation the buffer belongs to
};

}  // namespace engine
