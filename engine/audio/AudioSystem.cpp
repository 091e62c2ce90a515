// The OpenAL Soft device: the real or null output, or the loopback device we mix ourselves.
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAl.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

AudioSystem* g_current = nullptr;  // written under DeviceLock() held exclusively
// Counts installed systems and does not go back: the first gets 1, the next 2. g_liveGeneration
// holds the number of the one running, or 0 for none, and is atomic so that it can be read without
// the lock.
uint64_t g_generation = 0;
std::atomic<uint64_t> g_liveGeneration{0};
// Kept outside the system, so a master volume set before a device exists is applied by Add and
// carries over to a later device.
float g_listenerVolume = 1.0f;

constexpr int kLoopbackFrequency = 44100;  // Hz: 735 samples per 1/60 s frame
constexpr int kRenderChunk = 1024;         // sample frames mixed per alcRenderSamplesSOFT call
constexpr double kMaxRenderSeconds = 1.0;  // a longer hitch is not caught up on the loopback

ALCdevice* Dev(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Ctx(void* c) {
    return static_cast<ALCcontext*>(c);
}

}  // namespace

AudioSystem* AudioSystem::Current() {
    return g_current;
}

// Add and Shutdown hold it exclusively while they publish or tear down the device. A thread
// filling a device buffer has to hold it shared, or the device could close underneath it.
std::shared_mutex& AudioSystem::DeviceLock() {
    static std::shared_mutex lock;
    return lock;
}

uint64_t AudioSystem::LiveGeneration() {
    return g_liveGeneration.load();
}

void AudioSystem::CountLiveBuffer(int delta) {
    if (g_current) g_current->CountBuffer(delta);
}

// A second call returns the running system whatever device mode it asks for. If no real output
// opens, the loopback takes its place, so positions still advance, only silently. nullptr means no
// audio, and sources then just keep their settings.
AudioSystem* AudioSystem::Install(AudioMode mode) {
    if (mode == AudioMode::None) {
        Log::Info("Audio is off");
        return nullptr;
    }
    if (g_current) return g_current;
    if (!Engine::Current()) {
        Log::Error("AudioSystem::Install without a running engine");
        return nullptr;
    }
    // On an early return below, the destructor runs Shutdown, which leaves g_current alone because
    // this system was not published.
    std::shared_ptr<AudioSystem> sys(new AudioSystem());
    if (mode == AudioMode::Null) {
        // Read once, when OpenAL Soft first starts: this must come before any other OpenAL use.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    if (mode == AudioMode::Loopback) {
        if (!sys->OpenLoopback()) {
            Log::Error("The loopback audio device could not be opened: no audio");
            return nullptr;
        }
    } else if (!sys->OpenOutput()) {
        Log::Warning("No audio output could be opened: the game runs silently");
        if (!sys->OpenLoopback()) {
            Log::Error("The loopback audio device could not be opened either: no audio");
            return nullptr;
        }
    }
    // A loopback has no mixer thread, so PollEvents has to advance it by the engine's clock.
    if (sys->loopback_) sys->drive_ = Drive::EngineClock;
    return Add(std::move(sys));
}

// PollEvents mixes nothing for this drive: positions move only when RenderFrames or RenderSeconds
// is called.
AudioSystem* AudioSystem::InstallManualLoopback() {
    if (g_current) return g_current;
    if (!Engine::Current()) {
        Log::Error("AudioSystem::InstallManualLoopback without a running engine");
        return nullptr;
    }
    std::shared_ptr<AudioSystem> sys(new AudioSystem());
    if (!sys->OpenLoopback()) {
        Log::Error("The loopback audio device could not be opened: no audio");
        return nullptr;
    }
    sys->drive_ = Drive::Manual;
    return Add(std::move(sys));
}

// Needs the new context to be current, since the al calls act on the current one. Both Open
// methods leave it so on success.
AudioSystem* AudioSystem::Add(std::shared_ptr<AudioSystem> sys) {
    alDistanceModel(AL_NONE);  // every sound is 2D: no attenuation by distance
    alListenerf(AL_GAIN, g_listenerVolume);
    sys->generation_ = ++g_generation;
    sys->paused_ = Application::isPaused();
    AudioSystem* raw = sys.get();
    sys->pauseToken_ =
        Application::onPause.Subscribe([raw](bool paused) { raw->SetPaused(paused); });
    // The subscription hears only later changes, so a system installed while the application is
    // paused must suspend its output here.
    if (sys->paused_ && !sys->loopback_) alcDevicePauseSOFT(Dev(sys->device_));
    // Without this starting point the first PollEvents would only note the time and mix nothing.
    if (sys->drive_ == Drive::EngineClock) sys->lastClock_ = Engine::Current()->clock().Now();
    {
        std::unique_lock lock(DeviceLock());
        g_current = raw;
        g_liveGeneration = raw->generation_;
    }
    // Ownership moves to the engine here. g_current and the pause callback hold raw pointers,
    // which Shutdown takes back.
    Engine::Current()->AddSystem(std::move(sys));
    Log::Infof("Audio: {} at {} Hz", raw->deviceName_, raw->frequency_);
    return raw;
}

