#include "engine/audio/SongClock.h"

#include <algorithm>
#include <cmath>

namespace engine {

double SongClock::Update(double offset, double latency, double now, double rate, double period) {
    // The middle of where the heard position can be.
    const double reading = offset - latency + 0.5 * period * rate;
    double weight = now - last_;  // the seconds of play this reading stands for
    // An offset that went backwards is a loop wrap or a seek nobody told us about.
    if (!started_ || offset < lastOffset_ - 1e-9) {
        started_ = true;
        origin_ = last_ = now;
        w_ = wt_ = wy_ = wtt_ = wty_ = 0;
        value_ = -1e300;
        weight = 1.0 / 60;
    }
    lastOffset_ = offset;
    const double fade = std::exp(-(now - last_) / kFitSeconds);
    w_ *= fade, wt_ *= fade, wy_ *= fade, wtt_ *= fade, wty_ *= fade;
    last_ = now;
    weight = std::clamp(weight, 1e-4, 0.1);  // a hitch does not outweigh everything else
    const double t = now - origin_;
    w_ += weight;
    wt_ += weight * t;
    wy_ += weight * reading;
    wtt_ += weight * t * t;
    wty_ += weight * t * reading;

    // Least squares with the slope leaning on the known rate: kPriorSeconds of evenly spread
    // readings would have Σw(t − t̄)² = kPriorSeconds³ / 12.
    const double meanT = wt_ / w_, meanY = wy_ / w_;
    const double spread = wtt_ - wt_ * meanT, covariance = wty_ - wt_ * meanY;
    const double prior = kPriorSeconds * kPriorSeconds * kPriorSeconds / 12.0;
    const double expected = rate * deviceRate_;
    const double slope = (covariance + prior * expected) / (spread + prior);
    if (t >= kLearnSeconds && rate > 0) deviceRate_ = std::clamp(slope / rate, 0.8, 1.25);

    lineT_ = meanT, lineY_ = meanY, slope_ = slope;
    value_ = std::max(value_, meanY + slope * (t - meanT));
    return value_;
}

double SongClock::Follow(double offset, double at, double heard, double rate) {
    if (!started_ || offset < lastOffset_ - 1e-9) {
        started_ = true;
        value_ = -1e300;
    }
    lastOffset_ = offset;
    value_ = std::max(value_, offset + rate * (heard - at));
    return value_;
}

}  // namespace engine
