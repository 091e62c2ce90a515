/*
 * Checks that a bar's width follows its progress, with or without motion, and that the last value
 * can be remembered. Tests build a bar with a fill rectangle as its child, run a frame so that it
 * is set up, and then update the progress and read the fill's width.
 */
#include "game/util/ProgressBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/RectTransform.h"

using brindle::ProgressBar;

namespace {
class ProgressBarTest : public ::testing::Test {
protected:
    ProgressBar* MakeBar(const char* name) {
        auto* go = engine::GameObject::Create(name);
        auto* bar =
            engine::GameObject::Create("Fill", go)->ReplaceTransform<engine::RectTransform>();
        bar->SetSizeDelta({100, 40});
        auto* p = go->AddComponent<ProgressBar>();
        p->progressBar = bar;
        return p;
    }
    float Width(ProgressBar* p) { return p->progressBar->sizeDelta().x; }
    engine::Harness h;
};
}  // namespace

TEST_F(ProgressBarTest, WidthIsTheFractionHeldBetweenTheEnds) {
    ProgressBar* p = MakeBar("Stars");
    h.Step();
    EXPECT_EQ(p->progressBar->pivot(), (engine::Vector2{0, 0.5f})) << "grows to the right";
    struct Case {
        float progress, width;
    };
    // The width is the progress times 1080, held between 60 and 1080. So 0.5 gives 540, while 0.01
    // would give 10.8 and is raised to 60. NaN must end at the lower bound as well.
    const std::vector<Case> cases = {
        {0, 60}, {0.5f, 540}, {1, 1080}, {2, 1080}, {-1, 60}, {0.01f, 60}, {std::nanf(""), 60},
    };
    for (const auto& c : cases) {
        p->UpdateProgressStar(c.progress);
        EXPECT_FLOAT_EQ(Width(p), c.width) << c.progress;
        EXPECT_FLOAT_EQ(p->progressBar->sizeDelta().y, 40) << "height unchanged";
    }
}

TEST_F(ProgressBarTest, AnimatedItGetsThereInItsTime) {
    ProgressBar* p = MakeBar("Stars");
    h.Step();
    p->UpdateProgressStar(1, true);
    // The motion takes 2 s, so this looks halfway; the later 1.05 s goes just past its end.
    h.StepSeconds(1);
    EXPECT_GT(Width(p), 60);
    EXPECT_LT(Width(p), 1080);
    h.StepSeconds(1.05);
    EXPECT_FLOAT_EQ(Width(p), 1080);
}

TEST_F(ProgressBarTest, ARememberedValueComesBackUnderTheObjectName) {
    ProgressBar* first = MakeBar("WeekProgress");
    first->isSaveLastValue = true;
    h.Step();
    first->UpdateProgressStar(0.25f, true);
    // The target is stored at once, while the bar is still moving.
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("WeekProgress"), 0.25f);

    // The object name is the storage key, so a second bar of the same name reads the first one's
    // value: 0.25 × 1080 = 270.
    ProgressBar* again = MakeBar("WeekProgress");
    again->isSaveLastValue = true;
    h.Step();
    EXPECT_FLOAT_EQ(again->progress(), 0.25f);
    EXPECT_FLOAT_EQ(Width(again), 270) << "shown without motion";
}
