#pragma once
// SongClock: turns a playing source's stepped position into a smooth, monotonic clock.
//
// OpenAL's mixer thread moves a source's offset once per update (`period`, 1024 samples or
// ~23 ms), and what it mixed is heard `latency` seconds later. So a reading (offset, latency)
// taken at steady time T brackets the heard position h(T):
//     offset − latency  ≤  h(T)  <  offset − latency + period × rate
// (the low end right after an update, the high end just before the next). The clock keeps
// the tightest low and high bounds seen, each carried forward with the steady clock at the
// playback rate (the low one a little slower, the high one a little faster, by kDrift, so a
// device clock that runs slightly fast or slow against ours stays inside), and reads the
// middle. Reads taken at different phases of the mixer's cycle keep narrowing the bracket to
// well under a millisecond. If the bounds ever cross (a stalled or badly drifting device)
// they start again from the latest reading. It never goes backwards: when the middle moves
// down the clock holds until it catches up. Reset() starts over (play, seek, pitch change).
//
// Pure arithmetic: AudioSource feeds it once per frame; tests feed it a simulated mixer.
namespace engine {

class SongClock {
public:
    // How far (as a fraction) the device clock may run from the steady clock before the
    // bracket has to start over.
    static constexpr double kDrift = 0.001;

    void Reset() { started_ = false; }
    bool started() const { return started_; }

    // One reading: the source's offset and the device latency (seconds), the steady time it
    // was taken (seconds), the playback rate (pitch) and the mixer period (seconds). Returns
    // the heard position in seconds of the clip.
    double Update(double offset, double latency, double now, double rate, double period);
    double value() const { return value_; }

private:
    bool started_ = false;
    double low_ = 0, lowTime_ = 0;    // a lower bound of the heard position at a steady time
    double high_ = 0, highTime_ = 0;  // an upper bound
    double lastOffset_ = 0;
    double value_ = 0;
};

}  // namespace engine