AudioSystem::~AudioSystem() {
    Shutdown();
}

// A failure closes whatever was opened and leaves the members untouched, so Install can go on to
// OpenLoopback with the same object.
bool AudioSystem::OpenOutput() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    loopback_ = false;
    const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "audio output";
    ALCint freq = 0, refresh = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &freq);
    alcGetIntegerv(dev, ALC_REFRESH, 1, &refresh);
    frequency_ = freq > 0 ? freq : 44100;
    // The time between two mixer updates: a refresh of 50 Hz gives 0.02 s. When the device reports
    // none, 1024 frames are assumed, about 0.023 s at 44100 Hz.
    updateSeconds_ = refresh > 0 ? 1.0 / refresh : 1024.0 / frequency_;
    return true;
}

double AudioSystem::outputLatency() const {
    if (loopback_ || !device_) return 0;
    auto* dev = static_cast<ALCdevice*>(device_);
    if (!alcIsExtensionPresent(dev, "ALC_SOFT_device_clock")) return 0;
    static auto get =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(dev, "alcGetInteger64vSOFT"));
    if (!get) return 0;
    ALCint64SOFT ns = 0;
    get(dev, ALC_DEVICE_LATENCY_SOFT, 1, &ns);
    return ns > 0 ? static_cast<double>(ns) * 1e-9 : 0.0;
}

// steady_clock does not jump when the wall clock is set. Its zero point is arbitrary, so only
// differences between readings mean anything.
double AudioSystem::SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// hasDeviceClock_ is negative until the extension has been looked up, then 0 or 1. The device is
// read at most once per frame number, so sources asking in the same frame share one line.
bool AudioSystem::ReadDeviceClock() {
    if (loopback_ || !device_ || paused_ || hasDeviceClock_ == 0) return false;
    auto* dev = Dev(device_);
    if (hasDeviceClock_ < 0) {
        hasDeviceClock_ = alcIsExtensionPresent(dev, "ALC_SOFT_device_clock") ? 1 : 0;
        if (!hasDeviceClock_) {
            Log::Info("Audio: the device has no clock to read; song clocks follow their offsets");
            return false;
        }
    }
    const uint64_t frame = Time::frameCount();
    if (frame == deviceLineFrame_) return true;
    ALCint64SOFT v[2] = {0, 0};  // the device clock and the output latency, nanoseconds
    // Both values come from a single query and so belong to the same moment. Two queries could
    // have a mixer update between them.
    alcGetInteger64vSOFT(dev, ALC_DEVICE_CLOCK_LATENCY_SOFT, 2, v);
    deviceLineFrame_ = frame;
    deviceLatency_ = std::max<double>(0.0, double(v[1]) * 1e-9);
    // The 1.0 is the speed: device time runs at one second per second, where a source's own clock
    // passes its pitch.
    deviceLine_.Update(double(v[0]) * 1e-9, deviceLatency_, SteadySeconds(), 1.0, updateSeconds_);
    return true;
}

// On false `seconds` is left alone, and AudioSource::clockTimeAsDouble falls back to the source's
// own offset and latency.
bool AudioSystem::HeardDeviceSeconds(double now, double& seconds) {
    if (!ReadDeviceClock()) return false;
    seconds = deviceLine_.At(now);
    return true;
}

bool AudioSystem::OpenLoopback() {
    ALCdevice* dev = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!dev) return false;
    if (!alcIsRenderFormatSupportedSOFT(dev, kLoopbackFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    // Pairs of name and value, closed by 0. HRTF is off so that the output stays a plain stereo
    // mix without head-related filtering.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            kLoopbackFrequency,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    loopback_ = true;
    deviceName_ = "loopback (silent)";
    frequency_ = kLoopbackFrequency;
    updateSeconds_ = 0;
    // Two floats per stereo frame, 2048 in all, which is the most one chunk writes.
    scratch_.assign(size_t(kRenderChunk) * 2, 0.0f);
    return true;
}

// Asked for 2500 frames, it mixes 1024, 1024 and 452. Only the first 2 * n floats of scratch_ are
// captured, as the rest is left over from an earlier chunk.
void AudioSystem::RenderFrames(int64_t frames) {
    if (!loopback_ || !device_ || paused_ || frames <= 0) return;
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, kRenderChunk));
        alcRenderSamplesSOFT(Dev(device_), scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + 2 * n);
        frames -= n;
        renderedFrames_ += n;
    }
}

