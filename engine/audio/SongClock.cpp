#include "engine/audio/SongClock.h"

#include <algorithm>

namespace engine {

double SongClock::Update(double offset, double latency, double now, double rate, double period) {
    const double heardAtLeast = offset - latency;
    // An offset that went backwards is a loop wrap or a seek nobody told us about: start over.
    if (!started_ || offset < lastOffset_ - 1e-9) {
        started_ = true;
        anchor_ = value_ = heardAtLeast;
        anchorTime_ = now;
        lastOffset_ = offset;
        return value_;
    }
    lastOffset_ = offset;
    double estimate = anchor_ + (now - anchorTime_) * rate * (1.0 - kLeak);
    const double heardAtMost = heardAtLeast + period * rate;
    if (heardAtLeast > estimate) {
        // A fresher lower bound: follow it.
        estimate = heardAtLeast;
        anchor_ = estimate;
        anchorTime_ = now;
    } else if (estimate > heardAtMost + kSlack) {
        // Ahead of anything the device can be playing: hold (never step back) until the
        // readings catch up.
        estimate = std::max(value_, heardAtMost);
        anchor_ = estimate;
        anchorTime_ = now;
    }
    value_ = std::max(value_, estimate);
    return value_;
}

}  // namespace engine
