#pragma once
// Tweens on transforms: move, scale, rotate, shake and punch. Every helper targets the
// transform (Tweens::Kill(transform) stops them) and stops by itself when the transform is
// destroyed. A null transform gives an empty handle. Units: world units, degrees, seconds.
#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"

namespace engine {

enum class RotateMode {
    Fast,           // the shortest way to the target angle (at most 180°)
    FastBeyond360,  // straight from the current angle to the target value: 360 = a full turn
    LocalAxisAdd,   // the value is added to the current angle
};

Tweener DOMove(Transform* t, Vector3 world, float seconds);
Tweener DOMoveX(Transform* t, float worldX, float seconds);
Tweener DOMoveY(Transform* t, float worldY, float seconds);
Tweener DOLocalMove(Transform* t, Vector3 local, float seconds);
Tweener DOLocalMoveX(Transform* t, float localX, float seconds);
Tweener DOLocalMoveY(Transform* t, float localY, float seconds);
Tweener DOScale(Transform* t, Vector3 scale, float seconds);
Tweener DOScale(Transform* t, float uniform, float seconds);  // all three axes
Tweener DOScaleX(Transform* t, float x, float seconds);
Tweener DOScaleY(Transform* t, float y, float seconds);
// z rotation; the Vector3 forms use .z (the engine turns about z only).
Tweener DORotate(Transform* t, float zDegrees, float seconds, RotateMode mode = RotateMode::Fast);
Tweener DOLocalRotate(Transform* t, float zDegrees, float seconds,
                      RotateMode mode = RotateMode::Fast);
Tweener DOLocalRotate(Transform* t, Vector3 euler, float seconds,
                      RotateMode mode = RotateMode::Fast);

// Shakes around the start value and end back on it. strength: the largest offset per axis;
// vibrato: shakes per second; randomness: 0–180°, how far each shake may turn from the
// opposite of the last; fadeOut: the shakes shrink to nothing by the end. Linear by default.
Tweener DOShakePosition(Transform* t, float seconds, Vector3 strength = {1, 1, 0}, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakePosition(Transform* t, float seconds, float strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakeRotation(Transform* t, float seconds, Vector3 strength = {0, 0, 90},
                        int vibrato = 10, float randomness = 90, bool fadeOut = true);
Tweener DOShakeRotation(Transform* t, float seconds, float zStrength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
Tweener DOShakeScale(Transform* t, float seconds, Vector3 strength = {1, 1, 0}, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);

// Punches towards start + punch and springs back, `vibrato` half-swings over the duration;
// elasticity 0–1 scales the swings past the start (0: never beyond it). Linear by default.
Tweener DOPunchPosition(Transform* t, Vector3 punch, float seconds, int vibrato = 10,
                        float elasticity = 1);
Tweener DOPunchScale(Transform* t, Vector3 punch, float seconds, int vibrato = 10,
                     float elasticity = 1);
Tweener DOPunchRotation(Transform* t, float zPunch, float seconds, int vibrato = 10,
                        float elasticity = 1);

// Kills the tweens that target `target` (its own DO... tweens); with complete, ends them first.
inline int DOKill(const void* target, bool complete = false) {
    return Tweens::Kill(target, complete);
}

// Offset curves behind the shakes and punches (progress 0–1 → offset), for other modules.
std::function<Vector3(float)> ShakeCurve(float seconds, Vector3 strength, int vibrato,
                                         float randomness, bool fadeOut, bool oneAxis);
std::function<Vector3(float)> PunchCurve(Vector3 punch, int vibrato, float elasticity);

}  // namespace engine
