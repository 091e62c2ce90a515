#pragma once
// AudioSystem: the engine system that owns the OpenAL Soft device and context. One device
// implementation, three ways to drive it:
//   - the real output (the machine's sound card), mixed by OpenAL's own thread;
//   - OpenAL Soft's null output (ALSOFT_DRIVERS=null): keeps real time, plays nothing;
//   - the loopback device, which mixes only when we ask: either each frame for the time the
//     engine clock moved (the app's silent fallback), or exactly when a test says so
//     (engine/testing/AudioTesting.h renders 1/60 s = 735 samples per harness step).
// When no output opens, the game says so with one warning and runs on the loopback device
// driven by the engine clock: positions, clocks and the session behave as if it played.
//
// While the app is in the background the device is paused (nothing mixes, positions hold).
//
//   AudioSystem::Install(AudioMode::Auto);   // in main(), once the engine exists
//
// Main thread only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/audio/SongClock.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace engine {

enum class AudioMode {
    Auto,      // the default output; the silent loopback fallback when none opens
    Null,      // OpenAL Soft's null output (sets ALSOFT_DRIVERS=null before OpenAL starts)
    Loopback,  // the loopback device, mixed each frame on the engine clock; silent
    None,      // no device: sources keep their settings and positions but never play
};

class AudioSystem final : public EngineSystem {
public:
    // Opens the device for `mode` and adds the system to the running engine. Returns the
    // system (the one already installed, if any), or nullptr for None or without an engine.
    static AudioSystem* Install(AudioMode mode = AudioMode::Auto);
    // A loopback device that mixes only in Render/RenderSeconds (tests: exact and repeatable).
    static AudioSystem* InstallManualLoopback();
    // The installed system, or nullptr.
    static AudioSystem* Current();

    ~AudioSystem() override;

    bool isLoopback() const { return loopback_; }
    // True for the real and null outputs: OpenAL's mixer thread moves source positions once
    // per update (updateSeconds()), so song clocks interpolate between updates.
    bool mixesOnItsOwn() const { return !loopback_; }
    const std::string& deviceName() const { return deviceName_; }
    int frequency() const { return frequency_; }             // output rate, Hz
    double updateSeconds() const { return updateSeconds_; }  // mixer period; 0 on loopback
    bool paused() const { return paused_; }                  // app in the background
    // Seconds between mixing a sample and hearing it, as the device reports it (0 on the
    // loopback device, and where the device cannot say). Sources report their own while they
    // play (AudioSource::outputLatency); this is the figure before one has.
    double outputLatency() const;

    // The device's own clock (ALC_SOFT_device_clock: the time of the samples it has mixed),
    // read once a frame from the time the device opens and fitted to a line against the
    // steady clock (SongClock). HeardDeviceSeconds gives the device time being heard at
    // steady time `now`: a source's offset read together with the device time it stood at
    // (AL_SEC_OFFSET_CLOCK_SOFT) lies on this line exactly, so every source's song clock reads
    // one line that has been settling since the device opened, and a play, seek or pitch
    // change starts on it without a wobble. False on the loopback, while paused, and where
    // the device has no clock: sources then fit a line to their own offsets.
    bool HeardDeviceSeconds(double now, double& seconds);
    double deviceLatency() const { return deviceLatency_; }  // at the last clock reading
    // The steady clock song clocks are read against, seconds.
    static double SteadySeconds();

    // Loopback only: mixes `frames` sample frames now (no-op while paused or on a real output).
    void RenderFrames(int64_t frames);
    // Loopback only: mixes round(seconds × frequency) frames, carrying the fraction to the
    // next call, so 60 calls of 1/60 s are exactly one second of samples.
    void RenderSeconds(double seconds);
    int64_t renderedFrames() const { return renderedFrames_; }

    // Loopback only: keep what is mixed (interleaved stereo floats, full scale 1.0).
    void SetOutputCapture(bool on);
    std::vector<float> TakeCapturedOutput();

    int bufferCount() const { return bufferCount_; }  // OpenAL buffers alive (clips uploaded)

    // Decoders on worker threads write songs straight into device buffers (AudioClip). They
    // hold DeviceLock() shared from making such a buffer until it belongs to its clip; the
    // device is installed and closed only under it exclusively. Under it, LiveGeneration() is
    // the current device's generation (0: none) and CountLiveBuffer counts on that device.
    static std::shared_mutex& DeviceLock();
    static uint64_t LiveGeneration();
    static void CountLiveBuffer(int delta);

    // Engine side.
    void PollEvents() override;
    void EndFrame() override;
    void Shutdown() override;
    // Changes whenever a device's sources and buffers are made anew: ids from an older
    // generation are dead.
    uint64_t generation() const { return generation_; }
    // Changes when the device pauses or resumes: song clocks start over.
    uint64_t clockEpoch() const { return clockEpoch_; }
    void CountBuffer(int delta) { bufferCount_ += delta; }

private:
    enum class Drive { Mixer, EngineClock, Manual };
    AudioSystem() = default;
    static AudioSystem* Add(std::shared_ptr<AudioSystem> system);
    bool OpenOutput();
    bool OpenLoopback();
    void SetPaused(bool paused);
    void CloseDevice();
    bool ReadDeviceClock();  // at most once a frame; false where there is no clock to read

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    Drive drive_ = Drive::Mixer;
    std::string deviceName_;
    int frequency_ = 44100;
    double updateSeconds_ = 0;
    bool paused_ = false;
    double lastClock_ = -1;  // engine clock at the last EngineClock render, seconds
    double carry_ = 0;       // fraction of a sample frame owed to the next render
    int64_t renderedFrames_ = 0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::vector<float> scratch_;
    std::atomic<int> bufferCount_{0};
    uint64_t generation_ = 0;
    uint64_t clockEpoch_ = 0;
    SongClock deviceLine_;
    uint64_t deviceLineFrame_ = ~0ull;  // frame of the last device clock reading
    int hasDeviceClock_ = -1;           // -1: not looked up yet
    double deviceLatency_ = 0;
    EventToken pauseToken_;
    bool shutDown_ = false;
};

// The listener: one master volume over everything that plays.
class AudioListener {
public:
    static void SetVolume(float master);  // 0..1, clamped; kept across devices
    static float volume();
};

}  // namespace engine
