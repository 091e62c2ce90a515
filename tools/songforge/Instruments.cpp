// The backing instruments and the drum kit. Each note is synthesised on its own into the mix;
// the drum sounds are made once per kit and then mixed in as samples.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "tools/songforge/Rng.h"
#include "tools/songforge/Synth.h"

namespace songforge {
namespace {

// Linear attack, exponential decay to a sustain level, exponential release after the key is up.
struct Adsr {
    // Decay is a time constant, so after that many seconds about 63% of the way to the sustain
    // level is covered. Release is the whole tail, after which the note is cut.
    double attack, decay, sustain, release;  // seconds, seconds (time constant), level, seconds
};

// Hands out the envelope one sample at a time. The renderer calls Next once per output sample, at
// most TotalLength times, and keyLength is in samples.
class EnvGen {
public:
    EnvGen(const Adsr& a, int64_t keyLength) : a_(a), keyLen_(keyLength) {
        // At least one sample, so the attack ramp never divides by zero.
        attackN_ = std::max<int64_t>(1, static_cast<int64_t>(a.attack * SAMPLE_RATE));
        // Per-sample factor that shrinks the distance to the sustain level to 1/e after decay
        // seconds. The 1e-3 floor keeps a zero decay from dividing by zero.
        decayMul_ = static_cast<float>(std::exp(-1.0 / (std::max(a.decay, 1e-3) * SAMPLE_RATE)));
        // exp(-4.6) is about 0.01, so the level has dropped to 1% when the release time is up and
        // TotalLength ends the note there without an audible step.
        relMul_ = static_cast<float>(std::exp(-4.6 / (std::max(a.release, 1e-3) * SAMPLE_RATE)));
    }
    int64_t TotalLength() const { return keyLen_ + static_cast<int64_t>(a_.release * SAMPLE_RATE); }
    float Next() {
        // A key released during the attack goes into release from the level reached so far. A pad
        // with its 0.35 s attack, let go after 0.175 s, fades from about 0.5 rather than jumping
        // to 1.
        if (i_ < keyLen_) {
            if (i_ < attackN_) {
                // Counting from i_ + 1 makes the last attack sample exactly 1, where the decay
                // takes over. With attackN_ of 4 the ramp is 0.25, 0.5, 0.75, 1.
                level_ = static_cast<float>(i_ + 1) / static_cast<float>(attackN_);
            } else {
                const float s = static_cast<float>(a_.sustain);
                level_ = s + (level_ - s) * decayMul_;
            }
        } else {
            level_ *= relMul_;
        }
        ++i_;
        return level_;
    }

private:
    Adsr a_;
    int64_t keyLen_, attackN_ = 1, i_ = 0;
    float decayMul_ = 1, relMul_ = 1, level_ = 0;
};

// The fixed sound settings of one instrument, apart from its waveform, which RenderNote makes.
struct InstParams {
    Adsr env;
    float gain;  // mix level of one note at full velocity
    float send;  // reverb send
};

// Each row reads attack, decay, sustain, release, then gain and reverb send. The pitch matters to
// the electric piano alone.
InstParams ParamsOf(Instrument inst, double hz) {
    switch (inst) {
        case Instrument::EPiano:
            // Higher notes die away sooner: the time constant is 1.3 s at 261.6 Hz and about 1.06
            // s an octave above. With a sustain of 0 the note fades out even while the key is
            // held.
            return {{0.003, 1.3 * std::pow(261.6 / hz, 0.3), 0.0, 0.15}, 0.22f, 0.25f};
        case Instrument::Pluck:
            // A sustain of 1 holds the envelope flat after the attack, so the decay value has no
            // effect and the fading comes from the string model itself.
            return {{0.001, 10.0, 1.0, 0.25}, 0.5f, 0.3f};
        case Instrument::Pad:
            return {{0.35, 2.0, 0.8, 0.6}, 0.22f, 0.5f};
        case Instrument::Strings:
            return {{0.45, 3.0, 0.85, 0.7}, 0.22f, 0.55f};
        case Instrument::Organ:
            return {{0.008, 5.0, 0.9, 0.06}, 0.13f, 0.3f};
        case Instrument::PowerChord:
            return {{0.004, 0.6, 0.6, 0.08}, 0.27f, 0.12f};
        case Instrument::ChipArp:
            return {{0.001, 0.06, 0.5, 0.02}, 0.22f, 0.15f};
        case Instrument::SuperSaw:
            return {{0.01, 0.25, 0.5, 0.2}, 0.3f, 0.35f};
        case Instrument::Bell:
            return {{0.002, 1.2, 0.0, 0.4}, 0.22f, 0.45f};
        case Instrument::BassFinger:
            return {{0.001, 10.0, 1.0, 0.08}, 0.35f, 0.03f};
        case Instrument::BassSynth:
            return {{0.003, 0.3, 0.7, 0.05}, 0.38f, 0.03f};
        case Instrument::BassSub:
            return {{0.006, 2.5, 0.85, 0.08}, 0.22f, 0.02f};
        case Instrument::BassChip:
            return {{0.001, 5.0, 0.9, 0.02}, 0.27f, 0.02f};
        case Instrument::LeadSquare:
            return {{0.004, 0.3, 0.75, 0.03}, 0.13f, 0.25f};
        case Instrument::LeadPulse:
            return {{0.004, 0.3, 0.75, 0.03}, 0.4f, 0.25f};
        case Instrument::LeadFlute:
            return {{0.015, 1.0, 0.85, 0.04}, 0.3f, 0.35f};
        case Instrument::LeadBell:
            return {{0.002, 0.9, 0.15, 0.3}, 0.28f, 0.4f};
    }
    // Reached just for an enum value without a case above, so the function still returns usable
    // settings.
    return {{0.01, 1, 1, 0.1}, 0.1f, 0.2f};
}

// Karplus-Strong string: a noise burst circulating in a delay line whose two-tap average is the
// string's loss; a fractional delay keeps the tuning exact.
void RenderString(double hz, int64_t samples, float bright, Rng& rng, std::vector<float>& out) {
    const double delay = SAMPLE_RATE / hz - 0.5;  // the two-tap average adds half a sample
    // The delay is split into whole samples and a fraction. At 48000 Hz, a 440 Hz note needs
    // 109.09 - 0.5 = 108.59 samples, giving ip 108 and frac 0.59.
    const size_t ip = static_cast<size_t>(std::floor(delay));
    const float frac = static_cast<float>(delay - std::floor(delay));
    // The loop below reads back as far as i - ip - 2, so this many samples of noise must exist
    // before the first computed one.
    const size_t n = ip + 2;
    // The extra n samples guarantee room for the whole burst even when the note is shorter than
    // the delay line.
    std::vector<float> y(static_cast<size_t>(samples) + n, 0.f);
    OnePoleLP shape;
    // Duller noise makes a softer pluck: bright 0 gives a 1500 Hz cutoff and 0.5 gives 4500 Hz.
    shape.SetHz(1500 + 6000 * bright);
    float mean = 0;
    for (size_t i = 0; i < n; ++i) mean += (y[i] = shape.Next(rng.Noise()));
    mean /= static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) y[i] -= mean;  // no DC thump
    // Loss per sample so the note rings about 3 s at 220 Hz, shorter for higher notes.
    const double ring = 3.0 * std::pow(220.0 / hz, 0.35);
    const float loss = static_cast<float>(std::pow(0.001, 1.0 / (ring * SAMPLE_RATE)));
    for (size_t i = n; i < y.size(); ++i) {
        // a and b are the signal read at delays of ip + frac and one sample more, each
        // interpolated linearly between neighbours. Their average is the string's loss and sits
        // half a sample later, which the - 0.5 in the delay makes up for.
        const float a = y[i - ip] * (1.f - frac) + y[i - ip - 1] * frac;
        const float b = y[i - ip - 1] * (1.f - frac) + y[i - ip - 2] * frac;
        y[i] = loss * 0.5f * (a + b);
    }
    // The noise burst itself is kept as the start of the note, so the pluck sounds at once instead
    // of one period late.
    out.assign(y.begin(), y.begin() + samples);
}

// Phases are 32-bit, with 2^32 as one full turn. Going through int64_t lets negative turns wrap:
// -0.25 becomes 3221225472, the same angle as 0.75. A direct cast of a negative value to uint32_t
// would be undefined.
inline uint32_t TurnsToPhase(float turns) {
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(turns) * 4294967296.0));
}

}  // namespace

