#pragma once
// Small building blocks for the synthesizers: a sine table addressed by 32-bit phases (a full
// turn is 2^32, so phases wrap for free and stay exact), band-limited saw and pulse waves,
// filters and a plate-like reverb. Everything is plain float arithmetic in a fixed order.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/songforge/SongPlan.h"

namespace songforge {

struct Stereo {
    std::vector<float> l, r;
    Stereo() = default;
    explicit Stereo(size_t n) : l(n, 0.f), r(n, 0.f) {}
    size_t size() const { return l.size(); }
};

constexpr double PI = 3.14159265358979323846;

// 4096-point sine table with linear interpolation; phase is a 32-bit fraction of a turn.
class SineTable {
public:
    static const SineTable& Get();
    float operator()(uint32_t phase) const {
        const uint32_t i = phase >> 20;
        const float frac = static_cast<float>(phase & 0xFFFFF) * (1.0f / 1048576.0f);
        return table_[i] + (table_[i + 1] - table_[i]) * frac;
    }

private:
    SineTable();
    float table_[4097];
};

inline float Sine(uint32_t phase) {
    return SineTable::Get()(phase);
}
inline uint32_t PhaseStep(double hz) {
    return static_cast<uint32_t>(static_cast<int64_t>(hz * (4294967296.0 / SAMPLE_RATE)));
}
inline double MidiToHz(double midi) {
    return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// PolyBLEP correction for a discontinuity at phase t (0..1) with step dt.
inline float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

struct SawOsc {
    float phase = 0, dt = 0;
    void SetHz(double hz) { dt = static_cast<float>(hz / SAMPLE_RATE); }
    float Next() {
        float v = 2.f * phase - 1.f - PolyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        return v;
    }
};

struct PulseOsc {
    float phase = 0, dt = 0, width = 0.5f;
    void SetHz(double hz) { dt = static_cast<float>(hz / SAMPLE_RATE); }
    float Next() {
        float v = phase < width ? 1.f : -1.f;
        v += PolyBlep(phase, dt);
        float t2 = phase - width;
        if (t2 < 0) t2 += 1.f;
        v -= PolyBlep(t2, dt);
        phase += dt;
        if (phase >= 1.f) phase -= 1.f;
        return v - (2.f * width - 1.f);  // a narrow pulse has a DC offset of 2 width - 1
    }
};

struct OnePoleLP {
    float a = 1, z = 0;
    void SetHz(double hz) { a = static_cast<float>(1.0 - std::exp(-2.0 * PI * hz / SAMPLE_RATE)); }
    float Next(float x) { return z += a * (x - z); }
};

struct OnePoleHP {
    OnePoleLP lp;
    void SetHz(double hz) { lp.SetHz(hz); }
    float Next(float x) { return x - lp.Next(x); }
};

// Chamberlin state-variable filter: low-pass and band-pass outputs.
struct Svf {
    float f = 0.1f, q = 1.f, low = 0, band = 0;
    void Set(double hz, double resonance) {
        f = static_cast<float>(2.0 * std::sin(PI * std::min(hz, SAMPLE_RATE / 6.0) / SAMPLE_RATE));
        q = static_cast<float>(1.0 / resonance);
    }
    void Next(float x) {
        low += f * band;
        const float high = x - low - q * band;
        band += f * high;
    }
};

// Two-pole resonator (band-pass), unit gain at its centre.
struct Resonator {
    float b0 = 0, a1 = 0, a2 = 0, y1 = 0, y2 = 0;
    void Set(double hz, double bandwidth) {
        const double r = std::exp(-PI * bandwidth / SAMPLE_RATE);
        const double w = 2.0 * PI * hz / SAMPLE_RATE;
        a1 = static_cast<float>(2.0 * r * std::cos(w));
        a2 = static_cast<float>(-r * r);
        b0 = static_cast<float>((1.0 - r) * std::sqrt(1.0 - 2.0 * r * std::cos(2.0 * w) + r * r));
    }
    float Next(float x) {
        const float y = b0 * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A compact stereo reverb (parallel combs into series all-passes), run over a whole buffer.
void AddReverb(const Stereo& send, Stereo& out, float wet, float roomSize, float damping);

// Equal-power pan gains for pan in -1..1.
inline void PanGains(float pan, float& gl, float& gr) {
    const double a = (pan + 1.0) * PI / 4.0;
    gl = static_cast<float>(std::cos(a) * 1.41421356);
    gr = static_cast<float>(std::sin(a) * 1.41421356);
}

}  // namespace songforge
