/*
 * Simulates and draws a set of short-lived sprite particles. Update passes the frame time to
 * Simulate, which moves and removes the living particles first and then advances the emission
 * clock, and Emit and Spawn add new ones within the limits. Emitting and playing are separate
 * states: a system that has finished emitting still counts as playing until its last particle is
 * gone. Local particles are stored relative to the object and placed by Draw, while world
 * particles are placed once, at birth.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
constexpr float GRAVITY = 9.81f;  // world units per second², as one unit were a metre
// Applies to each Emit call; what exceeds it is dropped, not carried over to the next step.
constexpr int MAX_SPAWNS_PER_STEP = 1000;
}  // namespace

// Built on the first call and then shared by the systems that have no sprite of their own.
SpritePtr ParticleSystem::DefaultSprite() {
    static SpritePtr s;
    if (!s) {
        constexpr int N = 32;
        PixelImage img(N, N, Color::Clear());
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // The 0.5 samples pixel centres, so the disc is symmetric: columns 15 and 16 give
                // −0.03125 and +0.03125.
                float dx = (x + 0.5f - N / 2.0f) / (N / 2.0f),
                      dy = (y + 0.5f - N / 2.0f) / (N / 2.0f);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                img.Set(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});  // smooth edge
            }
        s = Sprite::Create(Texture::FromPixels(img));
    }
    return s;
}

void ParticleSystem::Start() {
    if (playOnAwake && !started_) Play();
}

// Ignored while playing, which includes the time when the last particles fade out. Calling Stop
// first allows a restart from time 0.
void ParticleSystem::Play() {
    started_ = true;
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    carry_ = 0;
    delayLeft_ = std::max(0.0f, startDelay);
    // Bursts at time 0 go off at once.
    if (delayLeft_ <= 0)
        for (const auto& b : bursts)
            if (b.time <= 0) Emit(b.count);
}

// Particles already alive keep moving and ageing unless they are cleared, because Simulate handles
// them whatever these flags say.
void ParticleSystem::Stop(StopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == StopBehavior::StopEmittingAndClear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, MAX_SPAWNS_PER_STEP);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    Particle p;
    float spread = std::clamp(shapeAngle, 0.0f, 360.0f);
    // A shapeAngle of 90 gives directions from 45 to 135 degrees.
    float angle = (90 + rng_.NextFloat(-spread / 2, spread / 2)) * DEG2RAD;  // around up
    Vector3 dir{std::cos(angle), std::sin(angle), 0};
    // Here and below, a maximum under the minimum collapses the range to the minimum.
    float speed = rng_.NextFloat(startSpeedMin, std::max(startSpeedMin, startSpeedMax));
    Vector3 origin = dir * shapeRadius;
    // World particles take the object's rotation and position now, so moving the object later does
    // not drag them along.
    if (simulationSpace == SimulationSpace::World && transform()) {
        float r = transform()->Rotation() * DEG2RAD;
        dir = {dir.x * std::cos(r) - dir.y * std::sin(r), dir.x * std::sin(r) + dir.y * std::cos(r),
               0};
        origin = transform()->TransformPoint(origin);
    }
    p.position = origin;
    p.velocity = dir * speed;
    // The lower limit also keeps the age / lifetime division in Draw away from zero.
    p.lifetime = std::max(
        0.01f, rng_.NextFloat(startLifetimeMin, std::max(startLifetimeMin, startLifetimeMax)));
    p.size = rng_.NextFloat(startSizeMin, std::max(startSizeMin, startSizeMax));
    p.rotation = rng_.NextFloat(startRotationMin, std::max(startRotationMin, startRotationMax));
    p.angularVelocity =
        rng_.NextFloat(angularVelocityMin, std::max(angularVelocityMin, angularVelocityMax));
    p.color = Color::Lerp(startColor, startColor2, rng_.NextFloat(0, 1));
    particles_.push_back(p);
}

void ParticleSystem::EmitOverTime(float from, float to, float rate) {
    if (rate > 0) {
        // Keeps the fraction between steps: at rate 10 and steps of 0.016 s each adds 0.16, so the
        // seventh reaches 1.12, emits one particle and leaves 0.12.
        carry_ += (to - from) * rate;
        int n = static_cast<int>(carry_);
        carry_ -= static_cast<float>(n);
        Emit(n);
    }
    // The start is excluded and the end included, so a burst on the border of two steps fires
    // once. Bursts at time 0 are therefore fired separately by Play, after the delay and at each
    // loop.
    for (const auto& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // Written this way to reject NaN as well as zero and negative steps.
    if (!(dt > 0)) return;
    // Age and move the living ones.
    float g = gravityModifier * GRAVITY;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Done before emission, so the freed places count towards maxParticles and new particles are
    // not aged in the step that creates them.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float step = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= step;
            if (delayLeft_ > 0) return;
            // Only the time beyond the delay counts: 0.1 s left and a step of 0.25 s leave 0.15 s
            // to emit in.
            step = -delayLeft_;
            delayLeft_ = 0;
            for (const auto& b : bursts)
                if (b.time <= 0) Emit(b.count);
        }
        float d = std::max(0.001f, duration);
        float t = time_ + step;
        int cycles = 0;
        // With duration 1, time_ 0.9 and step 0.3, the loop emits for 0.9–1, wraps, and the code
        // below emits for 0–0.2. After eight wraps the rest of a very long step goes into one
        // call, and fmod brings the clock back into range.
        while (t >= d && emitting_ && cycles++ < 8) {
            EmitOverTime(time_, d, rateOverTime);
            if (!loop) {
                emitting_ = false;
                time_ = d;
                break;
            }
            t -= d;
            time_ = 0;
            for (const auto& b : bursts)
                if (b.time <= 0) Emit(b.count);
        }
        if (emitting_) {
            EmitOverTime(time_, t, rateOverTime);
            time_ = std::fmod(t, d);
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(Renderer& r, const Camera& cam) {
    if (particles_.empty()) return;
    const SpritePtr& s = sprite ? sprite : DefaultSprite();
    float ppu = cam.pixelsPerUnit();
    Vector3 scale = transform() ? transform()->LossyScale() : Vector3{1, 1, 1};
    for (const auto& p : particles_) {
        float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float size = p.size * (1 + (endSizeScale - 1) * life);
        Vector3 world = simulationSpace == SimulationSpace::Local && transform()
                            ? transform()->TransformPoint(p.position)
                            : p.position;
        Vector3 screen = cam.WorldToScreenPoint(world);
        QuadDraw q;
        q.texture = s->texture().get();
        q.uv = s->uv();
        q.position = {screen.x, screen.y};
        // The absolute value keeps the size positive on an object mirrored by a negative scale.
        q.size = Vector2{size, size} * ppu * std::fabs(scale.x);
        q.rotation = p.rotation;
        q.color = p.color;
        if (fadeOut) q.color.a *= 1 - life;
        r.DrawQuad(q);
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return {transform() ? transform()->Position() : Vector3{}, {}};
    // Starting from a real particle rather than zero keeps the origin out of the box. Particles at
    // x = 2 and x = 6 give centre 4 and width 4.
    Vector3 lo = particles_[0].position, hi = lo;
    for (const auto& p : particles_) {
        lo = {std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), 0};
        hi = {std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), 0};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace engine
