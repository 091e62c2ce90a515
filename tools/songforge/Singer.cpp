// The sung line. Each syllable is one breath of a glottal source made of harmonics whose
// amplitudes follow the vowel's formants (a cascade of five resonances, evaluated at every
// harmonic), with a scoop into the note, vibrato that grows on held notes, a re-articulation at
// every new pitch of a run, breath noise and a consonant before the vowel.
#include <algorithm>
#include <cmath>

#include "tools/songforge/Rng.h"
#include "tools/songforge/Synth.h"

namespace songforge {
namespace {

struct Formants {
    float f[5];
    float bw[5];
};

// Formant frequencies and bandwidths (Hz) of sung vowels a, e, i, o, u per voice type.
const Formants TABLE[4][5] = {
    {// soprano
     {{800, 1150, 2900, 3900, 4950}, {80, 90, 120, 130, 140}},
     {{350, 2000, 2800, 3600, 4950}, {60, 100, 120, 150, 200}},
     {{270, 2140, 2950, 3900, 4950}, {60, 90, 100, 120, 120}},
     {{450, 800, 2830, 3800, 4950}, {70, 80, 100, 130, 135}},
     {{325, 700, 2700, 3800, 4950}, {50, 60, 170, 180, 200}}},
    {// alto
     {{800, 1150, 2800, 3500, 4950}, {80, 90, 120, 130, 140}},
     {{400, 1600, 2700, 3300, 4950}, {60, 80, 120, 150, 200}},
     {{350, 1700, 2700, 3700, 4950}, {50, 100, 120, 150, 200}},
     {{450, 800, 2830, 3500, 4950}, {70, 80, 100, 130, 135}},
     {{325, 700, 2530, 3500, 4950}, {50, 60, 170, 180, 200}}},
    {// tenor
     {{650, 1080, 2650, 2900, 3250}, {80, 90, 120, 130, 140}},
     {{400, 1700, 2600, 3200, 3580}, {70, 80, 100, 120, 120}},
     {{290, 1870, 2800, 3250, 3540}, {40, 90, 100, 120, 120}},
     {{400, 800, 2600, 2800, 3000}, {40, 80, 100, 120, 120}},
     {{350, 600, 2700, 2900, 3300}, {40, 60, 100, 120, 120}}},
    {// bass
     {{600, 1040, 2250, 2450, 2750}, {60, 70, 110, 120, 130}},
     {{400, 1620, 2400, 2800, 3100}, {40, 80, 100, 120, 120}},
     {{250, 1750, 2600, 3050, 3340}, {60, 90, 100, 120, 120}},
     {{400, 750, 2400, 2600, 2900}, {40, 80, 100, 120, 120}},
     {{350, 600, 2400, 2675, 2950}, {40, 80, 100, 120, 120}}},
};
const Formants NASAL = {{260, 900, 2300, 3000, 3800}, {60, 300, 400, 400, 400}};

Formants Mix(const Formants& a, const Formants& b, double t);

// The vowels of the syllable sounds (Lyrics.h): the five measured ones, and open e, open o, the
// central ơ/â and the unrounded ư between them.
Formants VowelFormants(VoiceType type, char v) {
    const auto& t = TABLE[static_cast<int>(type)];
    switch (v) {
        case 'e':
            return t[1];
        case 'i':
            return t[2];
        case 'o':
            return t[3];
        case 'u':
            return t[4];
        case 'E':
            return Mix(t[0], t[1], 0.45);
        case 'O':
            return Mix(t[0], t[3], 0.5);
        case 'y':
            return Mix(t[1], t[3], 0.5);
        case 'w':
            return Mix(t[2], t[4], 0.5);
        default:
            return t[0];
    }
}

// Consonants voiced before the vowel: a hum (nasals, l) or a murmur with noise (v, b, d, g).
bool HummedLead(char c) {
    return c == 'm' || c == 'n' || c == 'l' || c == 'N' || c == 'J';
}
bool MurmuredLead(char c) {
    return c == 'v' || c == 'b' || c == 'd' || c == 'g';
}
// Seconds the consonant starts before the vowel (the note's onset).
double LeadSeconds(char c) {
    switch (c) {
        case 0:
            return 0.0;
        case 's':
        case 'f':
            return 0.075;
        case 'c':
        case 'x':
            return 0.065;
        case 'T':
            return 0.05;
        case 'v':
            return 0.05;
        case 'b':
        case 'd':
        case 'g':
            return 0.04;
        default:
            return HummedLead(c) ? 0.055 : 0.045;
    }
}

struct SingerVoice {
    VoiceType type;
    double vibratoHz, vibratoDepth;  // Hz, semitones
    double tilt;                     // spectral slope of the source, amplitude ~ h^-tilt
    double breath;                   // breath noise level
    float pan;
};

SingerVoice VoiceFor(VoiceType t, int singer, uint64_t seed) {
    Rng r(seed, 40 + static_cast<uint64_t>(singer));
    SingerVoice v{t,
                  r.Uniform(5.0, 6.0),
                  r.Uniform(0.28, 0.42),
                  r.Uniform(0.7, 0.85),
                  r.Uniform(0.03, 0.06),
                  singer == OPPONENT ? -0.12f : 0.12f};
    return v;
}

constexpr int BLOCK = 32;              // samples per control step
constexpr double NASAL_LEVEL = 0.18;   // hum of m, n, l before the vowel, relative to the vowel
constexpr double MURMUR_LEVEL = 0.09;  // voicing under v, b, d, g before the vowel
constexpr int MAX_HARMONICS = 40;
constexpr double TOP_HZ = 7000;  // harmonics above this are left to the breath noise

// Cascade magnitude of the five formant resonances at frequency f, unit gain at 0 Hz.
inline double CascadeGain(const Formants& fm, double f) {
    double g = 1;
    for (int k = 0; k < 5; ++k) {
        const double F = fm.f[k], B = fm.bw[k];
        const double a = F * F - f * f, b = B * f;
        g *= F * F / std::sqrt(a * a + b * b);
    }
    return g;
}

Formants Mix(const Formants& a, const Formants& b, double t) {
    Formants o;
    for (int k = 0; k < 5; ++k) {
        o.f[k] = static_cast<float>(a.f[k] + (b.f[k] - a.f[k]) * t);
        o.bw[k] = static_cast<float>(a.bw[k] + (b.bw[k] - a.bw[k]) * t);
    }
    return o;
}

struct Syllable {
    std::vector<const SungNote*> notes;
    int64_t start() const { return notes.front()->onset; }
    int64_t end() const { return notes.back()->onset + notes.back()->length; }
};

class SingerRenderer {
public:
    SingerRenderer(const SingerVoice& voice, uint64_t seed, Stereo& out)
        : v_(voice), out_(out), rng_(seed, 77) {
        PanGains(voice.pan, gl_, gr_);
    }

