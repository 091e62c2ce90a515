#pragma once
// A small particle effect drawn as sprites in the world pass: touch sparks, stars, confetti.
// Particles are born by a rate per second and by bursts at set times of each cycle, fly from
// the object at a start speed within a spread of directions, fall with gravity, and shrink and
// fade as they age. Units: world units, seconds, degrees.
//
//   auto* ps = go->AddComponent<ParticleSystem>();
//   ps->rateOverTime = 0;
//   ps->bursts = {{0, 20}};          // 20 at once when played
//   ps->loop = false;
//   ps->Play();
//
// Play starts (or restarts a stopped system); Stop ends the emission and lets the living
// particles finish (or clears them too); Clear removes the living ones. isPlaying is true
// from Play until Stop, or, without looping, until the cycle has passed and every particle
// has died.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem : public Renderable {
public:
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class SimulationSpace { Local, World };
    struct Burst {
        float time = 0;  // seconds into the cycle
        int count = 10;
    };
    struct Particle {
        Vector3 position;  // world units (in the object's space when Local)
        Vector3 velocity;  // world units per second
        float age = 0, lifetime = 1;
        float size = 0.2f;
        float rotation = 0, angularVelocity = 0;
        Color color;
    };

    // ---- main ----
    float duration = 1;  // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 2, startSpeedMax = 2;
    float startSizeMin = 0.2f, startSizeMax = 0.2f;
    float startRotationMin = 0, startRotationMax = 0;
    float angularVelocityMin = 0, angularVelocityMax = 0;
    Color startColor = Color::White();
    Color startColor2 = Color::White();  // each particle: a colour between the two
    float gravityModifier = 0;           // × 9.81 world units/s² downwards
    int maxParticles = 200;
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool useUnscaledTime = false;
    // ---- over the lifetime ----
    bool fadeOut = true;     // alpha falls to 0 at death
    float endSizeScale = 1;  // size multiplier at death (0: shrink away)
    // ---- emission and shape ----
    float rateOverTime = 10;  // particles per second
    std::vector<Burst> bursts;
    float shapeAngle = 360;  // spread of directions around up (360: all round)
    float shapeRadius = 0;   // born this far from the centre, in their direction
    // ---- look ----
    SpritePtr sprite;  // null: a soft white disc

    void Play();
    void Stop(StopBehavior behavior = StopBehavior::StopEmitting);
    void Clear();
    void Emit(int count);
    void Simulate(float seconds);  // what Update does each frame

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }

    void Start() override;
    void Update() override;
    void Draw(Renderer& renderer, const Camera& camera) override;
    Bounds bounds() const override;

    static SpritePtr DefaultSprite();

private:
    void Spawn();
    void EmitOverTime(float from, float to, float rate);
    Random rng_{Random::Shared().Generator()()};
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false, started_ = false;
    float time_ = 0, delayLeft_ = 0, carry_ = 0;
};

}  // namespace engine
