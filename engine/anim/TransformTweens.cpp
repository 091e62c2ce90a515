/*
 * Builds the tweens that move, scale, turn, shake and punch a Transform. The public functions hand
 * accessors and an end value, or an offset curve, to Value, Rotate or Offset, which make the
 * tweener, tie it to the transform and wrap it in a handle. The accessors are stored for the tween
 * to call later. Shake curves draw their random keys when they are built, so a looping tween
 * repeats the same shake.
 */
#include "engine/anim/TransformTweens.h"

#include <cmath>
#include <vector>

#include "engine/anim/TweenCore.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

template <typename T>
Tweener Value(Transform* t, std::function<T()> get, std::function<void(T)> set, T end,
              float seconds) {
    // Callers build their lambdas before this test; that is fine with a null t, as capturing the
    // pointer does not follow it.
    if (!t) return Tweener();
    auto tw = MakeTween<detail::ValueTweener<T>>(seconds);
    tw->getter = std::move(get);
    tw->setter = std::move(set);
    tw->endValue = end;
    tw->target = t;
    // The lambdas hold t without owning it, so its life goes along to tell the tween when the
    // transform is gone.
    tw->targetLife = t->Life();
    return Tweener(tw);
}

// Angles: Fast turns the short way, the others as given.
class RotateTweener : public detail::ValueTweener<float> {
public:
    RotateMode mode = RotateMode::Fast;

protected:
    // Works out the turn once the start angle is known. FastBeyond360 and a relative Fast leave
    // change as it stands.
    void StartupChange() override {
        if (mode == RotateMode::LocalAxisAdd) {
            change = endValue;
        } else if (mode == RotateMode::Fast && !relative) {
            // The remainder lies between -360 and 360, so one correction is enough. From 350 to
            // 10, d is -340 and becomes 20; from 10 to 350 it is 340 and becomes -20. An exact
            // half turn keeps its sign.
            float d = std::fmod(endValue - start, 360.0f);
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            change = d;
        }
    }
};

// Local and world turns differ in the accessors alone. The mode must be set before the tween first
// runs, because StartupChange reads it then.
Tweener Rotate(Transform* t, bool local, float z, float seconds, RotateMode mode) {
    if (!t) return Tweener();
    auto tw = MakeTween<RotateTweener>(seconds);
    if (local) {
        tw->getter = [t] { return t->LocalRotation(); };
        tw->setter = [t](float v) { t->SetLocalRotation(v); };
    } else {
        tw->getter = [t] { return t->Rotation(); };
        tw->setter = [t](float v) { t->SetRotation(v); };
    }
    tw->endValue = z;
    tw->mode = mode;
    tw->target = t;
    tw->targetLife = t->Life();
    return Tweener(tw);
}

// There is no end value here: the curve gives an offset for each progress, and the shake and punch
// curves both come back to zero, so the value ends where it began.
Tweener Offset(Transform* t, std::function<Vector3()> get, std::function<void(Vector3)> set,
               std::function<Vector3(float)> curve, float seconds) {
    if (!t) return Tweener();
    auto tw = MakeTween<detail::OffsetTweener>(seconds);
    tw->getter = std::move(get);
    tw->setter = std::move(set);
    tw->offsetAt = std::move(curve);
    tw->ease = Ease::Linear;  // the curve carries its own rhythm
    tw->target = t;
    tw->targetLife = t->Life();
    return Tweener(tw);
}

std::function<Vector3()> LocalPos(Transform* t) {
    return [t] { return t->LocalPosition(); };
}
std::function<void(Vector3)> SetLocalPos(Transform* t) {
    return [t](Vector3 v) { t->SetLocalPosition(v); };
}
std::function<Vector3()> LocalScale(Transform* t) {
    return [t] { return t->LocalScale(); };
}
std::function<void(Vector3)> SetLocalScale(Transform* t) {
    return [t](Vector3 v) { t->SetLocalScale(v); };
}
// Wraps the z angle in a vector so that rotation can share Offset with position and scale;
// SetLocalRot takes z back out and drops the rest.
std::function<Vector3()> LocalRot(Transform* t) {
    return [t] { return Vector3{0, 0, t->LocalRotation()}; };
}
std::function<void(Vector3)> SetLocalRot(Transform* t) {
    return [t](Vector3 v) { t->SetLocalRotation(v.z); };
}

}  // namespace