// Adds one note to the dry mix and its reverb share to send. Both buffers must have the same
// length, because the end is clipped against dry alone, and the onset must not be negative,
// because it indexes them directly.
void RenderNote(const Note& note, Stereo& dry, Stereo& send, uint64_t seed) {
    const double hz = MidiToHz(note.midi);
    const InstParams p = ParamsOf(note.inst, hz);
    EnvGen env(p.env, note.length);
    const int64_t total = env.TotalLength();
    const int64_t start = note.onset;
    // A release tail running past the end of the song is cut off, and a note starting there is
    // skipped.
    const int64_t end = std::min<int64_t>(start + total, static_cast<int64_t>(dry.size()));
    if (start >= end) return;
    float gl, gr;
    PanGains(note.pan, gl, gr);
    const float g = p.gain * note.velocity;
    // Seeding from onset and pitch ties a note's noise and phases to the note itself, not to its
    // place in the list. The order of draws below matters too: an added or moved draw changes the
    // sound of the notes.
    Rng rng(seed ^ static_cast<uint64_t>(note.onset * 131 + note.midi), 7);

    const uint32_t inc = PhaseStep(hz);
    uint32_t ph = static_cast<uint32_t>(rng.Next()), ph2 = static_cast<uint32_t>(rng.Next());
    uint32_t ph3 = static_cast<uint32_t>(rng.Next());
    std::vector<float> str;
    // The string is rendered ahead because each sample depends on earlier ones. Its length is
    // exactly end - start, which keeps str[k] in range in the loop.
    if (note.inst == Instrument::Pluck || note.inst == Instrument::BassFinger)
        RenderString(hz, end - start, note.inst == Instrument::Pluck ? 0.5f * note.velocity : 0.15f,
                     rng, str);
    SawOsc saws[5];
    PulseOsc pulse;
    Svf svf;
    OnePoleLP lp1, lp2;
    // Relative offsets, from about -15 to +14 cents. Index 1 is exactly in tune, and the synth
    // bass relies on that by playing this oscillator alone.
    const double detune[5] = {-0.0087, 0.0, 0.0081, -0.0035, 0.0042};
    float baseDt[5];
    for (int k = 0; k < 5; ++k) {
        saws[k].SetHz(hz * (1.0 + detune[k]));
        saws[k].phase = static_cast<float>(rng.Uniform());
        // The steps without vibrato are kept, so that vibrato scales a fixed value on every sample
        // instead of piling up.
        baseDt[k] = saws[k].dt;
    }
    pulse.SetHz(hz);
    // The duty cycle sets the tone: 0.5 is a hollow square, and narrower pulses sound thinner and
    // more nasal.
    pulse.width = note.inst == Instrument::LeadPulse ? 0.125f
                  : note.inst == Instrument::ChipArp ? 0.25f
                                                     : 0.5f;
    switch (note.inst) {
        case Instrument::Pad:
            svf.Set(1700, 0.8);
            break;
        case Instrument::Strings:
            svf.Set(2600, 0.7);
            break;
        case Instrument::SuperSaw:
            svf.Set(4200, 0.8);
            break;
        case Instrument::BassSynth:
            svf.Set(900, 1.6);
            break;
        case Instrument::PowerChord:
            lp1.SetHz(3200), lp2.SetHz(4500);
            break;
        case Instrument::LeadSquare:
        case Instrument::LeadPulse:
            lp1.SetHz(6000);
            break;
        case Instrument::BassFinger:
            lp1.SetHz(900);
            break;
        case Instrument::LeadFlute:
            // The second filter shapes the breath noise and follows the pitch, so the breath stays
            // in keeping with the note.
            lp1.SetHz(3000), lp2.SetHz(2 * hz);
            break;
        default:
            break;
    }
    const float modDecay = static_cast<float>(std::exp(-1.0 / (0.35 * SAMPLE_RATE)));
    // How strongly the modulator bends the carrier, and so how bright the strike is. Apart from
    // the bell it grows with velocity: 2.8 at full velocity, 2.2 at half.
    float modIndex = note.inst == Instrument::Bell ? 3.5f : 1.6f + 1.2f * note.velocity;
    const uint32_t vibInc = PhaseStep(5.2);
    uint32_t vibPh = 0;
    const bool hasVibrato =
        note.inst == Instrument::Strings || note.inst == Instrument::LeadSquare ||
        note.inst == Instrument::LeadPulse || note.inst == Instrument::LeadFlute;
    const float filterEnvMul = static_cast<float>(std::exp(-1.0 / (0.12 * SAMPLE_RATE)));
    float filterEnv = 1.f;

    for (int64_t i = start; i < end; ++i) {
        const int64_t k = i - start;
        const float e = env.Next();
        float v = 0;
        float vib = 1.f;
        if (hasVibrato) {
            vibPh += vibInc;
            // Vibrato grows from nothing to full depth over 0.35 s, so short notes stay straight.
            // At full depth the pitch swings by 0.65%, about 11 cents each way.
            const float depth = std::min(1.f, static_cast<float>(k) / (0.35f * SAMPLE_RATE));
            vib = 1.f + 0.0065f * depth * Sine(vibPh);
        }
        switch (note.inst) {
            case Instrument::EPiano: {
                ph2 += inc;
                // 0.15915 is 1/(2 pi), turning the modulation index from radians into turns.
                const float m = Sine(ph2) * modIndex * 0.15915f;
                // The index settles towards 0.3 rather than 0, leaving a little colour in the held
                // tone after the bright strike.
                modIndex = 0.3f + (modIndex - 0.3f) * modDecay;
                ph += inc;
                ph3 += inc * 7;
                // The seventh harmonic adds a short metallic tick to the strike, gone after 4000
                // samples.
                v = Sine(ph + TurnsToPhase(m)) +
                    0.08f * Sine(ph3) * std::max(0.f, 1.f - static_cast<float>(k) / 4000.f);
                break;
            }
            case Instrument::Bell:
            case Instrument::LeadBell: {
                // A ratio of 3.5 puts the sidebands off the harmonic series, which gives the bell
                // its clang.
                ph2 += static_cast<uint32_t>(inc * 3.5);
                const float m = Sine(ph2) * modIndex * 0.15915f;
                modIndex *= modDecay;
                ph += inc;
                v = Sine(ph + TurnsToPhase(m));
                // The lead version mixes in a plain octave so the melody's pitch stays clear.
                if (note.inst == Instrument::LeadBell) {
                    ph3 += inc * 2;
                    v = 0.7f * v + 0.3f * Sine(ph3);
                }
                break;
            }
            case Instrument::Pluck:
            case Instrument::BassFinger:
                v = str[static_cast<size_t>(k)] * 1.6f;
                if (note.inst == Instrument::BassFinger) {
                    ph += inc;
                    // The sine adds weight at the fundamental. It starts at a random phase, so it
                    // is faded in over 200 samples to avoid a click.
                    v = lp1.Next(v) * 1.4f +
                        0.5f * Sine(ph) * std::min(1.f, static_cast<float>(k) / 200.f);
                }
                break;
            case Instrument::Pad:
            case Instrument::Strings: {
                // The pad uses the same path with vib left at 1, so its pitch holds still.
                for (int s = 0; s < 3; ++s) saws[s].dt = baseDt[s] * vib;
                v = (saws[0].Next() + saws[1].Next() + saws[2].Next()) * 0.33f;
                svf.Next(v);
                v = svf.low;
                break;
            }
            case Instrument::SuperSaw: {
                for (auto& s : saws) v += s.Next();
                svf.Next(v * 0.25f);
                v = svf.low;
                break;
            }
            case Instrument::Organ:
                ph += inc, ph2 += inc * 2, ph3 += inc * 3;
                v = 0.6f * Sine(ph) + 0.3f * Sine(ph2) + 0.18f * Sine(ph3);
                break;
            case Instrument::PowerChord: {
                // The two most detuned saws are driven together into tanh, so their slow beating
                // is heard in the distortion as well. The two low-pass filters then tame the harsh
                // overtones this adds.
                const float x = (saws[0].Next() + saws[2].Next()) * 1.8f;
                v = std::tanh(x) * 0.6f;
                v = lp2.Next(lp1.Next(v));
                break;
            }
            case Instrument::ChipArp:
            case Instrument::LeadSquare:
            case Instrument::LeadPulse:
                pulse.dt = static_cast<float>(hz / SAMPLE_RATE) * vib;
                v = pulse.Next();
                // The arpeggio skips the filter, whose cutoff is set for the two leads but not for
                // it, and keeps its raw edge.
                if (note.inst != Instrument::ChipArp) v = lp1.Next(v);
                break;
            case Instrument::BassSynth: {
                const float x = saws[1].Next();
                // Half the step gives a sine one octave below the note.
                ph += inc / 2;
                // The cutoff falls with a 0.12 s time constant, at full velocity from 1350 Hz
                // towards 250 Hz. Softer notes open the filter less.
                const double cutoff = 250 + 1100 * filterEnv * note.velocity;
                filterEnv *= filterEnvMul;
                // The filter is retuned every 32 samples, starting with the first, which is often
                // enough for a smooth sweep and saves most of the cost.
                if ((k & 31) == 0) svf.Set(cutoff, 1.5);
                svf.Next(x);
                v = std::tanh(svf.low * 1.5f) * 0.8f + 0.35f * Sine(ph);
                break;
            }
            case Instrument::BassSub:
                ph += inc, ph2 += inc * 2;
                v = Sine(ph) + 0.12f * Sine(ph2);
                break;
            case Instrument::BassChip: {
                ph += inc;
                // Dropping the low 8 bits leaves 24, which a float holds exactly, so t stays below
                // 1.
                const float t = static_cast<float>(ph >> 8) * (1.0f / 16777216.0f);
                // Folds the ramp into a triangle: t of 0 gives 1, 0.25 gives 0, and 0.5 gives -1.
                v = 4.f * std::fabs(t - 0.5f) - 1.f;
                v = std::round(v * 8.f) / 8.f;  // the coarse steps of an old sound chip
                break;
            }
            case Instrument::LeadFlute: {
                ph += static_cast<uint32_t>(inc * vib);
                ph2 += static_cast<uint32_t>(inc * 2 * vib);
                const float breath = lp2.Next(rng.Noise()) * 0.5f;
                v = Sine(ph) + 0.18f * Sine(ph2) + breath * 0.35f;
                v = lp1.Next(v);
                break;
            }
        }
        const float s = v * e * g;
        dry.l[static_cast<size_t>(i)] += s * gl;
        dry.r[static_cast<size_t>(i)] += s * gr;
        if (p.send > 0) {
            // The send is taken after panning and the envelope, so the reverb input follows the
            // note's position and loudness.
            send.l[static_cast<size_t>(i)] += s * gl * p.send;
            send.r[static_cast<size_t>(i)] += s * gr * p.send;
        }
    }
}

