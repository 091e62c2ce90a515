// The session's timing on the harness clock: the player's offset against the loopback audio,
// keys between frames judged at their own moment, a hold released between frames, and settings
// changed while paused taking effect on resume.
//
//   frames   |-------|-------|-------|        60 per second
//   tile        ─────────┼────────            its bottom meets the line here
//   key                  ^ pressed here, between two frames: judged here, not at the next |
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioEncode.h"
#include "engine/io/Files.h"
#include "engine/testing/AudioTesting.h"
#include "game/progress/KeyBindings.h"
#include "game/progress/SettingController.h"
#include "game/session/gameplay/LaneKeys.h"
#include "tests/game/session/gameplay/SessionRig.h"

namespace brindle::test {
namespace {

constexpr double DELAY = 0.05 + 0.175;  // DELAY_TIME_PLAY_MUSIC + DELAY_TIME_CUSTOM_DEFAULT

// A rig whose song really plays: a tone of `seconds` on the loopback device, loaded through the
// music player; the audio's arrival starts the count-in as in a real session.
struct AudioRig : SessionRig {
    explicit AudioRig(const std::string& chart, double seconds = 12) : SessionRig(chart) {
        engine::InstallLoopbackAudio(h);
        auto pcm = engine::MakeTone(seconds, 2, 44100, 440);
        EXPECT_TRUE(engine::Files::WriteBytes(h.dataDir() + "/MusicData/rig.mp3",
                                              engine::EncodeWav(pcm, 2, 44100)));
        mc->gameController = gc;
        mc->currentSong->hasVocal = false;
    }
    void Load() {
        mc->LoadMusic(mc->currentSong);
        for (int i = 0; i < 4; ++i) {
            engine::AudioClip::WaitForPendingLoads();
            h.Step();
        }
    }
    // The chart time heard now (the loopback's position is exact).
    double Heard() const { return mc->musicPlayer->GetTimeAsDouble(); }
};

// Where tile `id` crossed the line, on the clock `now` reads after each session step.
struct Crossing {
    std::optional<double> at;
    float lastY = 0;
    double lastT = 0;
    bool seen = false;
    void Watch(GameController& gc, int id, std::function<double()> now) {
        gc.onAfterStep.Subscribe([this, &gc, id, now] {
            const float line = gc.tapLineHeight();
            for (BoxBase* t : gc.TilesInUse()) {
                if (t->boxID != id) continue;
                const float y = t->worldHeight();
                const double n = now();
                if (seen && !at && lastY > line && y <= line)
                    at = lastT + (n - lastT) * (lastY - line) / static_cast<double>(lastY - y);
                seen = true;
                lastY = y;
                lastT = n;
            }
        });
    }
};

TEST(Timing, TheOffsetMovesTileArrivalByExactlyItsAmount) {
    // One player tile at chart time 3 s: it meets the line when the player hears 3.225 s, that
    // is when the device plays 3.225 s + the offset.
    for (int offsetMs : {-300, -120, 0, 40, 300}) {
        SCOPED_TRACE(offsetMs);
        AudioRig rig(ChartText({{{3.0f, 0.1f, 0, true}}}));
        SettingController::setAudioOffsetMs(offsetMs);
        rig.gc->ApplySettings();
        Crossing heard, harness;
        heard.Watch(*rig.gc, 1, [&] { return rig.Heard(); });
        harness.Watch(*rig.gc, 1, [&] { return rig.h.clock().Now(); });
        double soundStart = -1;  // harness time at which the song's 0 s is heard
        rig.gc->onAfterStep.Subscribe([&] {
            if (soundStart < 0 && rig.gc->musicStarted())
                soundStart = rig.h.clock().Now() - rig.Heard();
        });
        rig.Load();
        ASSERT_TRUE(rig.h.StepUntil([&] { return harness.at.has_value(); }, 60 * 20));
        EXPECT_NEAR(*heard.at, 3.0 + DELAY + offsetMs / 1000.0, 1e-4);
        EXPECT_NEAR(*harness.at - soundStart, 3.0 + DELAY + offsetMs / 1000.0, 1e-4);
        EXPECT_EQ(rig.gc->sessionClock().offset(), offsetMs / 1000.0);
    }
}

// The key's press is judged where the tile stood at that moment: the error against the
// tile's exact crossing is nothing, where judging at the frame would be off by the rest of it.
TEST(Timing, AKeyPressedBetweenFramesIsJudgedAtItsMoment) {
    struct Case {
        float above;  // world units over the line at the frame before the press
        bool atEvent;
    } cases[] = {{0.01f, true}, {0.05f, true},  {0.11f, true}, {0.5f, true},
                 {1.3f, true},  {0.05f, false}, {0.11f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.above << (c.atEvent ? " at the event" : " at the frame"));
        SessionRig rig;
        LaneKeys::Install();
        rig.gc->judgeAtEventTime = c.atEvent;
        rig.Play();
        rig.h.Step(3);
        rig.TileAt(2, c.above);
        const double crossing = engine::Time::unscaledTimeAsDouble() + c.above / 8.0;
        rig.in.PressKeyAt(crossing, engine::KeyCode::J);
        rig.in.ReleaseKeyAt(crossing + 0.1, engine::KeyCode::J);
        rig.h.StepSeconds(0.3);
        ASSERT_EQ(rig.gc->tileHits.size(), 1u);
        const TileHit& hit = rig.gc->tileHits[0];
        EXPECT_EQ(hit.state, BoxBase::PERFECT);
        if (c.atEvent) {
            EXPECT_NEAR(hit.errorMs, 0.0, 0.1);
        } else {
            // Judged at the frame after: late by what is left of the frame.
            const double frame = 1000.0 / 60;
            const double left = frame - std::fmod(c.above / 8.0 * 1000.0, frame);
            EXPECT_NEAR(hit.errorMs, left, 0.1);
        }
    }
}

TEST(Timing, AHoldCountsUpToTheMomentTheKeyCameUp) {
    //  tile  -----[##########]-----   8 world units (1 s at 8 units/s)
    //  key        ^down      ^up 0.4037 s later, between two frames
    SessionRig rig;
    LaneKeys::Install();
    rig.Play();
    rig.h.Step(3);
    BoxBase* tile = rig.TileAt(1, 0.2f, 1.0f);
    const double crossing = engine::Time::unscaledTimeAsDouble() + 0.2 / 8.0;
    rig.in.PressKeyAt(crossing, engine::KeyCode::F);
    rig.in.ReleaseKeyAt(crossing + 0.4037, engine::KeyCode::F);
    rig.h.StepSeconds(0.6);
    EXPECT_TRUE(tile->isCalculateScore);
    EXPECT_NEAR(tile->maxSizeTouchY, 8 * 0.4037, 1e-3);
}

// A pad's d-pad and face buttons play the lanes like the keys, at their moments; a key and a
// button down on one lane are one finger, lifted when the last comes up; Start pauses.
TEST(Timing, PadButtonsPlayTheLanesAndTwoHoldersMakeOneFinger) {
    SessionRig rig;
    LaneKeys::Install();
    rig.Play();
    rig.h.Step(3);
    BoxBase* tile = rig.TileAt(0, 0.07f, 1.0f);  // a hold in lane 0
    const double crossing = engine::Time::unscaledTimeAsDouble() + 0.07 / 8.0;
    rig.in.PressPadAt(crossing, engine::PadButton::DpadLeft);
    rig.in.PressKeyAt(crossing + 0.05, engine::KeyCode::D);
    rig.in.ReleasePadAt(crossing + 0.10, engine::PadButton::DpadLeft);
    rig.in.ReleaseKeyAt(crossing + 0.30, engine::KeyCode::D);
    rig.h.StepSeconds(0.5);
    ASSERT_EQ(rig.gc->tileHits.size(), 1u);
    EXPECT_NEAR(rig.gc->tileHits[0].errorMs, 0.0, 0.1);
    EXPECT_NEAR(tile->maxSizeTouchY, 8 * 0.30, 1e-3);  // held until the key came up
    rig.in.PressPad(engine::Time::frameCount() + 1, engine::PadButton::Start);
    rig.h.Step(2);
    EXPECT_EQ(rig.gc->gameState, GameController::PAUSE);
}

// Changed while the pause popup is up, the offset, the opponent's tiles and the bindings all
// hold once play goes on: the sound is moved to keep the tiles where they were.
TEST(Timing, SettingsChangedWhilePausedApplyOnResume) {
    AudioRig rig(
        ChartText({{{2.0f, 0.1f, 0, true}}, {{5.0f, 0.1f, 1, false}}, {{6.0f, 0.1f, 3, true}}}));
    Crossing heard;
    heard.Watch(*rig.gc, 3, [&] { return rig.Heard(); });
    rig.Load();
    ASSERT_TRUE(
        rig.h.StepUntil([&] { return rig.gc->musicStarted() && rig.Heard() > 2.6; }, 60 * 20));
    rig.gc->PauseGame();
    const double moving = rig.gc->sessionClock().movingTime();
    SettingController::setAudioOffsetMs(150);
    SettingController::setDisplayOpNote(false);
    KeyBindings b = KeyBindings::Current();
    ASSERT_EQ(b.BindKey(BindAction::Lane3, 0, engine::KeyCode::L), KeyBindings::Result::Bound);
    KeyBindings::SetCurrent(b);
    rig.h.StepSeconds(1);
    EXPECT_EQ(rig.gc->sessionClock().offset(), 0.0);  // nothing moves while paused
    rig.gc->ResumeGame();
    ASSERT_TRUE(rig.h.StepUntil([&] { return rig.gc->isPlaying(); }, 60 * 4));  // the count-in
    rig.h.Step();
    EXPECT_NEAR(rig.gc->sessionClock().movingTime(), moving + 1.0 / 60, 1e-6);
    EXPECT_DOUBLE_EQ(rig.gc->sessionClock().offset(), 0.15);
    // The opponent's tile spawned after the resume is hidden; the player's tile meets the line
    // 0.15 s later on the sound, and the new key plays it.
    ASSERT_TRUE(rig.h.StepUntil([&] { return rig.gc->numBoxGen >= 3; }, 60 * 10));
    for (BoxBase* t : rig.gc->TilesInUse()) {
        if (t->isOpponent) {
            EXPECT_FALSE(t->isShowNote);
        }
    }
    LaneKeys::Install();
    ASSERT_TRUE(rig.h.StepUntil([&] { return heard.at.has_value(); }, 60 * 10));
    EXPECT_NEAR(*heard.at, 6.0 + DELAY + 0.15, 1e-3);
    rig.in.PressKeyNext(engine::KeyCode::L);
    rig.h.Step();
    EXPECT_EQ(rig.gc->judgementCounts[BoxBase::PERFECT], 1);
    KeyBindings::SetCurrent(KeyBindings::Defaults());
}

}  // namespace
}  // namespace brindle::test
