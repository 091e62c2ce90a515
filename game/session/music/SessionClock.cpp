#include "game/session/music/SessionClock.h"

#include <algorithm>
#include <cmath>

namespace brindle {

double SongPosition::Seconds() const {
    if (reading_)
        if (std::optional<double> p = reading_()) return *p;
    return preRoll_;
}

bool SongPosition::playing() const {
    return reading_ && reading_().has_value();
}

SessionClock::SessionClock() : device_(song_), player_(device_) {}

void SessionClock::SetTrack(SongPosition::Reading position, std::function<double()> latency) {
    song_.SetReading(std::move(position));
    device_.SetLatency(std::move(latency));
}

void SessionClock::Reset(double timeMoving, double offset) {
    lookAhead_ = timeMoving;
    player_.SetOffset(std::clamp(offset, -MAX_OFFSET, MAX_OFFSET));
    moving_ = framePrevMoving_ = 0;
    // Moving time 0 is the player's chart time −timeMoving; the mixer must be the offset and
    // the latency ahead of that.
    song_.SetPreRoll(-lookAhead_ + player_.offset() + device_.latency());
}

void SessionClock::SetOffset(double offset) {
    offset = std::clamp(offset, -MAX_OFFSET, MAX_OFFSET);
    if (!song_.playing()) song_.Advance(offset - player_.offset());
    player_.SetOffset(offset);
}

void SessionClock::SetLookAhead(double timeMoving) {
    if (!song_.playing()) song_.Advance(lookAhead_ - timeMoving);
    lookAhead_ = timeMoving;
}

void SessionClock::Step(double dt, double frameTime, double frameSeconds) {
    framePrevMoving_ = moving_;
    frameTime_ = frameTime;
    frameStart_ = frameTime - std::max(0.0, frameSeconds);
    if (!song_.playing()) {
        song_.Advance(dt);
        moving_ += dt;
        return;
    }
    // The tiles never climb back: a reading that falls behind (the sound's first moments on a
    // real output, a refit of the song clock) holds them until the sound catches up.
    moving_ = std::max(moving_, FromPlayer(player_.Seconds()));
    // Where the track would stand should it stop now (a pause): the resume plays from there.
    song_.SetPreRoll(TrackStartPosition());
}

double SessionClock::MovingTimeAt(double eventTime) const {
    const double span = frameTime_ - frameStart_;
    if (!(span > 0)) return moving_;
    const double k = std::clamp((eventTime - frameStart_) / span, 0.0, 1.0);
    return framePrevMoving_ + (moving_ - framePrevMoving_) * k;
}

double SessionClock::TimeOfMovingTime(double moving) const {
    const double span = frameTime_ - frameStart_;
    const double advance = moving_ - framePrevMoving_;
    // No motion to go by (the first frame): a second of moving time per second.
    const double rate = span > 0 && advance > 0 ? advance / span : 1.0;
    return frameTime_ + (moving - moving_) / rate;
}

double SessionClock::TrackStartPosition() const {
    if (!song_.playing()) return song_.preRoll();
    return moving_ - lookAhead_ + player_.offset() + device_.latency();
}

}  // namespace brindle
