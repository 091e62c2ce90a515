#pragma once
// Idle motions designers put on interface objects so that a screen never sits dead still:
//   RotationLoop    turns one full turn per `timePerLoop` seconds, at even speed
//   ScaleInOut      breathes: grows to `scale` × its resting size, shrinks back, waits
//   ShakeRandom     every few seconds (drawn once between minTime and maxTime) shakes its rotation
//   ImageScaleTick  pulses to the beat of the song (a UITick receiver)
// Each starts on its object's first frame and works on its own transform only.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "game/util/UITick.h"

namespace brindle {

class RotationLoop : public engine::Component {
public:
    static constexpr int LOOPS = 10000;
    float timePerLoop = 10;  // seconds per full turn (360°, counter-clockwise)
    void Start() override;
    void OnDestroy() override;
};

class ScaleInOut : public engine::Component {
public:
    float delayTime = 2;  // seconds at rest between two breaths
    float scale = 1.1f;   // × the resting scale at the top of a breath
    float time = 2;       // seconds to grow, and again to shrink
    void Start() override;
    void OnDestroy() override;
};

class ShakeRandom : public engine::Component {
public:
    static constexpr int LOOPS = 1000;
    float minTime = 3;  // seconds, the shortest wait between shakes
    float maxTime = 6;  // seconds, the longest
    float timeShake = 1;
    engine::Vector3 strengthRotate{0, 0, 70};  // degrees; the engine turns about z only
    void Start() override;
    void OnDestroy() override;
    float waitSeconds() const { return wait_; }

private:
    engine::Routine Loop();
    float wait_ = 0;
};

class ImageScaleTick : public engine::Component, public UITick {
public:
    engine::Vector2 scale{1.2f, 1.2f};  // the size at the top of a pulse
    float time = 0.5f;                  // seconds up, and again down
    void Start() override;
    // Jumps to its resting size, grows to `scale`, comes back; the depth scale is 0 throughout.
    void Tick(int bpm) override;
    void OnDestroy() override;

private:
    void Remember();
    engine::Vector3 rest_{1, 1, 1};
    bool remembered_ = false;
};

}  // namespace brindle
