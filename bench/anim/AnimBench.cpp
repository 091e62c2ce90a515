// Animation costs per frame: running tweens, and animators playing sprite-frame clips.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

using namespace engine;

// 2,000 tweens running at once on 1,000 transforms (moves, scales, turns, fades of a value):
// one frame of the tween engine.
static void BM_TweensRunning(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    float sink = 0;
    for (int i = 0; i < 1000; ++i) {
        auto* t = GameObject::Create("t")->transform();
        if (i % 2)
            DOLocalMove(t, {1, 2, 0}, 1 + 0.001f * i).SetLoops(-1, LoopType::Yoyo);
        else
            DOLocalRotate(t, 360, 2, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Incremental);
        if (i % 2)
            DOScale(t, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
        else
            DOFloat([&] { return sink; }, [&](float v) { sink = v; }, 1, 0.7f).SetLoops(-1);
    }
    h.Step();  // the new tweens start moving
    auto* sys = TweenSystem::Current();
    for (auto _ : state) sys->Animate();
    state.counters["tweens"] = Tweens::ActiveCount();
}
BENCHMARK(BM_TweensRunning)->Unit(benchmark::kMillisecond);

// 200 animators, each on a 12-frame sprite clip at 24 frames per second with a speed
// parameter and an any-state trigger transition: one frame of the animation step.
static void BM_AnimatorsOnSpriteClips(benchmark::State& state) {
    Harness h({.tempDataDir = false});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "idle";
    clip->loop = true;
    clip->length = 0.5f;
    SpriteTrack track;
    for (int f = 0; f < 12; ++f) {
        std::string name = "frame";
        name += std::to_string(f);
        track.keys.push_back(
            {f / 24.0f, name,
             Sprite::Create(Texture::White(), {0, 0, 4, 4}, {0.5f, 0}, 100, name)});
    }
    clip->spriteTracks.push_back(track);
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"IdleSpeed", AnimatorControllerParameterType::Float, 1, 0, false},
                     {"Idle", AnimatorControllerParameterType::Trigger, 0, 0, false}};
    AnimatorState st;
    st.name = "Idle";
    st.nameHash = Animator::StringToHash("Idle");
    st.fullPathHash = Animator::StringToHash("Base Layer.Idle");
    st.clip = clip;
    st.loop = true;
    st.speedParameter = 0;
    c->states.push_back(st);
    AnimatorStateTransition tr;
    tr.from = -1;
    tr.to = 0;
    tr.conditions.push_back({1, AnimatorConditionMode::If, 0});
    c->transitions.push_back(tr);
    c->anyStateTransitions.push_back(0);
    c->animationClips.push_back(clip);
    for (int i = 0; i < 200; ++i) {
        auto* go = GameObject::Create("singer");
        go->AddComponent<SpriteRenderer>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(c);
        a->SetFloat("IdleSpeed", 1 + 0.01f * i);
    }
    h.Step();
    auto* sys = AnimatorSystem::Current();
    for (auto _ : state) sys->Animate();
    state.counters["animators"] = static_cast<double>(sys->count());
}
BENCHMARK(BM_AnimatorsOnSpriteClips)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
