#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

const std::string FIXTURES = std::string(BRINDLE_SOURCE_DIR) + "/tests/engine/anim/fixtures/";

// Collects the clip events that reach the hero's object.
struct Listener : Component, AnimationEventReceiver {
    std::vector<std::string> got;
    void Awake() override {
        for (const char* n : {"OnBeat", "OnSingEnd", "OnCheer"})
            AddAnimationEvent(n, [this](const AnimationEvent& e) {
                got.push_back(e.functionName + ":" + e.stringParameter + ":" +
                              std::to_string(e.intParameter));
            });
    }
};

// The hero: a sprite, a "Glow" child that the sing clip shows and moves, and a listener.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimatorController::ClearCache();
        go = GameObject::Create("Hero");
        sprite = go->AddComponent<SpriteRenderer>();
        glow = GameObject::Create("Glow", go);
        glow->SetActive(false);
        listener = go->AddComponent<Listener>();
        anim = go->AddComponent<Animator>();
        ASSERT_TRUE(anim->LoadController(FIXTURES + "hero.controller.json"));
    }
    std::string Frame() const { return sprite->sprite() ? sprite->sprite()->name() : ""; }
    AnimatorStateInfo Info() const { return anim->GetCurrentAnimatorStateInfo(0); }

    Harness h;
    GameObject* go = nullptr;
    GameObject* glow = nullptr;
    SpriteRenderer* sprite = nullptr;
    Listener* listener = nullptr;
    Animator* anim = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, ControllerFileGivesParametersStatesAndClipLengths) {
    const AnimatorController* c = anim->runtimeAnimatorController();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->animationClips.size(), 3u);  // the listed clips first, then the inline one
    EXPECT_EQ(c->animationClips[0]->name, "hero_idle");
    EXPECT_FLOAT_EQ(c->animationClips[0]->length, 0.5f);  // two frames at 4 per second
    EXPECT_FLOAT_EQ(c->animationClips[1]->length, 0.3f);
    EXPECT_FLOAT_EQ(c->animationClips[2]->length, 0.4f);
    for (const char* p : {"Idle", "Sing0", "IdleSpeed", "Happy", "Combo"})
        EXPECT_TRUE(anim->HasParameter(p)) << p;
    EXPECT_FALSE(anim->HasParameter("Sing7"));
    EXPECT_FALSE(anim->HasParameter("idle"));  // names are case-sensitive
    EXPECT_TRUE(anim->HasState("Cheer"));
    EXPECT_TRUE(anim->HasState(0, Animator::StringToHash("Base Layer.Cheer")));
    // The default state plays from the start and shows its first frame at once.
    EXPECT_TRUE(Info().IsName("Idle"));
    EXPECT_TRUE(Info().IsName("Base Layer.Idle"));
    EXPECT_TRUE(Info().loop);
    EXPECT_EQ(Frame(), "idle_0");
    EXPECT_EQ(anim->GetFloat("IdleSpeed"), 1);
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionAndIsUsedUp) {
    h.Step();
    anim->SetTrigger("Sing0");
    EXPECT_TRUE(anim->GetBool("Sing0"));
    h.Step();
    EXPECT_TRUE(Info().IsName("Sing0"));
    EXPECT_FALSE(anim->GetBool("Sing0"));  // taken by the transition
    EXPECT_EQ(Frame(), "sing_left_0");
    EXPECT_TRUE(glow->activeSelf());
    h.Step(6);  // 0.1 s in
    EXPECT_EQ(Frame(), "sing_left_1");
    EXPECT_NEAR(glow->transform()->LocalPosition().y, 0.5f, 1e-4f);

    // Conditions must all hold: a bool alone is not enough, the int must pass its threshold.
    anim->Play("Idle", 0, 0);
    anim->SetBool("Happy", true);
    anim->SetInteger("Combo", 9);
    h.Step(2);
    EXPECT_TRUE(Info().IsName("Idle"));
    anim->SetInteger("Combo", 10);
    h.Step();
    EXPECT_TRUE(Info().IsName("Cheer"));
    EXPECT_TRUE(anim->GetBool("Happy"));  // bools stay set

    // A reset trigger takes no transition.
    anim->SetTrigger("Idle");
    anim->ResetTrigger("Idle");
    h.Step();
    EXPECT_TRUE(Info().IsName("Cheer"));
}

TEST_F(AnimatorTest, ExitTimeTransitionLeavesWhenTheClipHasPlayedOnce) {
    anim->Play("Sing0", 0, 0);
    h.Step(17);  // 17/60 s < 0.3 s
    EXPECT_TRUE(Info().IsName("Sing0"));
    EXPECT_LT(Info().normalizedTime, 1);
    EXPECT_FALSE(glow->activeSelf());  // hidden again at 0.2 s
    h.Step();                          // 0.3 s: normalised time 1
    EXPECT_TRUE(Info().IsName("Idle"));
    EXPECT_EQ(Info().normalizedTime, 0);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"OnSingEnd:left:0"}));
}

