// The singers' controllers driven the way the session drives them: a trigger per hit, hold and
// miss, "Idle" on every beat. Every singer of the cast must show the right frames and come back
// to its bob by itself, and a beat must not cut a pose short.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"

namespace {

using namespace engine;

class SingerAnimation : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        AnimatorController::ClearCache();
        go = GameObject::Create(GetParam());
        sprite = go->AddComponent<SpriteRenderer>();
        anim = go->AddComponent<Animator>();
        ASSERT_TRUE(anim->LoadController(std::string("anim/") + GetParam()));
        h.Step();
    }
    std::string Frame() const { return sprite->sprite() ? sprite->sprite()->name() : ""; }
    std::string State() const { return anim->GetCurrentAnimatorStateInfo(0).name; }
    void Beat() { anim->SetTrigger("Idle"); }

    Harness h{HarnessOptions{1.0 / 60.0, true, std::string(BRINDLE_SOURCE_DIR) + "/content"}};
    GameObject* go = nullptr;
    SpriteRenderer* sprite = nullptr;
    Animator* anim = nullptr;
};

TEST_P(SingerAnimation, BobsOnTheBeatAtTheGivenSpeed) {
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Frame(), "idle_0");
    anim->SetFloat("IdleSpeed", 2);  // two loops a second: 0.15 s in is 0.3 s into the 0.5 s clip
    h.StepSeconds(0.15);
    EXPECT_EQ(Frame(), "idle_2");
    Beat();
    h.Step();
    EXPECT_EQ(Frame(), "idle_0") << "the beat restarts the bob";
}

TEST_P(SingerAnimation, ATapShowsItsPoseThenTheBobComesBackAndABeatDoesNotCutIt) {
    //  Sing2 --[sing_2][sing_2_b .......... ]-- Idle
    //  beats        ^             ^
    for (int d = 0; d < 4; ++d) {
        const std::string dir = std::to_string(d);
        anim->SetTrigger("Sing" + dir);
        h.Step();
        EXPECT_EQ(Frame(), "sing_" + dir);
        h.StepSeconds(0.1);
        EXPECT_EQ(Frame(), "sing_" + dir + "_b");
        Beat();
        h.StepSeconds(0.2);
        EXPECT_EQ(State(), "Sing" + dir);
        h.StepSeconds(0.2);
        EXPECT_EQ(State(), "Idle");
    }
}

TEST_P(SingerAnimation, AHoldKeepsItsPoseUntilReleasedThenReturnsToTheBob) {
    anim->SetTrigger("SingLongStart1");
    h.Step();
    EXPECT_EQ(State(), "SingLong1");
    for (int beat = 0; beat < 6; ++beat) {
        Beat();
        h.StepSeconds(0.5);
        EXPECT_EQ(State(), "SingLong1");
        EXPECT_TRUE(Frame() == "sing_1" || Frame() == "sing_1_b") << Frame();
    }
    anim->ResetTrigger("SingLongStart1");
    anim->SetTrigger("SingLongEnd1");
    h.Step();
    EXPECT_EQ(State(), "SingLongEnd1");
    h.StepSeconds(0.25);
    EXPECT_EQ(State(), "Idle");
}

TEST_P(SingerAnimation, AMissFlinchesInItsDirectionAndRecovers) {
    anim->SetTrigger("MissNote3");
    h.Step();
    EXPECT_EQ(Frame(), "miss_3");
    h.StepSeconds(0.55);
    EXPECT_EQ(State(), "Idle");
}

INSTANTIATE_TEST_SUITE_P(Cast, SingerAnimation,
                         ::testing::Values("bim", "papa", "meo", "robo", "sao"));

}  // namespace
