/*
 * Fills the shared sine table and runs the stereo reverb. The table is built once, on the first
 * call of Get, and is only read after that. The reverb scales the mono sum of the send, runs it
 * through parallel combs and then all-passes in series, with separate delay lines for each ear,
 * and adds the result to what the output already holds.
 */
#include "tools/songforge/Dsp.h"

#include <algorithm>
#include <array>

namespace songforge {

const SineTable& SineTable::Get() {
    static const SineTable table;
    return table;
}

SineTable::SineTable() {
    // Entry 4096 closes the turn, so interpolation from index 4095 can read its right neighbour
    // without wrapping.
    for (int i = 0; i <= 4096; ++i) table_[i] = static_cast<float>(std::sin(2.0 * PI * i / 4096.0));
}

namespace {

struct Comb {
    std::vector<float> buf;
    size_t pos = 0;
    float store = 0;
    explicit Comb(size_t n) : buf(n, 0.f) {}
    float Next(float x, float feedback, float damp) {
        const float y = buf[pos];
        store = y * (1.f - damp) + store * damp;
        buf[pos] = x + store * feedback;
        if (++pos == buf.size()) pos = 0;
        return y;
    }
};

struct AllPass {
    std::vector<float> buf;
    size_t pos = 0;
    explicit AllPass(size_t n) : buf(n, 0.f) {}
    float Next(float x) {
        const float b = buf[pos];
        buf[pos] = x + b * 0.5f;
        if (++pos == buf.size()) pos = 0;
        return b - x;
    }
};

}  // namespace

void AddReverb(const Stereo& send, Stereo& out, float wet, float roomSize, float damping) {
    // Delay lengths in samples at 44.1 kHz; the right channel is spread by 23 samples.
    static const std::array<size_t, 6> COMBS = {1116, 1277, 1356, 1422, 1557, 1617};
    static const std::array<size_t, 3> ALLPASSES = {556, 441, 341};
    std::vector<Comb> cl, cr;
    std::vector<AllPass> al, ar;
    for (size_t n : COMBS) cl.emplace_back(n), cr.emplace_back(n + 23);
    for (size_t n : ALLPASSES) al.emplace_back(n), ar.emplace_back(n + 23);
    // roomSize 0 gives 0.7 and roomSize 1 gives 0.98; from 1.0 upwards the comb loops would no
    // longer die away.
    const float feedback = 0.7f + 0.28f * roomSize;
    const float gain = 0.015f * wet;
    const size_t n = std::min(send.size(), out.size());
    for (size_t i = 0; i < n; ++i) {
        const float x = (send.l[i] + send.r[i]) * gain;
        float yl = 0, yr = 0;
        for (size_t k = 0; k < COMBS.size(); ++k) {
            yl += cl[k].Next(x, feedback, damping);
            yr += cr[k].Next(x, feedback, damping);
        }
        for (size_t k = 0; k < ALLPASSES.size(); ++k) {
            yl = al[k].Next(yl);
            yr = ar[k].Next(yr);
        }
        out.l[i] += yl;
        out.r[i] += yr;
    }
}

}  // namespace songforge