namespace {

// Renders one hit before gain, velocity and panning. The kind picks its own random stream, so
// changing how one drum uses noise leaves the others as they were.
std::vector<float> MakeDrum(Drum kind, Kit kit, uint64_t seed) {
    Rng rng(seed, 100 + static_cast<uint64_t>(kind));
    auto len = [](double s) { return static_cast<size_t>(s * SAMPLE_RATE); };
    std::vector<float> out;
    const double sr = SAMPLE_RATE;
    switch (kind) {
        case Drum::Kick: {
            const bool long808 = kit == Kit::Electronic;
            out.resize(len(long808 ? 0.6 : 0.4));
            double phase = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = i / sr;
                // The pitch drops quickly from 166 Hz (200 Hz on the chip kit) to its resting
                // value, which makes the thump.
                const double f = (kit == Kit::Chip ? 40 + 160 * std::exp(-t / 0.03)
                                                   : 46 + 120 * std::exp(-t / 0.03));
                // The phase is summed step by step because the frequency changes. Multiplying the
                // current frequency by t would bend the pitch wrongly.
                phase += f / sr;
                const double amp = std::exp(-t / (long808 ? 0.32 : 0.2));
                double v = kit == Kit::Chip ? (std::fmod(phase, 1.0) < 0.5 ? 0.7 : -0.7)
                                            : std::sin(2 * PI * phase);
                // A noise click over the first 150 samples gives the beater's attack.
                if (i < 150) v += rng.Noise() * 0.3 * (1 - i / 150.0);
                // tanh rounds the peaks and keeps the sample within -1 to 1.
                out[i] = static_cast<float>(std::tanh(1.5 * v * amp));
            }
            break;
        }
        case Drum::Snare:
        case Drum::Clap:
        case Drum::Rim: {
            out.resize(len(kind == Drum::Rim ? 0.08 : 0.35));
            Svf bp;
            bp.Set(kind == Drum::Clap  ? 1300
                   : kind == Drum::Rim ? 1800
                                       : 3200,
                   kind == Drum::Clap ? 2.0 : 0.9);
            float hold = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = i / sr;
                double env;
                if (kind == Drum::Clap) {
                    // Three bursts 11 ms apart imitate several hands, then a 90 ms tail follows.
                    // At t = 0.012 s the second burst is 1 ms old, so the level is exp(-0.25),
                    // about 0.78.
                    const double burst = std::fmod(t, 0.011);
                    env = t < 0.033 ? std::exp(-burst / 0.004) : std::exp(-(t - 0.033) / 0.09);
                } else {
                    env = std::exp(-t / (kind == Drum::Rim ? 0.012 : 0.11));
                }
                float n = rng.Noise();
                if (kit == Kit::Chip) {  // sample-and-hold noise, like an old sound chip
                    if (i % 6 == 0) hold = n;
                    n = hold;
                }
                bp.Next(n);
                double v = (kit == Kit::Chip ? n * 0.6 : bp.band * 1.8) * env;
                // A short 185 Hz tone is the drum's body under the noise. The clap has none.
                if (kind == Drum::Snare && kit != Kit::Chip)
                    v += 0.6 * std::sin(2 * PI * 185 * t) * std::exp(-t / 0.05);
                if (kind == Drum::Rim) v += 0.6 * std::sin(2 * PI * 1700 * t) * std::exp(-t / 0.01);
                out[i] = static_cast<float>(v);
            }
            break;
        }
        case Drum::HatClosed:
        case Drum::HatOpen:
        case Drum::Crash:
        case Drum::Shaker: {
            const double tau = kind == Drum::HatClosed ? 0.03
                               : kind == Drum::HatOpen ? 0.22
                               : kind == Drum::Crash   ? 1.1
                                                       : 0.05;
            // Five time constants bring the level below 1%, so the cut at the end is not heard.
            // The crash lasts 5.5 s this way.
            out.resize(len(tau * 5));
            OnePoleHP hp1, hp2;
            hp1.SetHz(kind == Drum::Shaker ? 4000 : 6500);
            hp2.SetHz(kind == Drum::Crash ? 3000 : 6500);
            // A few inharmonic square waves give the metallic ring of a cymbal.
            const double metal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
            double mp[6] = {0, 0, 0, 0, 0, 0};
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = i / sr;
                double env = std::exp(-t / tau);
                // A 12 ms rise makes the shaker swish instead of tick.
                if (kind == Drum::Shaker) env *= std::min(1.0, t / 0.012);
                double m = 0;
                if (kind != Drum::Shaker && kit != Kit::Chip)
                    for (int k = 0; k < 6; ++k) {
                        // Phases count in turns and are left to grow, with fmod taking the
                        // fraction. The factor moves the whole set up, so 205.3 becomes about 472
                        // Hz for hats and 349 Hz for the crash.
                        mp[k] += metal[k] * (kind == Drum::Crash ? 1.7 : 2.3) / sr;
                        m += std::fmod(mp[k], 1.0) < 0.5 ? 1 : -1;
                    }
                const double x = rng.Noise() * 0.8 + m * 0.12;
                out[i] = static_cast<float>(hp2.Next(hp1.Next(static_cast<float>(x))) * env);
            }
            break;
        }
        case Drum::TomHigh:
        case Drum::TomLow: {
            out.resize(len(0.4));
            double phase = 0;
            const double f0 = kind == Drum::TomHigh ? 170 : 115;
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = i / sr;
                // Starts half as high again and settles within a few multiples of 40 ms: the high
                // tom falls from 255 to 170 Hz.
                phase += (f0 * (1 + 0.5 * std::exp(-t / 0.04))) / sr;
                out[i] = static_cast<float>(std::sin(2 * PI * phase) * std::exp(-t / 0.18) +
                                            rng.Noise() * 0.1 * std::exp(-t / 0.01));
            }
            break;
        }
        // Not a drum, so its sample stays empty.
        case Drum::Count:
            break;
    }
    return out;
}