void AudioSystem::RenderSeconds(double seconds) {
    if (!loopback_ || paused_ || !(seconds > 0)) return;
    // carry_ keeps the rounding error from adding up. At 735.4 frames a call it mixes 735 (carry
    // 0.4), then 736 (carry -0.2), then 735 (carry 0.2).
    double exact = seconds * frequency_ + carry_;
    double whole = std::round(exact);
    carry_ = exact - whole;
    RenderFrames(int64_t(whole));
}

// Has no effect on a real output. Switching it off discards samples that were not taken yet.
void AudioSystem::SetOutputCapture(bool on) {
    capture_ = on && loopback_;
    if (!capture_) captured_.clear();
}

std::vector<float> AudioSystem::TakeCapturedOutput() {
    std::vector<float> out;
    out.swap(captured_);
    return out;
}

void AudioSystem::PollEvents() {
    if (drive_ == Drive::Mixer) ReadDeviceClock();  // the device line learns every frame
    if (drive_ != Drive::EngineClock || !Engine::Current()) return;
    double now = Engine::Current()->clock().Now();
    // SetPaused leaves lastClock_ at -1, so the first poll after a resume only notes the time.
    if (lastClock_ < 0 || paused_) {
        lastClock_ = now;
        return;
    }
    double elapsed = now - lastClock_;
    lastClock_ = now;
    // After a gap of 2.5 s just 1.0 s is mixed, 44100 frames; the other 1.5 s are dropped.
    RenderSeconds(std::min(elapsed, kMaxRenderSeconds));
}

void AudioSystem::EndFrame() {
    for (AudioSource* s : AudioSource::Registry()) s->ReleaseFinishedOneShots();
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_ || shutDown_) return;
    paused_ = paused;
    // Sources compare this number at their next clock read and drop what they had interpolated
    // from.
    ++clockEpoch_;
    deviceLine_.Reset();  // the device clock stands still while paused: a new line after
    deviceLineFrame_ = ~0ull;
    if (!loopback_ && device_) {
        if (paused)
            alcDevicePauseSOFT(Dev(device_));
        else
            alcDeviceResumeSOFT(Dev(device_));
    }
    lastClock_ = -1;  // the loopback does not catch up on the time spent in the background
}

// The order matters. Voices go first, while g_current is set and the context open, because Live()
// needs the one and alDeleteSources the other. Then the clips take their samples back from the
// buffers, and only then does the device close. The flag makes the destructor's call harmless
// after an explicit one.
void AudioSystem::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    Application::onPause.Unsubscribe(pauseToken_);
    // Held to the end of the method. A std::shared_mutex is not recursive, so nothing called from
    // here may lock it again.
    std::unique_lock lock(DeviceLock());  // no decoder is filling one of its buffers now
    if (g_current == this) {
        // No installed system has generation 0, so a comparison with an earlier generation now
        // fails.
        g_liveGeneration = 0;
        for (AudioSource* s : AudioSource::Registry()) s->ForgetVoices();
        AudioClip::TakeBackFromDevice();  // the samples its buffers hold outlive it
    }
    CloseDevice();
    if (g_current == this) g_current = nullptr;
}

// The context goes before the device, because OpenAL will not close a device that still has one.
// It is made non-current first, but only if it is the current one, so that another context is not
// disturbed.
void AudioSystem::CloseDevice() {
    if (context_) {
        if (alcGetCurrentContext() == Ctx(context_)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));  // its sources go with it
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(Dev(device_));  // and the device's buffers with the device
        device_ = nullptr;
    }
    bufferCount_ = 0;
}

void AudioListener::SetVolume(float master) {
    // A non-finite value means full volume here, whereas AudioSource::SetVolume turns it into
    // silence.
    g_listenerVolume = std::isfinite(master) ? std::clamp(master, 0.0f, 1.0f) : 1.0f;
    if (g_current) alListenerf(AL_GAIN, g_listenerVolume);
}

float AudioListener::volume() {
    return g_listenerVolume;
}

}  // namespace engine
