#pragma once
// Loudness, peaks and the final limiter. Every song is brought to the same integrated loudness
// (a K-weighted, gated measure in the manner of broadcast loudness meters), and a look-ahead
// limiter keeps the sum of the tracks the game plays together below the ceiling.
#include "tools/songforge/Dsp.h"

namespace songforge {

constexpr double TARGET_LOUDNESS = -14.0;  // LUFS-like units
constexpr double CEILING_DB = -1.5;        // dBFS before encoding; the MP3 may overshoot a little
constexpr double MAX_PEAK_DB = -0.3;       // dBFS, the limit for decoded files

double Loudness(const Stereo& s);  // integrated, gated; -70 for silence
double PeakDb(const Stereo& s);    // sample peak in dBFS
// Adds b into a copy of a (sizes must match).
Stereo Sum(const Stereo& a, const Stereo& b);

// Scales `main` (and `other`, when given) with one shared gain curve so that their sum reaches the
// target loudness with every sample of main, other and the sum below the ceiling.
// `applied`, when given, receives the gain applied to each sample.
void MasterTracks(Stereo& main, Stereo* other, double targetLoudness = TARGET_LOUDNESS,
                  double ceilingDb = CEILING_DB, std::vector<float>* applied = nullptr);

}  // namespace songforge
