/*
 * Drives idle motions with tweens on each component's own transform. The transform is also the key
 * by which OnDestroy ends what still runs, so no tween is left writing to a destroyed object.
 */
#include "game/util/IdleLoops.h"

#include "engine/anim/TransformTweens.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace brindle {

using namespace engine;

void RotationLoop::Start() {
    // The negated comparison also catches NaN, along with zero and negative times.
    if (!(timePerLoop > 0)) return;  // no speed to turn at
    DOLocalRotate(transform(), 360.0f, timePerLoop, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(LOOPS, LoopType::Incremental);
}

void RotationLoop::OnDestroy() {
    Tweens::Kill(transform());
}

void ScaleInOut::Start() {
    Transform* t = transform();
    // Read once, before the tween changes it, so every breath returns to the same size.
    Vector3 rest = t->LocalScale();
    DOSequence()
        .Append(DOScale(t, rest * scale, time))
        .Append(DOScale(t, rest, time))
        .AppendInterval(delayTime)
        .SetLoops(-1)
        .SetTarget(t);
}

void ScaleInOut::OnDestroy() {
    Tweens::Kill(transform());
}

void ShakeRandom::Start() {
    wait_ = Random::Range(minTime, maxTime);
    StartCoroutine(Loop());
}

Routine ShakeRandom::Loop() {
    for (int i = 0; i < LOOPS; ++i) {
        // The shake is not awaited, so the wait counts from its start: a 3 second wait with a 1
        // second shake leaves about 2 seconds still.
        co_await WaitForSeconds(wait_);
        DOShakeRotation(transform(), timeShake, strengthRotate, 10, 90, true);
    }
}

void ShakeRandom::OnDestroy() {
    StopAllCoroutines();
    Tweens::Kill(transform());
}

void ImageScaleTick::Remember() {
    // Keeps a later Start from storing a scale in mid-pulse as the resting one.
    if (remembered_) return;
    rest_ = transform()->LocalScale();
    remembered_ = true;
}

void ImageScaleTick::Start() {
    Remember();
}

void ImageScaleTick::Tick(int bpm) {
    Remember();  // a beat may come before the first frame
    Transform* t = transform();
    // A pulse lasts twice `time`, 1 second by default, so a beat can arrive during one; the old
    // pulse must end before the scale is reset.
    Tweens::Kill(t);
    Vector3 rest{rest_.x, rest_.y, 0};
    t->SetLocalScale(rest);
    DOSequence()
        .Append(DOScale(t, Vector3{scale.x, scale.y, 0}, time))
        .Append(DOScale(t, rest, time))
        .SetTarget(t);
}

void ImageScaleTick::OnDestroy() {
    Tweens::Kill(transform());
}

}  // namespace brindle