float DrumGain(Drum d) {
    switch (d) {
        case Drum::Kick:
            return 0.85f;
        case Drum::Snare:
            return 0.55f;
        case Drum::Clap:
            return 0.5f;
        case Drum::HatClosed:
            return 0.22f;
        case Drum::HatOpen:
            return 0.16f;
        case Drum::Crash:
            return 0.2f;
        case Drum::Rim:
            return 0.35f;
        case Drum::TomHigh:
        case Drum::TomLow:
            return 0.45f;
        case Drum::Shaker:
            return 0.18f;
        case Drum::Count:
            break;
    }
    return 0.3f;
}

// Opposite signs place the toms on opposite sides. Kick, snare, clap and rim share the neutral 0.
float DrumPan(Drum d) {
    switch (d) {
        case Drum::HatClosed:
        case Drum::HatOpen:
            return 0.3f;
        case Drum::Shaker:
            return -0.35f;
        case Drum::TomHigh:
            return 0.25f;
        case Drum::TomLow:
            return -0.25f;
        case Drum::Crash:
            return -0.2f;
        default:
            return 0.f;
    }
}

}  // namespace

// Mixes a single hit without reverb. The drum is synthesised anew on every call, whereas
// RenderBacking makes each kind once and reuses it.
void RenderDrumHit(const DrumHit& hit, Kit kit, Stereo& out, uint64_t seed) {
    const auto sample = MakeDrum(hit.kind, kit, seed);
    float gl, gr;
    PanGains(DrumPan(hit.kind), gl, gr);
    const float g = DrumGain(hit.kind) * hit.velocity;
    for (size_t i = 0; i < sample.size(); ++i) {
        const size_t at = static_cast<size_t>(hit.onset) + i;
        // The rest of a hit that rings past the end of the buffer is dropped.
        if (at >= out.size()) break;
        out.l[at] += sample[i] * g * gl;
        out.r[at] += sample[i] * g * gr;
    }
}