    void Sing(const Syllable& syl, const Syllable* prev, bool phraseEnd) {
        const double sr = SAMPLE_RATE;
        const int64_t vStart = syl.start();
        const int64_t vEnd = syl.end();
        const SungNote& head = *syl.notes.front();
        const char cons = head.consonant;
        const bool voicedLead = HummedLead(cons);
        const bool murmur = MurmuredLead(cons);
        const int64_t lead = static_cast<int64_t>(LeadSeconds(cons) * sr);
        const char coda = syl.notes.back()->coda;
        // Release time constant: a quick stop between syllables, a longer fade at a phrase end,
        // a clipped one after a final stop (t, c, p).
        const int64_t release = static_cast<int64_t>((coda == 't' ? 0.01
                                                      : phraseEnd ? 0.09
                                                                  : 0.02) *
                                                     sr);
        const int64_t from = std::max<int64_t>(0, vStart - lead);
        const int64_t to = std::min<int64_t>(static_cast<int64_t>(out_.size()), vEnd + release * 5);
        if (from >= to) return;

        const Formants vowel = VowelFormants(v_.type, head.vowel);
        const Formants glideTo = head.glide ? VowelFormants(v_.type, head.glide) : vowel;
        const Formants prevVowel =
            prev ? VowelFormants(v_.type, prev->notes.back()->glide ? prev->notes.back()->glide
                                                                    : prev->notes.front()->vowel)
                 : vowel;
        const Formants nasalStart =
            cons == 'J' ? Mix(NASAL, VowelFormants(v_.type, 'i'), 0.5) : NASAL;
        const double sylSec = static_cast<double>(vEnd - vStart) / sr;
        const bool legato = prev && vStart - prev->end() < static_cast<int64_t>(0.16 * sr);
        const double startMidi = legato ? prev->notes.back()->midi : syl.notes.front()->midi - 0.6;
        const double velocity = syl.notes.front()->velocity;

        // Noise shapers for breath and consonants.
        Resonator breathRes, consRes;
        breathRes.Set(2800, 1800);
        OnePoleHP hp1, hp2;
        hp1.SetHz(4500);
        hp2.SetHz(4500);
        if (cons == 'k' || cons == 'g')
            consRes.Set(2000, 600);
        else if (cons == 't' || cons == 'd' || cons == 'T')
            consRes.Set(4200, 2000);
        else if (cons == 'p' || cons == 'b')
            consRes.Set(900, 700);
        else if (cons == 'c')
            consRes.Set(3000, 1600);
        else if (cons == 'x')
            consRes.Set(1600, 900);
        else if (cons == 'v')
            consRes.Set(4000, 2500);
        else
            consRes.Set(vowel.f[1], 300);
        Resonator hRes1;
        hRes1.Set(vowel.f[0], 200);

        float amps[MAX_HARMONICS] = {};
        float prevAmps[MAX_HARMONICS] = {};
        uint32_t phase = static_cast<uint32_t>(rng_.Next());
        double drift = 0, driftTarget = 0;
        uint32_t vibPhase = static_cast<uint32_t>(rng_.Next());
        size_t noteIdx = 0;
        double lastInc = 0;

        for (int64_t b0 = from; b0 < to; b0 += BLOCK) {
            const int64_t b1 = std::min<int64_t>(b0 + BLOCK, to);
            const double t = static_cast<double>(b0 - vStart) / sr;  // seconds since the vowel
            while (noteIdx + 1 < syl.notes.size() && syl.notes[noteIdx + 1]->onset <= b0) ++noteIdx;
            const SungNote& cur = *syl.notes[noteIdx];
            const double tNote = static_cast<double>(b0 - cur.onset) / sr;

            // Pitch: scoop or glide into the note, vibrato after it has settled, slow drift.
            double target = cur.midi;
            double fromMidi = noteIdx == 0 ? startMidi : syl.notes[noteIdx - 1]->midi;
            const double glide = noteIdx == 0 ? (legato ? 0.07 : 0.05) : 0.035;
            double midi = target;
            if (tNote < glide && tNote >= 0) {
                const double x = tNote / glide;
                midi = fromMidi + (target - fromMidi) * (x * x * (3 - 2 * x));
            } else if (tNote < 0) {
                midi = fromMidi;
            }
            const double held = static_cast<double>(b0 - cur.onset) / sr;
            const double vibAmount = std::clamp((held - 0.16) / 0.3, 0.0, 1.0);
            vibPhase += PhaseStep(v_.vibratoHz) * BLOCK;
            midi += v_.vibratoDepth * vibAmount * Sine(vibPhase);
            if (((b0 - from) / BLOCK) % 64 == 0) driftTarget = rng_.Uniform(-0.08, 0.08);
            drift += (driftTarget - drift) * 0.02;
            midi += drift;
            if (b0 > vEnd && phraseEnd)
                midi -= 0.5 * std::min(1.0, static_cast<double>(b0 - vEnd) / release);
            const double f0 = MidiToHz(midi);

            // Loudness envelope of the syllable.
            double amp;
            if (b0 < vStart)
                amp = voicedLead ? NASAL_LEVEL * std::min(1.0, (b0 - from) / (0.02 * sr))
                      : murmur   ? MURMUR_LEVEL * std::min(1.0, (b0 - from) / (0.015 * sr))
                                 : 0.0;
            else if (t < 0.022)
                amp = (voicedLead ? NASAL_LEVEL : 0.0) +
                      (voicedLead ? 1.0 - NASAL_LEVEL : 1.0) * (t / 0.022);
            else
                amp = 1.0;
            if (b0 >= vStart && vEnd - vStart > static_cast<int64_t>(0.6 * sr))
                amp *= 1.0 + 0.15 * std::min(1.0, t / 0.8);  // swell on held notes
            // A nasal coda closes the mouth over the last 70 ms: the hum is quieter than the vowel.
            const double toEnd = static_cast<double>(vEnd - b0) / sr;
            const bool nasalCoda = coda == 'm' || coda == 'n' || coda == 'N';
            const double codaX =
                nasalCoda && sylSec > 0.14 ? std::clamp(1.0 - toEnd / 0.07, 0.0, 1.0) : 0.0;
            amp *= 1.0 - 0.6 * codaX;
            if (b0 > vEnd) amp *= std::exp(-static_cast<double>(b0 - vEnd) / (release * 0.5));
            if (amp < 1e-4 && b0 > vEnd) break;
            // Re-articulate each new pitch of a run: a short dip just before its onset.
            for (size_t j = 1; j < syl.notes.size(); ++j) {
                const double d = static_cast<double>(b0 - syl.notes[j]->onset) / sr;
                if (d > -0.042 && d < 0.006) {
                    const double x = (d + 0.042) / 0.048;
                    amp *= 1.0 - 0.85 * std::sin(PI * x) * std::sin(PI * x);
                }
            }
            amp *= velocity;

            // Spectrum: the vowel's formants (a nasal hum before it), tuned up when the note
            // rises above the first formant, as singers do.
            Formants fm = vowel;
            // A glide moves to its vowel over the middle of the syllable (mưa, tôi, yêu).
            if (head.glide && sylSec > 0.12) {
                const double x = std::clamp((t / sylSec - 0.4) / 0.4, 0.0, 1.0);
                fm = Mix(vowel, glideTo, x * x * (3 - 2 * x));
            }
            if (b0 < vStart + static_cast<int64_t>(0.03 * sr)) {
                const double x =
                    std::clamp(static_cast<double>(b0 - vStart) / (0.03 * sr), 0.0, 1.0);
                if (voicedLead || murmur)
                    fm = Mix(voicedLead ? nasalStart : Mix(NASAL, vowel, 0.5), vowel, x);
                else if (legato)
                    fm = Mix(prevVowel, vowel, std::clamp(x + 0.5, 0.0, 1.0));
            }
            if (codaX > 0) fm = Mix(fm, NASAL, codaX);
            if (fm.f[0] < f0 * 1.12) fm.f[0] = static_cast<float>(f0 * 1.12);
            const int nh = std::min(MAX_HARMONICS, static_cast<int>(TOP_HZ / f0));
            double energy = 0;
            for (int h = 0; h < MAX_HARMONICS; ++h) {
                prevAmps[h] = amps[h];
                if (h >= nh) {
                    amps[h] = 0;
                    continue;
                }
                const double f = (h + 1) * f0;
                const double edge = 1.0 - std::pow(f / TOP_HZ, 4.0);
                // The "singer's formant": a lift around 3 kHz that makes a voice carry over a band.
                const double presence =
                    1.0 + 1.6 * std::exp(-((f - 3000.0) * (f - 3000.0)) / (800.0 * 800.0));
                const double a = std::pow(h + 1.0, -v_.tilt) * CascadeGain(fm, f) * edge * presence;
                amps[h] = static_cast<float>(a);
                energy += a * a;
            }
            const double norm = 0.22 / std::pow(std::max(energy, 1e-12), 0.5 * 0.85) * amp;
            for (int h = 0; h < nh; ++h) amps[h] = static_cast<float>(amps[h] * norm);
            if (b0 == from) std::copy(amps, amps + MAX_HARMONICS, prevAmps);

            const double inc = f0 * 4294967296.0 / sr;
            if (b0 == from) lastInc = inc;
            const double n = static_cast<double>(b1 - b0);
            const double breathLevel = v_.breath * amp * 0.25;
            for (int64_t i = b0; i < b1; ++i) {
                const float x = static_cast<float>(static_cast<double>(i - b0) / n);
                phase += static_cast<uint32_t>(lastInc + (inc - lastInc) * x);
                float s = 0;
                uint32_t hp = 0;
                for (int h = 0; h < nh; ++h) {
                    hp += phase;
                    const float a = prevAmps[h] + (amps[h] - prevAmps[h]) * x;
                    s += a * Sine(hp);
                }
                // Breath noise, stronger in the open phase of each glottal cycle.
                const float open = 0.6f + 0.4f * Sine(phase);
                s += static_cast<float>(breathLevel) * open * breathRes.Next(rng_.Noise()) * 6.f;
                s += ConsonantNoise(cons, i, vStart, consRes, hRes1, hp1, hp2);
                out_.l[static_cast<size_t>(i)] += s * gl_;
                out_.r[static_cast<size_t>(i)] += s * gr_;
            }
            lastInc = inc;
        }
    }

private:
    float ConsonantNoise(char cons, int64_t i, int64_t vStart, Resonator& res, Resonator& hRes,
                         OnePoleHP& hp1, OnePoleHP& hp2) {
        if (!cons || HummedLead(cons)) return 0.f;
        const double sr = SAMPLE_RATE;
        const double t = static_cast<double>(i - vStart) / sr;  // negative before the vowel
        // A smooth bump over [a, b] and an exponential burst from a, both seconds from the vowel.
        auto bump = [t](double a, double b) {
            return t > a && t < b ? std::sin(PI * (t - a) / (b - a)) : 0.0;
        };
        auto burst = [t](double a, double b, double tau) {
            return t > a && t < b ? std::exp(-(t - a) / tau) : 0.0;
        };
        const float n = rng_.Noise();
        switch (cons) {
            case 's':
                return static_cast<float>(bump(-0.075, -0.005) * 0.07) * hp2.Next(hp1.Next(n));
            case 'f':
                return static_cast<float>(bump(-0.075, -0.005) * 0.035) * hp1.Next(n);
            case 'h':
                return static_cast<float>(bump(-0.045, 0.01) * 0.5) * hRes.Next(n);
            case 'x':
                return static_cast<float>(bump(-0.065, 0.0) * 0.3) * res.Next(n);
            case 'c':
                return static_cast<float>(
                           (burst(-0.065, -0.055, 0.004) + 0.8 * bump(-0.058, -0.006)) * 0.3) *
                       res.Next(n);
            case 'T':
                return static_cast<float>(burst(-0.05, -0.04, 0.005) * 0.3) * res.Next(n) +
                       static_cast<float>(bump(-0.042, 0.005) * 0.35) * hRes.Next(n);
            case 'v':
                return static_cast<float>(bump(-0.05, -0.005) * 0.05) * res.Next(n);
            case 't':
                return static_cast<float>(burst(-0.028, -0.012, 0.005) * 0.3) * res.Next(n);
            case 'p':
                return static_cast<float>(burst(-0.03, -0.014, 0.005) * 0.25) * res.Next(n);
            case 'k':
                return static_cast<float>(burst(-0.032, -0.012, 0.007) * 0.3) * res.Next(n);
            case 'd':
            case 'b':
            case 'g':
                return static_cast<float>(burst(-0.012, -0.003, 0.003) * 0.25) * res.Next(n);
            default:
                return 0.f;
        }
    }

