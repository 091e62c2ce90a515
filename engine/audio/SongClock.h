#pragma once
// SongClock: turns a playing source's stepped position into a smooth, monotonic clock.
//
// OpenAL's mixer thread moves a source's offset once per update (1024 samples, ~23 ms), and
// what it mixed is heard `latency` seconds later. A reading (offset, latency) taken at steady
// time T therefore says: the heard position is at least offset − latency now (exactly that
// right after an update, up to one update more just before the next). The clock keeps the
// upper envelope of those lower bounds, advanced with the steady clock at the pitch rate
// slowed by kLeak (0.2 %), so readings taken soon after an update keep pulling it up to the
// truth and a device clock a little faster than the steady clock is followed. If it ever gets
// more than one update ahead of the readings (a stalled or slower device) it holds still
// until they catch up. It never goes backwards; Reset() starts over (play, seek, pitch).
//
// Pure arithmetic: AudioSource feeds it once per frame; tests feed it a simulated mixer.
namespace engine {

class SongClock {
public:
    static constexpr double kLeak = 0.002;   // fraction of the rate given up (see above)
    static constexpr double kSlack = 0.002;  // seconds of tolerance above the upper bound

    // Forget everything: the next Update starts from its reading.
    void Reset() { started_ = false; }
    bool started() const { return started_; }

    // One reading: the source's offset and the device latency (seconds), the steady time it
    // was taken (seconds), the playback rate (pitch) and the mixer period (seconds). Returns
    // the heard position in seconds of the clip.
    double Update(double offset, double latency, double now, double rate, double period);
    double value() const { return value_; }

private:
    bool started_ = false;
    double anchor_ = 0, anchorTime_ = 0;  // clock value at a steady time
    double lastOffset_ = 0;
    double value_ = 0;
};

}  // namespace engine
