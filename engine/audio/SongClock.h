#pragma once
// SongClock: turns a playing source's stepped position into a smooth, monotonic clock.
//
// OpenAL's mixer thread moves a source's offset once per update (`period`, 1024 samples or
// ~23 ms) and what it mixed is heard `latency` seconds later, so a reading (offset, latency)
// taken at steady time T says the heard position lies in [offset − latency, offset − latency
// + period × rate): its middle is off by up to half an update (~12 ms), and on a busy machine
// the mixer's wake-ups wander by a few milliseconds more. The sound card itself plays at a
// steady rate, though, so the heard position is a straight line in steady time. The clock
// fits that line to the readings by weighted least squares, each reading weighted by the
// frame time it stands for and fading with age (kFitSeconds), and reads the line at T.
//
// The slope starts from the device's rate learned on earlier plays (1 at first) and is held
// to it as firmly as kPriorSeconds of readings would, so a fresh start does not wobble; after
// kLearnSeconds of play the fitted slope becomes the learned rate. The clock never goes
// backwards: when the fit moves the line down, it holds until the line catches up. Reset()
// starts a new line (play, seek, pitch change) and keeps the learned device rate.
//
// Pure arithmetic: AudioSource feeds it once per frame; tests feed it a simulated mixer.
namespace engine {

class SongClock {
public:
    static constexpr double kFitSeconds = 12.0;   // how long a reading keeps weight (1/e)
    static constexpr double kPriorSeconds = 2.0;  // how firmly the slope leans on the rate
    static constexpr double kLearnSeconds = 3.0;  // of play before the slope is learned

    void Reset() { started_ = false; }
    bool started() const { return started_; }

    // One reading: the source's offset and the device latency (seconds), the steady time it
    // was taken (seconds), the playback rate (pitch) and the mixer period (seconds). Returns
    // the heard position in seconds of the clip.
    double Update(double offset, double latency, double now, double rate, double period);
    // The same for a source whose offset comes paired with the device time it stood at
    // (`at`, seconds of the device clock) when the device's own clock is on a line already
    // (AudioSystem::HeardDeviceSeconds: `heard` is the device time heard now): the heard
    // position is offset + rate × (heard − at), exact but for that line, with the same
    // never-backwards hold and the same start over when the offset goes back.
    double Follow(double offset, double at, double heard, double rate);
    double value() const { return value_; }
    // The fitted line at steady time `now` (seconds), without the never-backwards hold: for a
    // clock read between readings. Only once started.
    double At(double now) const { return lineY_ + slope_ * (now - origin_ - lineT_); }
    // Device seconds per steady second, as learned (1 until kLearnSeconds of play).
    double deviceRate() const { return deviceRate_; }

private:
    bool started_ = false;
    double origin_ = 0;  // steady time the line's t = 0 stands for
    double last_ = 0;    // steady time of the previous reading
    double lastOffset_ = 0;
    // Fading weighted sums over the readings (t, y): Σw, Σwt, Σwy, Σwt², Σwty.
    double w_ = 0, wt_ = 0, wy_ = 0, wtt_ = 0, wty_ = 0;
    double value_ = 0;
    double lineT_ = 0, lineY_ = 0, slope_ = 1;  // the line: through (lineT_, lineY_)
    double deviceRate_ = 1;
};

}  // namespace engine
