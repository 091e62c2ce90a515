#include "engine/audio/SongClock.h"

#include <algorithm>

namespace engine {

double SongClock::Update(double offset, double latency, double now, double rate, double period) {
    const double heardLow = offset - latency;
    const double heardHigh = heardLow + period * rate;
    // An offset that went backwards is a loop wrap or a seek nobody told us about.
    if (!started_ || offset < lastOffset_ - 1e-9) {
        started_ = true;
        low_ = value_ = heardLow;
        high_ = heardHigh;
        lowTime_ = highTime_ = now;
        lastOffset_ = offset;
        return value_;
    }
    lastOffset_ = offset;
    double low = low_ + (now - lowTime_) * rate * (1.0 - kDrift);
    double high = high_ + (now - highTime_) * rate * (1.0 + kDrift);
    if (heardLow > low) {
        low = low_ = heardLow;
        lowTime_ = now;
    }
    if (heardHigh < high) {
        high = high_ = heardHigh;
        highTime_ = now;
    }
    if (high < low) {
        // The bounds crossed: the device is not keeping time with us. Trust this reading.
        low = low_ = heardLow;
        high = high_ = heardHigh;
        lowTime_ = highTime_ = now;
    }
    value_ = std::max(value_, 0.5 * (low + high));
    return value_;
}

}  // namespace engine