Tweener DOMove(Transform* t, Vector3 world, float seconds) {
    return Value<Vector3>(
        t, [t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, world, seconds);
}
// Each write reads the position afresh and replaces x alone, so a DOMoveY running beside it, or
// another change to y or z, is kept.
Tweener DOMoveX(Transform* t, float x, float seconds) {
    return Value<float>(
        t, [t] { return t->Position().x; },
        [t](float v) {
            auto p = t->Position();
            p.x = v;
            t->SetPosition(p);
        },
        x, seconds);
}
Tweener DOMoveY(Transform* t, float y, float seconds) {
    return Value<float>(
        t, [t] { return t->Position().y; },
        [t](float v) {
            auto p = t->Position();
            p.y = v;
            t->SetPosition(p);
        },
        y, seconds);
}
Tweener DOLocalMove(Transform* t, Vector3 local, float seconds) {
    return Value<Vector3>(t, LocalPos(t), SetLocalPos(t), local, seconds);
}
Tweener DOLocalMoveX(Transform* t, float x, float seconds) {
    return Value<float>(
        t, [t] { return t->LocalPosition().x; },
        [t](float v) {
            auto p = t->LocalPosition();
            p.x = v;
            t->SetLocalPosition(p);
        },
        x, seconds);
}
Tweener DOLocalMoveY(Transform* t, float y, float seconds) {
    return Value<float>(
        t, [t] { return t->LocalPosition().y; },
        [t](float v) {
            auto p = t->LocalPosition();
            p.y = v;
            t->SetLocalPosition(p);
        },
        y, seconds);
}
Tweener DOScale(Transform* t, Vector3 scale, float seconds) {
    return Value<Vector3>(t, LocalScale(t), SetLocalScale(t), scale, seconds);
}
Tweener DOScale(Transform* t, float uniform, float seconds) {
    return DOScale(t, Vector3{uniform, uniform, uniform}, seconds);
}
// Like the single-axis moves, this puts x into the current scale, so DOScaleY can run at the same
// time.
Tweener DOScaleX(Transform* t, float x, float seconds) {
    return Value<float>(
        t, [t] { return t->LocalScale().x; },
        [t](float v) {
            auto s = t->LocalScale();
            s.x = v;
            t->SetLocalScale(s);
        },
        x, seconds);
}
Tweener DOScaleY(Transform* t, float y, float seconds) {
    return Value<float>(
        t, [t] { return t->LocalScale().y; },
        [t](float v) {
            auto s = t->LocalScale();
            s.y = v;
            t->SetLocalScale(s);
        },
        y, seconds);
}
Tweener DORotate(Transform* t, float z, float seconds, RotateMode mode) {
    return Rotate(t, false, z, seconds, mode);
}
Tweener DOLocalRotate(Transform* t, float z, float seconds, RotateMode mode) {
    return Rotate(t, true, z, seconds, mode);
}
Tweener DOLocalRotate(Transform* t, Vector3 euler, float seconds, RotateMode mode) {
    return Rotate(t, true, euler.z, seconds, mode);
}

// Lays n random keys between two zero keys and returns a curve that joins them with straight
// lines. For example, 0.5 s at vibrato 10 gives n = 5, so seven keys and six equal stretches.
std::function<Vector3(float)> ShakeCurve(float seconds, Vector3 strength, int vibrato,
                                         float randomness, bool fadeOut, bool oneAxis) {
    int n =
        std::max(1, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, seconds))));
    // Bounds the key list: 200 s at vibrato 10 would ask for 2000 keys and gets 1000, spread over
    // the whole time.
    n = std::min(n, 1000);
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    auto& rng = Random::Shared();
    std::vector<Vector3> keys(static_cast<size_t>(n) + 2);  // zero at both ends
    float angle = rng.NextFloat(0, 360);
    float sign = rng.NextFloat(0, 1) < 0.5f ? -1.0f : 1.0f;
    for (int k = 1; k <= n; ++k) {
        // With n = 5 the fading keys get the factors 1, 0.8, 0.6, 0.4 and 0.2 before the closing
        // zero.
        float m = fadeOut ? static_cast<float>(n - k + 1) / static_cast<float>(n) : 1.0f;
        if (oneAxis) {
            // Back and forth about the axis, each swing a little shorter at random.
            float jitter = 1.0f - 0.5f * rng.NextFloat(0, 1) * randomness / 180.0f;
            // The jitter only shortens a swing, so strength stays the upper bound. At randomness
            // 90 it lies between 0.75 and 1.
            keys[static_cast<size_t>(k)] = strength * (m * sign * jitter);
            sign = -sign;
        } else {
            float a = angle * DEG2RAD;
            // The angle places x and y on an ellipse with strength as its half axes; z has no
            // direction to draw and swaps its sign from key to key.
            keys[static_cast<size_t>(k)] = {std::cos(a) * strength.x * m,
                                            std::sin(a) * strength.y * m,
                                            strength.z * m * (k % 2 ? 1.0f : -1.0f)};
            // Goes to the opposite side, give or take randomness: at 0 the shake stays on one
            // line, at 180 any direction may follow.
            angle += 180 + rng.NextFloat(-randomness, randomness);
        }
    }
    return [keys = std::move(keys)](float p) {
        float x = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
        // At p = 1, x is the last index. Holding i one below it keeps keys[i + 1] inside the list
        // and makes f = 1, which lands on the closing zero.
        size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
        float f = x - static_cast<float>(i);
        return Vector3::Lerp(keys[i], keys[i + 1], f);
    };
}

