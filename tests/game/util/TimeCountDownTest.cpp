/*
 * Checks a countdown that shows its seconds in a label, reports each tick and calls back at the
 * end. A helper runs a whole countdown at a chosen frame length and records the ticks, their
 * times, the texts and the end calls, and most tests compare that record. The last test drives the
 * component directly, to stop it and to start it again from its own callback.
 */
#include "game/util/TimeCountDown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"

using brindle::TimeCountDown;

namespace {

struct Record {
    std::vector<int> ticks;
    std::vector<double> tickTimes;  // real seconds
    std::vector<std::string> texts;
    std::vector<bool> ends;
};

// Runs a countdown of `seconds` on a harness of `frame` seconds per step for `run` seconds,
// recording what it reports and every text it shows.
Record RunCountdown(double frame, int seconds, double run, float timeScale = 1) {
    engine::HarnessOptions o;
    o.frameSeconds = frame;
    engine::Harness h(o);
    engine::Time::SetTimeScale(timeScale);
    auto* go = engine::GameObject::Create("Countdown");
    auto* label = go->AddComponent<engine::Text>();
    auto* cd = go->AddComponent<TimeCountDown>();
    h.Step();
    Record r;
    cd->StartRun(
        seconds, [&](bool done) { r.ends.push_back(done); },
        [&](int s) {
            r.ticks.push_back(s);
            r.tickTimes.push_back(engine::Time::realtimeSinceStartupAsDouble());
        });
    // The list begins with the text shown at the start, so back() is valid in the loop, which adds
    // only changes.
    r.texts.push_back(label->text);
    // The end is measured on the harness clock. Game time would stand still at a time scale of 0
    // and the loop would not finish.
    double end = h.clock().Now() + run;
    while (h.clock().Now() < end) {
        h.Step();
        if (r.texts.back() != label->text) r.texts.push_back(label->text);
    }
    // The time scale is global, so it is put back for later tests.
    engine::Time::SetTimeScale(1);
    return r;
}

}  // namespace

TEST(TimeCountDownTest, ThreeSecondsTickTwoOneZeroThenEnd) {
    Record r = RunCountdown(1.0 / 60, 3, 5);
    EXPECT_EQ(r.ticks, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(r.texts, (std::vector<std::string>{"3", "2", "1", "0"}));
    ASSERT_EQ(r.tickTimes.size(), 3u);
    // A tick can only fall on a frame, so its spacing may be off by about a frame of 1/60 s.
    EXPECT_NEAR(r.tickTimes[2] - r.tickTimes[1], 1.0, 1.5 / 60);
    EXPECT_EQ(r.ends, std::vector<bool>{true});
}

TEST(TimeCountDownTest, AnUpdateLandingExactlyOnZeroWaitsOneMoreInterval) {
    // Quarter seconds add up exactly in binary, so an update meets zero precisely. That does not
    // end the countdown yet: one more interval passes, with a tick of −1, before the single end
    // call.
    Record r = RunCountdown(0.25, 3, 6);
    EXPECT_EQ(r.ticks, (std::vector<int>{2, 1, 0, -1}));
    EXPECT_EQ(r.ends, std::vector<bool>{true});
}

TEST(TimeCountDownTest, CountsInRealTimeEvenWithTheGameStopped) {
    Record r = RunCountdown(1.0 / 60, 2, 4, 0);
    EXPECT_EQ(r.ticks, (std::vector<int>{1, 0}));
    EXPECT_EQ(r.ends.size(), 1u);
}

TEST(TimeCountDownTest, TextFormatsStopAndARestartFromTheCallback) {
    engine::Harness h;
    auto* go = engine::GameObject::Create("Countdown");
    auto* label = go->AddComponent<engine::Text>();
    auto* cd = go->AddComponent<TimeCountDown>();
    cd->isTimeFormat = true;
    cd->prefixTxt = "Còn ";
    cd->endTxt = "!";
    h.Step();
    int ends = 0;
    cd->StartRun(
        65, [&](bool) { ++ends; }, nullptr);
    EXPECT_EQ(label->text, "Còn 1m 5sec!");
    cd->Stop();
    h.StepSeconds(70);
    EXPECT_EQ(ends, 0) << "stopping runs no callback";
    // It was stopped before another frame ran, so all 65 seconds are still left.
    EXPECT_EQ(cd->GetTime(), 65);

    int restarts = 0;
    // The function is held in a named variable so that it can hand itself to the next StartRun.
    // The counter limits this to one restart.
    std::function<void(bool)> again = [&](bool) {
        if (++restarts < 2) cd->StartRun(1, again, nullptr);
    };
    cd->isTimeFormat = false;
    cd->StartRun(1, again, nullptr);
    // Six seconds leave room for two runs of one second and the extra interval that each may need
    // to end.
    h.StepSeconds(6);
    EXPECT_EQ(restarts, 2);
    EXPECT_FALSE(cd->isRunning());

    cd->setUpdateTextFlag(false);
    cd->setText("—");
    cd->StartRun(3, nullptr, nullptr);
    cd->setUpdateTextFlag(false);
    // This goes past the first whole second, when the label would otherwise have moved on from 3.
    h.StepSeconds(1.1);
    EXPECT_EQ(label->text, "Còn 3!") << "StartRun shows the time; updates are off afterwards";
}