TEST_F(AnimatorTest, FloatParameterAndAnimatorSpeedScaleTheStatesPace) {
    anim->SetFloat("IdleSpeed", 2);
    h.Step(15);  // 0.25 s at twice the pace: one whole 0.5 s loop
    EXPECT_NEAR(Info().normalizedTime, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Info().speedMultiplier, 2);
    EXPECT_FLOAT_EQ(Info().speed, 1);
    EXPECT_FLOAT_EQ(Info().length, 0.5f);
    anim->speed = 0.5f;
    h.Step(30);  // 0.5 s at 2 × 0.5
    EXPECT_NEAR(Info().normalizedTime, 2.0f, 1e-4f);

    // Disabled, it stands still; enabled again, it goes on from there.
    anim->SetEnabled(false);
    h.Step(30);
    EXPECT_NEAR(Info().normalizedTime, 2.0f, 1e-4f);
    anim->SetEnabled(true);
    h.Step(15);
    EXPECT_NEAR(Info().normalizedTime, 2.5f, 1e-4f);
}

TEST_F(AnimatorTest, EventsFireOncePerLoopAndOnceAtTheEndOfAOneShot) {
    h.Step(120);  // 2 s of a 0.5 s loop with its event at 0.25 s
    EXPECT_EQ(listener->got.size(), 4u);
    // A long hitch passes the same loops in one step: still once per loop.
    listener->got.clear();
    anim->Step(1.0f);
    EXPECT_EQ(listener->got.size(), 2u);

    // The one-shot's end event fires once, on the frame it ends (and the state moves on).
    listener->got.clear();
    go->AddComponent<Animator>();  // a second animator on the object does not double events
    anim->Play("Sing0", 0, 0);
    anim->Step(0.2f);
    EXPECT_TRUE(listener->got.empty());
    anim->Step(0.1f);
    EXPECT_EQ(listener->got, (std::vector<std::string>{"OnSingEnd:left:0"}));
    EXPECT_TRUE(Info().IsName("Idle"));

    // An event with no receiver is reported once, not every loop.
    listener->RemoveAnimationEvent("OnBeat");
    anim->Play("Idle", 0, 0);
    anim->Step(2.0f);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(h.log().Contains("'OnBeat'"));
}

TEST_F(AnimatorTest, PlayJumpsOrKeepsGoingAndUnknownNamesAreOnlyLogged) {
    h.Step(6);
    float nt = Info().normalizedTime;
    anim->Play("Idle");  // already playing: keeps its time
    EXPECT_EQ(Info().normalizedTime, nt);
    anim->Play("Idle", 0, 0.5f);
    EXPECT_FLOAT_EQ(Info().normalizedTime, 0.5f);
    EXPECT_EQ(Frame(), "idle_1");
    anim->Play("Sing0", 0, 1);  // its last frame
    EXPECT_EQ(Frame(), "sing_left_1");
    EXPECT_FALSE(Info().loop);

    anim->Play("Nope");
    anim->SetTrigger("Nope");
    EXPECT_FALSE(anim->GetBool("Nope"));
    EXPECT_TRUE(Info().IsName("Sing0"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "state 'Nope' could not be found"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "parameter 'Nope' does not exist"));
}

TEST_F(AnimatorTest, ReactivatingTheObjectRestartsTheDefaultState) {
    anim->SetFloat("IdleSpeed", 3);
    anim->Play("Cheer", 0, 0.5f);
    go->SetActive(false);
    h.Step(5);
    go->SetActive(true);
    EXPECT_TRUE(Info().IsName("Idle"));
    EXPECT_EQ(Info().normalizedTime, 0);
    EXPECT_EQ(anim->GetFloat("IdleSpeed"), 3);  // parameters are kept
}

TEST_F(AnimatorTest, AReceiverMayDestroyTheObjectFromAnEvent) {
    listener->AddAnimationEvent("OnBeat", [this](const AnimationEvent&) { DestroyImmediate(go); });
    h.Step(30);  // the event at 0.25 s takes the animator with it
    EXPECT_EQ(World::Current().Find("Hero"), nullptr);
}

TEST(AnimatorFiles, BrokenControllersAreRefusedOrTrimmedAndLogged) {
    Harness h;
    EXPECT_EQ(AnimatorController::Load(FIXTURES + "missing.controller.json"), nullptr);
    EXPECT_EQ(AnimatorController::Parse("[1, 2]", "", "t"), nullptr);
    EXPECT_EQ(AnimatorController::Parse(R"({"states": []})", "", "t"), nullptr);
    auto c = AnimatorController::Parse(R"({
        "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Go", "type": "float"},
                       {"name": "Odd", "type": "vector"}],
        "states": [{"name": "A"}, {"name": "B", "clip": "nowhere"}],
        "defaultState": "Z",
        "transitions": [{"from": "A", "to": "Q"},
                        {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "mode": "greater"}]},
                        {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}]
    })",
                                       "", "t");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parameters.size(), 1u);
    EXPECT_EQ(c->states.size(), 2u);
    EXPECT_EQ(c->defaultState, 0);
    EXPECT_EQ(c->transitions.size(), 1u);  // only the well-formed one
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "clip 'nowhere' not found"));

    // A state without a clip still runs on a one-second clock.
    auto* go = GameObject::Create("x");
    auto* a = go->AddComponent<Animator>();
    a->SetController(c);
    a->SetTrigger("Go");
    h.Step();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("B"));
    h.Step(30);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-4f);
}
