#pragma once
// SessionClock: the one clock a session takes its time from. When a tile seems late, read here.
//
// Three small layers, each a ChartClock reading the one below it (seconds of chart time, the
// song's own time from its play-start point):
//
//   SongPosition    where the mixer stands in the main track. Until the track plays, a
//                   pre-roll that runs on with the frames from where the song will start, so
//                   nothing above it steps when the sound comes in.
//   DeviceLatency   minus the output latency the device reports: what the speaker plays now.
//   PlayerOffset    minus the player's audio offset (seconds, positive when the player hears
//                   the sound late: headphones, a TV): what the player hears now.
//
// On top, the moving time (seconds the tiles have moved; GameController's currentTimePlayNote
// and look-ahead clock currentTimePlayMusic both read it): the player's chart time plus the
// look-ahead timeMoving, never going back. The tile container's height and the rows handed out
// both follow it, so a tile for a note at chart time S meets the tap line when the player
// hears S + DELAY_TIME_PLAY_MUSIC + DELAY_TIME_CUSTOM_DEFAULT; an offset O moves that moment
// O later on the device's clock, and the song's audio starts O earlier, from the point that
// keeps the clock continuous.
//
//   SessionClock clock;
//   clock.SetTrack(position, latency);   // the song's reading and the device's latency
//   clock.Reset(timeMoving, offset);      // moving time 0
//   clock.Step(dt, Time::unscaledTimeAsDouble(), Time::unscaledDeltaTime());  // per frame
//   if (!playing && clock.TrackDue()) { seek(clock.TrackStartPosition()); play(); }
//   clock.MovingTimeAt(touch.time);       // where the session stood at an input event
//
// Frames. Each Step remembers the frame's span on the unscaled timeline and the moving time at
// both ends, so an input event between two frames is placed at its own moment (interpolated,
// within the frame). Pure arithmetic over the two readings it is given: tests drive it without
// audio.
#include <functional>
#include <optional>

namespace brindle {

// A clock in seconds of chart time.
class ChartClock {
public:
    virtual ~ChartClock() = default;
    virtual double Seconds() const = 0;
};

// The song: the mixer's position in the main track while it plays (chart seconds), the
// pre-roll otherwise.
class SongPosition : public ChartClock {
public:
    // nullopt while the track is not playing.
    using Reading = std::function<std::optional<double>()>;
    void SetReading(Reading r) { reading_ = std::move(r); }
    double Seconds() const override;
    bool playing() const;
    double preRoll() const { return preRoll_; }
    void SetPreRoll(double seconds) { preRoll_ = seconds; }
    void Advance(double seconds) { preRoll_ += seconds; }

private:
    Reading reading_;
    double preRoll_ = 0;
};

// Minus the device's output latency.
class DeviceLatency : public ChartClock {
public:
    explicit DeviceLatency(const ChartClock& inner) : inner_(inner) {}
    void SetLatency(std::function<double()> latency) { latency_ = std::move(latency); }
    double latency() const { return latency_ ? latency_() : 0.0; }
    double Seconds() const override { return inner_.Seconds() - latency(); }

private:
    const ChartClock& inner_;
    std::function<double()> latency_;
};

// Minus the player's offset.
class PlayerOffset : public ChartClock {
public:
    explicit PlayerOffset(const ChartClock& inner) : inner_(inner) {}
    double offset() const { return offset_; }
    void SetOffset(double seconds) { offset_ = seconds; }
    double Seconds() const override { return inner_.Seconds() - offset_; }

private:
    const ChartClock& inner_;
    double offset_ = 0;
};

class SessionClock {
public:
    static constexpr double MAX_OFFSET = 0.3;  // seconds either way

    SessionClock();
    SessionClock(const SessionClock&) = delete;
    SessionClock& operator=(const SessionClock&) = delete;

    // The song's reading (chart seconds of the mixer, nullopt while it does not play) and the
    // device latency (seconds).
    void SetTrack(SongPosition::Reading position, std::function<double()> latency);

    // Moving time 0 with the look-ahead `timeMoving` and the player's offset (seconds, clamped
    // to ±MAX_OFFSET).
    void Reset(double timeMoving, double offset);
    // A new offset. Before the track plays the pre-roll moves with it, so the moving time goes
    // on without a step; while it plays, the next TrackStartPosition (a resume) carries it.
    void SetOffset(double offset);
    // The look-ahead changed (a new tile speed); the moving time keeps its value.
    void SetLookAhead(double timeMoving);

    // One playing frame: `dt` game seconds passed; the frame stands at `frameTime` on the
    // unscaled timeline and lasted `frameSeconds` of it.
    void Step(double dt, double frameTime, double frameSeconds);

    // ---- read-outs ----
    double movingTime() const { return moving_; }
    double lookAhead() const { return lookAhead_; }
    // The chart time the player hears, as the moving time stands: movingTime − timeMoving.
    double chartTime() const { return moving_ - lookAhead_; }
    double offset() const { return player_.offset(); }
    double latency() const { return device_.latency(); }
    const SongPosition& song() const { return song_; }
    const ChartClock& heard() const { return device_; }   // what the speaker plays
    const ChartClock& player() const { return player_; }  // what the player hears

    // Moving time at `eventTime` (unscaled seconds): interpolated within the last frame, at its
    // start for anything earlier and at its end for anything later.
    double MovingTimeAt(double eventTime) const;
    // Unscaled seconds at which the moving time reaches `moving`, if it goes on as in the last
    // frame (the bot's way of pressing between frames).
    double TimeOfMovingTime(double moving) const;
    // Moving time advanced in the last frame.
    double lastAdvance() const { return moving_ - framePrevMoving_; }
    double frameTime() const { return frameTime_; }

    // Where the track must play from now (chart seconds of the mixer) for the clock to go on
    // without a step: the pre-roll while it does not play (before the start, paused), which
    // follows the moving time while it plays and any offset set meanwhile.
    double TrackStartPosition() const;
    // The song's audio is due: the pre-roll has reached the song's start.
    bool TrackDue() const { return !song_.playing() && song_.preRoll() >= 0; }

private:
    double FromPlayer(double playerSeconds) const { return playerSeconds + lookAhead_; }

    SongPosition song_;
    DeviceLatency device_;
    PlayerOffset player_;
    double lookAhead_ = 1;
    double moving_ = 0;
    double framePrevMoving_ = 0;
    double frameTime_ = 0, frameStart_ = 0;
};

}  // namespace brindle
