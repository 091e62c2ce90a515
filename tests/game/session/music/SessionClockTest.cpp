// The session clock's layers, driven by hand: a fake track (a position while it "plays") and a
// fake latency, frames of 1/60 s.
#include <gtest/gtest.h>

#include <optional>

#include "game/session/music/SessionClock.h"

namespace brindle {
namespace {

constexpr double DT = 1.0 / 60;

struct FakeTrack {
    bool playing = false;
    double position = 0;  // chart seconds of the mixer
    double latency = 0;
    void Attach(SessionClock& c) {
        c.SetTrack(
            [this]() -> std::optional<double> {
                if (!playing) return std::nullopt;
                return position;
            },
            [this] { return latency; });
    }
};

// Steps `frames` frames from frame `*n`, the track (when playing) moving with them.
void Frames(SessionClock& c, FakeTrack& t, int frames, int* n) {
    for (int i = 0; i < frames; ++i) {
        ++*n;
        if (t.playing) t.position += DT;
        c.Step(DT, *n * DT, DT);
    }
}

//  moving  0 ───────── 0.7 (offset 0.25 + latency 0.05 − look-ahead 1 = −0.7: the pre-roll)
//  track              ^start at 0, heard 0.05 later, by the player 0.25 after that
TEST(SessionClock, TheSoundComesInWithoutAStepAndTheOffsetDelaysTheTiles) {
    SessionClock c;
    FakeTrack t;
    t.latency = 0.05;
    t.Attach(c);
    c.Reset(1.0, 0.25);
    int n = 0;
    while (!c.TrackDue()) Frames(c, t, 1, &n);
    // Due once the moving time reaches look-ahead − offset − latency: 42 frames = 0.7 s.
    EXPECT_NEAR(c.movingTime(), 0.7, 1e-9);
    EXPECT_NEAR(c.TrackStartPosition(), 0.0, 1e-9);
    t.playing = true;
    t.position = c.TrackStartPosition();
    const double before = c.movingTime();
    Frames(c, t, 1, &n);
    EXPECT_NEAR(c.movingTime() - before, DT, 1e-9);  // no step, one frame on
    Frames(c, t, 120, &n);
    // The player hears the track 0.3 s behind the mixer: chart time = track − 0.3.
    EXPECT_NEAR(c.chartTime(), t.position - 0.3, 1e-9);
    EXPECT_NEAR(c.heard().Seconds(), t.position - 0.05, 1e-12);
    EXPECT_NEAR(c.player().Seconds(), t.position - 0.3, 1e-12);
}

TEST(SessionClock, AnOffsetChangedBeforeTheSoundMovesItsStartNotTheTiles) {
    SessionClock c;
    FakeTrack t;
    t.Attach(c);
    c.Reset(1.0, 0.0);
    int n = 0;
    Frames(c, t, 30, &n);
    const double moving = c.movingTime();
    c.SetOffset(0.2);
    EXPECT_DOUBLE_EQ(c.movingTime(), moving);
    while (!c.TrackDue()) Frames(c, t, 1, &n);
    EXPECT_NEAR(c.movingTime(), 0.8, 1e-9);  // the sound starts 0.2 s sooner
    c.SetOffset(5);                          // out of range: held to 0.3
    EXPECT_DOUBLE_EQ(c.offset(), SessionClock::MAX_OFFSET);
}

TEST(SessionClock, AResumePlaysFromWhereTheTilesStandWithTheNewOffset) {
    SessionClock c;
    FakeTrack t;
    t.Attach(c);
    c.Reset(1.0, 0.0);
    int n = 0;
    while (!c.TrackDue()) Frames(c, t, 1, &n);
    t.playing = true;
    t.position = c.TrackStartPosition();
    Frames(c, t, 300, &n);
    t.playing = false;  // paused
    const double moving = c.movingTime();
    EXPECT_NEAR(c.TrackStartPosition(), t.position, 1e-9);
    c.SetOffset(-0.1);
    // The sound goes back on 0.1 s earlier in the song: heard 0.1 s sooner against the tiles.
    EXPECT_NEAR(c.TrackStartPosition(), t.position - 0.1, 1e-9);
    t.position = c.TrackStartPosition();
    t.playing = true;
    Frames(c, t, 1, &n);
    EXPECT_NEAR(c.movingTime(), moving + DT, 1e-9);
}

TEST(SessionClock, ATrackThatFallsBehindHoldsTheTilesAndEventsAreInterpolated) {
    SessionClock c;
    FakeTrack t;
    t.Attach(c);
    c.Reset(1.0, 0.0);
    t.playing = true;
    t.position = 2.0;
    int n = 0;
    Frames(c, t, 1, &n);
    const double m = c.movingTime();
    t.position -= 0.02;  // a refit of the song clock
    c.Step(DT, ++n * DT, DT);
    EXPECT_DOUBLE_EQ(c.movingTime(), m);  // held, never back
    t.position += 0.05;
    c.Step(DT, ++n * DT, DT);
    const double end = c.movingTime(), start = m;
    // An event a quarter into the frame; before the frame, after it.
    EXPECT_NEAR(c.MovingTimeAt(n * DT - 0.75 * DT), start + 0.25 * (end - start), 1e-12);
    EXPECT_DOUBLE_EQ(c.MovingTimeAt(0), start);
    EXPECT_DOUBLE_EQ(c.MovingTimeAt(99), end);
    EXPECT_NEAR(c.TimeOfMovingTime(end + 0.1), n * DT + 0.1 / ((end - start) / DT), 1e-12);
}

}  // namespace
}  // namespace brindle
