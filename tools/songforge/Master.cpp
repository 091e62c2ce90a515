/*
 * Measures the loudness and peak of stereo audio and scales one or two tracks toward a target
 * under a ceiling. MasterTracks measures the mix, derives a gain for each sample and multiplies
 * the tracks in place, then repeats on the result. Both tracks get the same gain, so their balance
 * is kept.
 */
#include "tools/songforge/Master.h"

#include <algorithm>
#include <deque>

namespace songforge {
namespace {

// Second-order filter in transposed direct form II, with a0 already divided out. z1 and z2 carry
// history from sample to sample, so one instance serves one channel. The field order matters,
// because KWeighting fills it by position.
struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double Next(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of K-weighting (a high shelf and a high pass) for 44.1 kHz.
void KWeighting(Biquad& shelf, Biquad& hp) {
    const double fs = SAMPLE_RATE;
    {
        const double f0 = 1681.974450955533, G = 3.999843853973347, Q = 0.7071752369554196;
        // The tangent pre-warps the corner frequency for the bilinear transform. G is in decibels,
        // so Vh is about 1.585.
        const double K = std::tan(PI * f0 / fs), Vh = std::pow(10.0, G / 20.0),
                     Vb = std::pow(Vh, 0.4996667741545416);
        const double a0 = 1.0 + K / Q + K * K;
        shelf = {(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0,
                 (Vh - Vb * K / Q + K * K) / a0, 2.0 * (K * K - 1.0) / a0,
                 (1.0 - K / Q + K * K) / a0};
    }
    {
        const double f0 = 38.13547087602444, Q = 0.5003270373238773;
        const double K = std::tan(PI * f0 / fs);
        const double a0 = 1.0 + K / Q + K * K;
        hp = {1.0, -2.0, 1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    }
}

}  // namespace

double Loudness(const Stereo& s) {
    // Mean square of 400 ms blocks with 75 % overlap, absolute gate -70, relative gate -10.
    const size_t n = s.size();
    // The extra slot takes the samples after the last whole 100 ms: 10000 samples give indices 0
    // to 2, hence three slots. The blocks below never read that partial slot.
    std::vector<double> power(n / 4410 + 1, 0.0);  // per 100 ms
    for (int ch = 0; ch < 2; ++ch) {
        // Fresh filters for each channel, so the end of the left channel does not ring into the
        // start of the right.
        Biquad shelf{}, hp{};
        KWeighting(shelf, hp);
        const auto& x = ch == 0 ? s.l : s.r;
        for (size_t i = 0; i < n; ++i) {
            const double y = hp.Next(shelf.Next(x[i]));
            power[i / 4410] += y * y;
        }
    }
    std::vector<double> blocks;
    // Four slots of 4410 samples make 17640, and stepping by one slot gives the overlap. Audio
    // shorter than 400 ms yields no block and reads as -70.
    for (size_t b = 0; b + 4 <= n / 4410; ++b)
        blocks.push_back((power[b] + power[b + 1] + power[b + 2] + power[b + 3]) / 17640.0);
    auto lufs = [](double p) { return -0.691 + 10.0 * std::log10(std::max(p, 1e-20)); };
    double sum = 0;
    size_t count = 0;
    for (double p : blocks)
        if (lufs(p) > -70) sum += p, ++count;
    if (!count) return -70;
    // The average is taken over power, not decibels. If it comes to -14, blocks at or below -24
    // are left out of the second average, so quiet passages do not pull the result down.
    const double gate = lufs(sum / static_cast<double>(count)) - 10.0;
    sum = 0, count = 0;
    for (double p : blocks)
        if (lufs(p) > gate) sum += p, ++count;
    return count ? lufs(sum / static_cast<double>(count)) : -70;
}

// The floor of 1e-10 makes silence read as -200 instead of taking the logarithm of zero.
double PeakDb(const Stereo& s) {
    float peak = 0;
    for (size_t i = 0; i < s.size(); ++i)
        peak = std::max({peak, std::fabs(s.l[i]), std::fabs(s.r[i])});
    return 20.0 * std::log10(std::max<double>(peak, 1e-10));
}

Stereo Sum(const Stereo& a, const Stereo& b) {
    Stereo out = a;
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) out.l[i] += b.l[i], out.r[i] += b.r[i];
    return out;
}

// `other` must hold at least as many samples as `main`, whose length drives the loops.
void MasterTracks(Stereo& main, Stereo* other, double targetLoudness, double ceilingDb,
                  std::vector<float>* applied) {
    const size_t n = main.size();
    if (applied) applied->assign(n, 1.f);
    const float ceiling = static_cast<float>(std::pow(10.0, ceilingDb / 20.0));
    const size_t look = 110;  // 2.5 ms look-ahead
    const float release = static_cast<float>(1.0 - std::exp(-1.0 / (0.08 * SAMPLE_RATE)));  // 80 ms
    // Limiting peaks lowers the loudness, so later passes measure the scaled tracks again and
    // apply the gap that is left.
    for (int pass = 0; pass < 3; ++pass) {
        const Stereo mix = other ? Sum(main, *other) : main;
        const double loud = Loudness(mix);
        const double g = std::pow(10.0, (targetLoudness - loud) / 20.0);
        if (pass > 0 && std::fabs(targetLoudness - loud) < 0.1 && PeakDb(mix) <= ceilingDb + 0.01)
            break;
        // Gain each sample may have, then the minimum over a window around it, then a moving
        // average of half that window: the average of minimums never exceeds the need of any
        // sample it covers, so the result stays below the ceiling without clicks.
        std::vector<float> need(n);
        // Each track is checked alone as well as in the sum, since two tracks can cancel in the
        // mix. With a ceiling of 0.841, a scaled peak of 1.2 needs a gain of 0.70.
        for (size_t i = 0; i < n; ++i) {
            float p = std::max(std::fabs(mix.l[i]), std::fabs(mix.r[i]));
            p = std::max({p, std::fabs(main.l[i]), std::fabs(main.r[i])});
            if (other) p = std::max({p, std::fabs(other->l[i]), std::fabs(other->r[i])});
            p *= static_cast<float>(g);
            need[i] = p > ceiling ? ceiling / p : 1.f;
        }
        std::vector<float> mins(n);
        std::deque<size_t> q;
        // The deque holds indices whose needs increase from front to back, so the front is the
        // minimum. Writing to i - look centres the window, and the loop runs on past n to fill the
        // last entries.
        for (size_t i = 0; i < n + look; ++i) {  // sliding minimum over [i - 2 look, i]
            if (i < n) {
                while (!q.empty() && need[q.back()] >= need[i]) q.pop_back();
                q.push_back(i);
            }
            while (!q.empty() && q.front() + 2 * look < i) q.pop_front();
            if (i >= look && !q.empty()) mins[i - look] = need[q.front()];
        }
        std::vector<float> gain(n);
        const size_t half = look;  // average over [i - look/2, i + look/2]
        std::vector<double> prefix(n + 1, 0.0);
        for (size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + mins[i];
        for (size_t i = 0; i < n; ++i) {
            // The average reaches 55 samples each way and the minimum 110, so each minimum
            // averaged here has already seen sample i. The window shrinks at both ends, hence the
            // division by b - a.
            const size_t a = i >= half / 2 ? i - half / 2 : 0;
            const size_t b = std::min(n, i + half / 2 + 1);
            gain[i] = static_cast<float>((prefix[b] - prefix[a]) / static_cast<double>(b - a));
        }
        // Slow release: the gain may fall at once but recovers over about 80 ms.
        float cur = gain.empty() ? 1.f : gain[0];
        for (size_t i = 0; i < n; ++i) {
            // Never rises above gain[i], so the ceiling still holds. The release works on the
            // limiter's share alone; g is multiplied in afterwards.
            cur = std::min(gain[i], cur + (1.f - cur) * release);
            gain[i] = cur * static_cast<float>(g);
        }
        for (size_t i = 0; i < n; ++i) {
            // Multiplied rather than assigned, so it ends as the product of the passes.
            if (applied) (*applied)[i] *= gain[i];
            main.l[i] *= gain[i], main.r[i] *= gain[i];
            if (other) other->l[i] *= gain[i], other->r[i] *= gain[i];
        }
    }
}

}  // namespace songforge