    SingerVoice v_;
    Stereo& out_;
    Rng rng_;
    float gl_ = 1, gr_ = 1;
};

}  // namespace

void RenderMelody(const Score& score, const SongPlan& plan, Stereo& out) {
    if (score.melodyIsLead) {
        Stereo send(out.size());
        for (const SungNote& n : score.sung) {
            // A short breath between notes, so every note of the lead is heard to start.
            const int64_t gap = std::min<int64_t>(SAMPLE_RATE * 45 / 1000, n.length / 4);
            Note note{n.onset,
                      n.length - gap,
                      n.midi,
                      n.velocity,
                      n.singer == OPPONENT ? score.leadOpponent : score.leadPlayer,
                      n.singer == OPPONENT ? -0.15f : 0.15f};
            RenderNote(note, out, send, plan.seed);
        }
        AddReverb(send, out, 0.8f, 0.5f, 0.5f);
        return;
    }
    Stereo send(out.size());
    for (int singer = 0; singer < 2; ++singer) {
        const VoiceType type = singer == OPPONENT ? plan.opponentVoice : plan.playerVoice;
        SingerRenderer r(VoiceFor(type, singer, plan.seed),
                         plan.seed + 17 * static_cast<uint64_t>(singer), out);
        std::vector<Syllable> syllables;
        for (const SungNote& n : score.sung) {
            if (n.singer != singer) continue;
            if (n.syllableStart || syllables.empty()) syllables.push_back({});
            syllables.back().notes.push_back(&n);
        }
        for (size_t i = 0; i < syllables.size(); ++i) {
            const Syllable* prev = i > 0 ? &syllables[i - 1] : nullptr;
            if (prev && prev->notes.front()->turn != syllables[i].notes.front()->turn)
                prev = nullptr;
            r.Sing(syllables[i], prev, syllables[i].notes.back()->phraseEnd);
        }
    }
    // A short room on the voices; the send is the dry voice itself.
    Stereo dry = out;
    AddReverb(dry, out, 0.55f, 0.45f, 0.5f);
}

}  // namespace songforge