// The caller sizes out, and that length limits everything here. Sound is added to what it already
// holds, while the reverb input gathers in a separate buffer.
void RenderBacking(const Score& score, uint64_t seed, Stereo& out) {
    const size_t n = out.size();
    Stereo send(n);
    for (const Note& note : score.notes) RenderNote(note, out, send, seed);

    // The kit is made once per song: every hit of a kind is the same sample, like a drum machine.
    Kit useKit = Kit::Acoustic;
    // The loop runs through all the notes, so if a score has both instruments, the one appearing
    // last decides the kit.
    for (const Note& note : score.notes)
        if (note.inst == Instrument::ChipArp)
            useKit = Kit::Chip;
        else if (note.inst == Instrument::SuperSaw)
            useKit = Kit::Electronic;
    // Indexed by the enum value, which relies on the kinds running from 0 without gaps and Count
    // staying last.
    std::array<std::vector<float>, static_cast<size_t>(Drum::Count)> kitSamples;
    for (size_t d = 0; d < kitSamples.size(); ++d)
        kitSamples[d] = MakeDrum(static_cast<Drum>(d), useKit, seed);
    for (const DrumHit& hit : score.drums) {
        const auto& sample = kitSamples[static_cast<size_t>(hit.kind)];
        float gl, gr;
        PanGains(DrumPan(hit.kind), gl, gr);
        const float g = DrumGain(hit.kind) * hit.velocity;
        // Snare and clap get five times the reverb share of the other drums, which stay fairly dry
        // so the low end and the hats keep their definition.
        const float sendAmt = hit.kind == Drum::Snare || hit.kind == Drum::Clap ? 0.25f : 0.05f;
        for (size_t i = 0; i < sample.size(); ++i) {
            const size_t at = static_cast<size_t>(hit.onset) + i;
            if (at >= n) break;
            const float v = sample[i] * g;
            out.l[at] += v * gl;
            out.r[at] += v * gr;
            send.l[at] += v * gl * sendAmt;
            send.r[at] += v * gr * sendAmt;
        }
    }
    // Goes straight into the mix and not into send, so the crackle gets no reverb.
    if (score.vinylCrackle) AddVinylCrackle(seed, out);
    // Must come after the notes and drums, since send is complete only then.
    AddReverb(send, out, 1.0f, 0.6f, 0.4f);
}

void AddVinylCrackle(uint64_t seed, Stereo& out) {
    // Soft surface noise and sparse clicks of a worn record under the lofi songs.
    Rng rng(seed, 55);
    // The low-pass takes the hiss out of the surface noise. The clicks below are added after it,
    // so they stay sharp.
    OnePoleLP lp;
    lp.SetHz(2500);
    for (size_t i = 0; i < out.size(); ++i) {
        float v = lp.Next(rng.Noise()) * 0.006f;
        // The low 14 bits are all zero once in 16384 draws on average, which at 48000 Hz would be
        // about three clicks a second.
        if ((rng.Next() & 0x3FFF) == 0) v += rng.Noise() * 0.08f;
        // Both channels get the same value, so the crackle sits in the centre.
        out.l[i] += v;
        out.r[i] += v;
    }
}

}  // namespace songforge
