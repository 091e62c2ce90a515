/*
 * Checks a number that runs from one value to another, a step each frame, and is written to the
 * text label on the same object. The fixture puts both components on one object and runs a frame
 * before a test starts a run. Tests then call startRun, step the harness and look at the step
 * size, the frames used, the callbacks and the label.
 */
#include "game/util/NumberRunning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Culture.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"

using brindle::NumberRunning;

namespace {
class NumberRunningTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* go = engine::GameObject::Create("Score");
        label = go->AddComponent<engine::Text>();
        running = go->AddComponent<NumberRunning>();
        h.Step();  // a frame time to take the step from (1/60 s)
    }
    // The separators are set globally, so they would otherwise carry over into the next test.
    void TearDown() override { engine::Culture::Reset(); }
    engine::Harness h;
    engine::Text* label = nullptr;
    NumberRunning* running = nullptr;
};
}  // namespace

TEST_F(NumberRunningTest, StepsAndFramesToTheEnd) {
    struct Case {
        const char* name;
        double from, to;
        float seconds;
        double step;
        int frames;  // until the callback
    };
    // The step is the distance divided by the frames in the given time, cut to a whole number but
    // at least 1 in size. 600 over 60 frames gives 10; 3 over 60 gives 0.05, raised to 1; 100 over
    // 60 gives 1.67, cut to 1, so that run takes 100 frames instead of 60.
    const std::vector<Case> cases = {
        {"short distance counts by one", 0, 3, 1, 1, 3},
        {"long distance in about the time", 0, 600, 1, 10, 60},
        {"downwards", 5, 0, 1, -1, 5},
        {"a fraction of a step is cut towards zero", 0, 100, 1, 1, 100},
        {"no time: all at once", 0, 250, 0, 250, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0, frames = 0;
        running->startRun(c.from, c.to, c.seconds, [&] { ++calls; });
        EXPECT_DOUBLE_EQ(running->step(), c.step);
        // The cap of 1000 frames turns a callback that never comes into a failed check instead of
        // an endless loop.
        while (calls == 0 && frames < 1000) {
            h.Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_DOUBLE_EQ(running->numFrom, c.to);
        EXPECT_FALSE(running->isRunning());
    }
}

TEST_F(NumberRunningTest, EqualNumbersCallBackAtOnceAndAgainNextFrame) {
    int calls = 0;
    running->startRun(10, 10, 1, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    h.Step();
    EXPECT_EQ(calls, 2);
    h.Step(5);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(label->text, "10");
}

TEST_F(NumberRunningTest, ItsOwnLabelShowsPrefixNumberAndSuffix) {
    engine::Culture::Set(".", ",");
    running->setPrefix("Điểm: ");
    running->setSuffic(" đ");
    running->isDotFormat = true;
    running->startRun(0, 12500, 0.5f);
    // Half a second is 30 frames, and 12500 / 30 is cut to 416, so a 31st frame is needed. 40
    // frames leave room for it.
    h.Step(40);
    EXPECT_EQ(label->text, "Điểm: 12.500 đ");
    running->isDotFormat = false;
    running->startRun(2.5, 2.5, 1);
    h.Step();
    EXPECT_EQ(label->text, "Điểm: 2,5 đ");
}

TEST(NumberRunningBeforeFramesTest, StartedBeforeAnyFrameItStillRunsInAboutItsTime) {
    engine::Harness h;
    auto* running = engine::GameObject::Create("Score")->AddComponent<NumberRunning>();
    running->startRun(0, 600, 1);  // no frame has run: the frame rate stands in for its time
    EXPECT_DOUBLE_EQ(running->step(), 10);
    EXPECT_DOUBLE_EQ(NumberRunning::StepFor(0, 600, 1, 1.0f / 60), 10);
}