std::function<Vector3(float)> PunchCurve(Vector3 punch, int vibrato, float elasticity) {
    float halfSwings = static_cast<float>(std::max(1, vibrato));
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return [=](float p) {
        p = std::clamp(p, 0.0f, 1.0f);
        // The factor (1 - p) damps the swings and makes the end exactly zero. With vibrato 10, p =
        // 0.05 gives 0.95 of the punch and p = 0.15 gives -0.85, which elasticity then scales.
        float s = std::sin(PI * halfSwings * p) * (1 - p);
        if (s < 0) s *= elasticity;
        return punch * s;
    };
}

Tweener DOShakePosition(Transform* t, float seconds, Vector3 strength, int vibrato,
                        float randomness, bool fadeOut) {
    return Offset(t, LocalPos(t), SetLocalPos(t),
                  ShakeCurve(seconds, strength, vibrato, randomness, fadeOut, false), seconds);
}
Tweener DOShakePosition(Transform* t, float seconds, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    return DOShakePosition(t, seconds, Vector3{strength, strength, 0}, vibrato, randomness,
                           fadeOut);
}
Tweener DOShakeRotation(Transform* t, float seconds, Vector3 strength, int vibrato,
                        float randomness, bool fadeOut) {
    // With oneAxis set the curve swings to and fro about zero; drawing directions in the plane
    // would be useless for a single angle.
    return Offset(
        t, LocalRot(t), SetLocalRot(t),
        ShakeCurve(seconds, Vector3{0, 0, strength.z}, vibrato, randomness, fadeOut, true),
        seconds);
}
Tweener DOShakeRotation(Transform* t, float seconds, float z, int vibrato, float randomness,
                        bool fadeOut) {
    return DOShakeRotation(t, seconds, Vector3{0, 0, z}, vibrato, randomness, fadeOut);
}
Tweener DOShakeScale(Transform* t, float seconds, Vector3 strength, int vibrato, float randomness,
                     bool fadeOut) {
    return Offset(t, LocalScale(t), SetLocalScale(t),
                  ShakeCurve(seconds, strength, vibrato, randomness, fadeOut, false), seconds);
}
Tweener DOPunchPosition(Transform* t, Vector3 punch, float seconds, int vibrato, float elasticity) {
    return Offset(t, LocalPos(t), SetLocalPos(t), PunchCurve(punch, vibrato, elasticity), seconds);
}
Tweener DOPunchScale(Transform* t, Vector3 punch, float seconds, int vibrato, float elasticity) {
    return Offset(t, LocalScale(t), SetLocalScale(t), PunchCurve(punch, vibrato, elasticity),
                  seconds);
}
Tweener DOPunchRotation(Transform* t, float z, float seconds, int vibrato, float elasticity) {
    return Offset(t, LocalRot(t), SetLocalRot(t), PunchCurve(Vector3{0, 0, z}, vibrato, elasticity),
                  seconds);
}

}  // namespace engine
