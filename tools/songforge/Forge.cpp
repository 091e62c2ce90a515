/*
 * Turns a song plan into its finished files and checks such files on disk against the plan.
 * BuildSong composes the score, renders backing and melody separately, balances and masters them,
 * then encodes the audio and makes one chart per difficulty, all in memory. VerifySong reads
 * charts and audio back, matches tiles to sung notes or drum hits of the score, then looks for a
 * rise in level at those moments. StartsThere measures that rise for both, with a stricter limit
 * in BuildSong.
 */
#include "tools/songforge/Forge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Master.h"
#include "tools/songforge/Synth.h"

namespace songforge {
namespace {

std::string Fmt(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

// How much louder (dB) the melody sits than the backing, per style.
double MelodyOffsetDb(const SongPlan& plan) {
    if (!plan.hasVocal) return -1.5;
    if (plan.style == "rock" || plan.style == "dance") return 0.5;
    if (plan.style == "ballad" || plan.style == "lofi") return 1.5;
    return 1.0;
}

std::vector<int64_t> SortedOnsets(const Score& score) {
    std::vector<int64_t> v;
    for (const auto& n : score.sung) v.push_back(n.onset);
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<int64_t> SortedDrumOnsets(const Score& score) {
    std::vector<int64_t> v;
    for (const auto& h : score.drums)
        if (ChartableDrum(h)) v.push_back(h.onset);
    std::sort(v.begin(), v.end());
    return v;
}

// Distance in samples from t to the nearest sung onset.
int64_t NearestOnset(const std::vector<int64_t>& onsets, int64_t t) {
    // Only the first onset at or after t and the one just before it can be nearest, which needs a
    // sorted list. For onsets 100 and 200 and t = 130 the distances are 70 and 30, so 30 comes
    // back. With no onsets the result stays INT64_MAX, beyond any tolerance.
    auto it = std::lower_bound(onsets.begin(), onsets.end(), t);
    int64_t best = INT64_MAX;
    if (it != onsets.end()) best = std::min(best, *it - t);
    if (it != onsets.begin()) best = std::min(best, t - *(it - 1));
    return best;
}

double MeanSquare(const Stereo& s, int64_t from, int64_t to) {
    from = std::max<int64_t>(0, from);
    to = std::min<int64_t>(static_cast<int64_t>(s.size()), to);
    if (to <= from) return 0;
    double acc = 0;
    for (int64_t i = from; i < to; ++i) {
        const double m = 0.5 * (s.l[static_cast<size_t>(i)] + s.r[static_cast<size_t>(i)]);
        acc += m * m;
    }
    return acc / static_cast<double>(to - from);
}

// Where a tile's sound starts: the level of the track rises there. Returns the rise in dB when
// it does not.
bool StartsThere(const Stereo& track, int64_t t, double& riseDb) {
    const int64_t ms = SAMPLE_RATE / 1000;
    // The stretch from 8 ms before to 2 ms after t belongs to neither window, so an attack that
    // begins a few milliseconds early does not raise the level before.
    const double after = MeanSquare(track, t + 2 * ms, t + 32 * ms);
    const double before = MeanSquare(track, t - 30 * ms, t - 8 * ms);
    // Written on success as well, which BuildSong relies on. The 1e-12 keeps the logarithm finite
    // when a window is silent.
    riseDb = 10 * std::log10((after + 1e-12) / (before + 1e-12));
    // A power ratio of 1.4 is a rise of about 1.5 dB; the second condition rejects a rise from
    // silence to near-silence.
    return after > 1.4 * before && after > 1e-6;
}

// The decoded track must match what was encoded at lag 0, not one or two samples off.
bool AlignedToSample(const Stereo& decoded, const Stereo& source, std::string& why) {
    const int64_t n = static_cast<int64_t>(std::min(decoded.size(), source.size()));
    // Takes at most ten seconds, starting a third of the way in. The range is empty unless n is
    // above 12, so from is then at least 4 and lags of -3 to 3 stay inside both buffers.
    const int64_t from = n / 3, to = std::min<int64_t>(n - 8, from + 10 * SAMPLE_RATE);
    double energy = 0;
    for (int64_t i = from; i < to; ++i)
        energy += source.l[static_cast<size_t>(i)] * source.l[static_cast<size_t>(i)];
    if (energy < 1e-6) return true;  // nothing to compare against in that stretch
    double best = 1e300;
    int bestLag = 99;
    double err0 = 0;
    for (int lag = -3; lag <= 3; ++lag) {
        double err = 0;
        for (int64_t i = from; i < to; ++i) {
            const double d =
                decoded.l[static_cast<size_t>(i + lag)] - source.l[static_cast<size_t>(i)];
            err += d * d;
        }
        if (lag == 0) err0 = err;
        if (err < best) best = err, bestLag = lag;
    }
    // The lag is tested before the size of the error, since a shift alone raises err0 and would be
    // reported as a poor SNR.
    if (bestLag != 0) {
        why = "decoded audio is " + std::to_string(bestLag) + " samples off what was encoded";
        return false;
    }
    if (err0 > 0.1 * energy) {
        why = "decoded audio differs from what was encoded (SNR " +
              Fmt("%.1f", 10 * std::log10(energy / err0)) + " dB)";
        return false;
    }
    return true;
}

// Second-order high-pass at 25 Hz: no DC offset and no sub-sonic rumble reaches the files.
void RemoveRumble(Stereo& s) {
    for (auto* ch : {&s.l, &s.r}) {
        // The filters carry state from sample to sample, so each channel gets its own fresh pair.
        OnePoleHP a, b;
        a.SetHz(25);
        b.SetHz(25);
        for (float& v : *ch) v = b.Next(a.Next(v));
    }
}

}  // namespace

// Index 0 is the instrumental or the single mix; index 1, present only with vocals, is the voice.
// BuildSong and VerifySong pair files with tracks by this order.
std::vector<std::string> SongAudioPaths(const SongPlan& plan) {
    const std::string base = "MusicData/" + plan.FileId();
    if (plan.hasVocal) return {base + "_Inst.mp3", base + "_Voices.mp3"};
    return {base + ".mp3"};
}

BuiltSong BuildSong(const SongPlan& plan) {
    BuiltSong b;
    b.score = Compose(plan);
    const size_t n = static_cast<size_t>(plan.LengthSamples());
    Stereo backing(n), melody(n);
    RenderBand(b.score, plan.seed, backing);
    RenderMelody(b.score, plan, melody);
    RemoveRumble(backing);
    RemoveRumble(melody);
    const double lb = Loudness(backing), lm = Loudness(melody);
    // Brings the melody to the backing's loudness plus the style offset. With backing at -20,
    // melody at -17 and an offset of 1, that is -2 dB, a factor of about 0.79.
    const float gm = static_cast<float>(std::pow(10.0, (lb + MelodyOffsetDb(plan) - lm) / 20.0));
    for (size_t i = 0; i < n; ++i) melody.l[i] *= gm, melody.r[i] *= gm;
    // Drum hits a tile may sit on must stand out of what the player hears with them, with room
    // to spare for the limiter and the encoder.
    {
        // Has to run before the buffers are moved away below and before BuildChart receives the
        // score. With vocals the hits are judged against the instrumental alone, as VerifySong
        // does with decoded[0].
        const Stereo heardWith = plan.hasVocal ? backing : Sum(backing, melody);
        for (DrumHit& h : b.score.drums) {
            double rise = 0;
            // StartsThere alone passes at about 1.5 dB, which is all VerifySong asks of the
            // decoded file; the 3 dB here is the margin. Hits that are not chartable become
            // unheard without being measured.
            h.heard = ChartableDrum(h) && StartsThere(heardWith, h.onset, rise) && rise >= 3.0;
        }
    }
    const auto paths = SongAudioPaths(plan);
    if (plan.hasVocal) {
        b.main = std::move(backing);
        b.voice = std::move(melody);
        MasterTracks(b.main, &b.voice);
        b.files.push_back({paths[0], EncodeMp3(b.main)});
        b.files.push_back({paths[1], EncodeMp3(b.voice)});
    } else {
        // One mix; the melody is kept aside (scaled alike) only to check the note onsets.
        b.main = Sum(backing, melody);
        std::vector<float> gain;
        MasterTracks(b.main, nullptr, TARGET_LOUDNESS, CEILING_DB, &gain);
        // Applying the same gain sample by sample makes the melody follow the mastering of the
        // mix, so gain must hold at least n entries.
        for (size_t i = 0; i < n; ++i) melody.l[i] *= gain[i], melody.r[i] *= gain[i];
        b.voice = std::move(melody);
        b.files.push_back({paths[0], EncodeMp3(b.main)});
    }
    for (int d = 0; d < DIFFICULTIES; ++d) {
        const Chart chart = BuildChart(b.score, plan, d);
        const std::string text = ChartToJson(chart, plan, b.score);
        b.files.push_back(
            {ChartPath(plan.FileId(), d), std::vector<uint8_t>(text.begin(), text.end())});
    }
    b.stats.id = plan.id;
    b.stats.tempo = plan.tempo;
    b.stats.key = plan.key;
    b.stats.style = plan.style;
    b.stats.length = static_cast<double>(plan.LengthSamples()) / SAMPLE_RATE;
    return b;
}

// Collects problems instead of stopping at the first; an empty result means that none was found.
// stats.onsets is only incremented, so its counts should be zero on entry. source may be null,
// which leaves out the alignment check and, for a single mix, the melody check.
std::vector<std::string> VerifySong(const SongPlan& plan, const Score& score,
                                    const std::string& dir, SongStats& stats,
                                    const BuiltSong* source) {
    std::vector<std::string> problems;
    auto fail = [&](const std::string& what) {
        problems.push_back("song \"" + plan.id + "\": " + what);
    };
    stats.id = plan.id;
    stats.tempo = plan.tempo;
    stats.key = plan.key;
    stats.style = plan.style;
    stats.length = static_cast<double>(plan.LengthSamples()) / SAMPLE_RATE;
    stats.week = plan.week;
    const auto onsets = SortedOnsets(score);
    const auto drumOnsets = SortedDrumOnsets(score);
    const int64_t tolerance = SAMPLE_RATE * 5 / 1000;  // 5 ms
    std::vector<int64_t> tileOnsets, drumTiles;

    for (int d = 0; d < DIFFICULTIES; ++d) {
        const std::string path = ChartPath(plan.FileId(), d);
        std::string text;
        if (!ReadFile(dir + "/" + path, text)) {
            fail(path + " is missing");
            continue;
        }
        LoadedChart c;
        try {
            c = LoadChartText(text);
        } catch (const std::exception& e) {
            fail(path + ": " + e.what());
            continue;
        }
        if (c.songName != plan.songName || c.singer != plan.singer)
            fail(path + ": song name or singer differs");
        if (c.bpm != plan.tempo)
            fail(path + ": bpm " + std::to_string(c.bpm) + ", tempo " + std::to_string(plan.tempo));
        size_t groups = 0;
        int holds = 0;
        // Carried from row to row, so order is checked over the whole chart; equal starts are
        // allowed.
        double last = -1;
        for (const auto& row : c.rows) {
            if (row.empty()) {
                fail(path + ": empty row");
                continue;
            }
            for (const auto& g : row) {
                ++groups;
                holds += g.length * DEFAULT_BOX_SPEED * plan.SpeedFactor(d) >= LONG_NOTE_SIZE;
                if (g.subNotes == 0) fail(path + ": a note group without sub-notes");
                if (g.noteId < 0 || g.noteId > 3) fail(path + ": note_id outside 0..3");
                if (g.start < last)
                    fail(path + ": rows out of time order at " + Fmt("%.3f", g.start));
                last = g.start;
                // Chart times count from plan.timeStart, score onsets from the start of the audio.
                // A tile at 2.0 s with timeStart 1.5 lies at sample 154350 at 44.1 kHz.
                const int64_t at =
                    static_cast<int64_t>(std::llround((g.start + plan.timeStart) * SAMPLE_RATE));
                const int64_t dist = NearestOnset(onsets, at);
                const int64_t drumDist = NearestOnset(drumOnsets, at);
                // A sung note wins when a drum hit is close as well, so such a tile is later
                // checked against the voice and not the drums.
                if (dist <= tolerance) {
                    tileOnsets.push_back(at);
                    const auto it = std::find_if(
                        score.sung.begin(), score.sung.end(),
                        [&](const SungNote& n) { return std::llabs(n.onset - at) <= tolerance; });
                    // Column 0 counts tiles on syllable starts, 1 those on other sung notes and 2,
                    // below, those on drums. The note found is the first within tolerance in score
                    // order, not the nearest.
                    ++stats.onsets[d][it != score.sung.end() && !it->syllableStart ? 1 : 0];
                } else if (drumDist <= tolerance) {
                    drumTiles.push_back(at);
                    ++stats.onsets[d][2];
                } else {
                    fail(path + ": tile at " + Fmt("%.3f", g.start) + " s is " +
                         Fmt("%.1f", std::min(dist, drumDist) * 1000.0 / SAMPLE_RATE) +
                         " ms from the nearest sung note or drum hit");
                }
                if (g.start + g.length > plan.PlayEnd() - plan.timeStart - 1.0)
                    fail(path + ": tile at " + Fmt("%.3f", g.start) +
                         " s ends too close to the end of the song");
            }
        }
        for (size_t k = 1; k < c.segmentPlayer.size(); ++k)
            if (c.segmentPlayer[k] == c.segmentPlayer[k - 1])
                fail(path + ": two segments in a row of one singer");
        if (static_cast<size_t>(c.numNote) != groups)
            fail(path + ": num_note " + std::to_string(c.numNote) + " but " +
                 std::to_string(groups) + " tiles");
        if (groups < 20) fail(path + ": only " + std::to_string(groups) + " tiles");
        if (!(c.star1 > 0 && c.star1 < c.star2 && c.star2 < c.star3))
            fail(path + ": star thresholds not increasing");
        stats.notes[d] = static_cast<int>(groups);
        stats.holds[d] = holds;
        stats.charts[d] = MeasureChart(c, DEFAULT_BOX_SPEED * plan.SpeedFactor(d));
        if (stats.charts[d].longestJack > 3)
            fail(path + ": " + std::to_string(stats.charts[d].longestJack) +
                 " quick taps in a row in one lane");
    }
    if (stats.notes[EASY] > stats.notes[NORMAL] || stats.notes[NORMAL] > stats.notes[HARD])
        fail("easy must have no more tiles than normal, normal no more than hard");

    // Audio: decoded length to the sample, peaks, loudness, and the note onsets heard in the voice.
    const auto paths = SongAudioPaths(plan);
    std::vector<Stereo> decoded;
    for (const auto& p : paths) {
        Stereo s;
        std::string err;
        if (!DecodeMp3(dir + "/" + p, s, err)) {
            fail(p + ": " + err);
            return problems;
        }
        if (static_cast<int64_t>(s.size()) != plan.LengthSamples())
            fail(p + ": decodes to " + std::to_string(s.size()) + " samples, composed " +
                 std::to_string(plan.LengthSamples()) + " (is the Info tag missing?)");
        decoded.push_back(std::move(s));
    }
    // The checks below compare samples and levels at exact positions, so they run only once
    // charts, decoding and lengths have all passed.
    if (!problems.empty()) return problems;
    if (source) {
        std::string why;
        if (!AlignedToSample(decoded[0], source->main, why)) fail(paths[0] + ": " + why);
        if (decoded.size() > 1 && !AlignedToSample(decoded[1], source->voice, why))
            fail(paths[1] + ": " + why);
    }
    const Stereo heard = decoded.size() > 1 ? Sum(decoded[0], decoded[1]) : decoded[0];
    stats.peakDb = PeakDb(heard);
    // The sum can peak lower than one of its parts: 0.9 in one file and -0.3 in the other add up
    // to 0.6. Each file is therefore measured singly too.
    for (const auto& s : decoded) stats.peakDb = std::max(stats.peakDb, PeakDb(s));
    if (stats.peakDb > MAX_PEAK_DB)
        fail("peak " + Fmt("%.2f", stats.peakDb) + " dBFS is above " + Fmt("%.1f", MAX_PEAK_DB));
    stats.loudness = Loudness(heard);

    // Every tile must start where the voice starts a note: its level rises there.
    // and every tile on a drum where the instrumental (or the single mix) has the hit.
    auto checkRise = [&](const Stereo& track, std::vector<int64_t> at, const char* what) {
        // Several difficulties can place a tile at the same moment, so duplicates are dropped and
        // it counts once. Sorting also makes the example the earliest weak tile.
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        int weak = 0;
        std::string example;
        for (int64_t t : at) {
            double rise = 0;
            if (StartsThere(track, t, rise)) continue;
            ++weak;
            if (example.empty())
                example = Fmt("%.3f", static_cast<double>(t) / SAMPLE_RATE - plan.timeStart) +
                          " s (" + Fmt("%.1f", rise) + " dB)";
        }
        if (weak) fail(std::to_string(weak) + " tiles where " + what + ", e.g. at " + example);
    };
    // A single mix has no voice file, so the melody kept by BuildSong is used instead; without
    // source this check is skipped.
    const Stereo* voice = decoded.size() > 1 ? &decoded[1] : (source ? &source->voice : nullptr);
    if (voice) checkRise(*voice, tileOnsets, "the melody does not start a note");
    checkRise(decoded[0], drumTiles, "the drums do not sound a hit");
    return problems;
}

std::vector<std::string> ExpectedResources(const std::vector<SongPlan>& songs) {
    std::vector<std::string> r = {"songs.json", "list_songs_youtube.json"};
    for (const auto& s : songs) {
        // Song paths come from the same helpers BuildSong uses, so a change of naming there
        // reaches this list too.
        for (const auto& p : SongAudioPaths(s)) r.push_back(p);
        for (int d = 0; d < DIFFICULTIES; ++d) r.push_back(ChartPath(s.FileId(), d));
    }
    for (const auto& n : SoundResourceNames()) r.push_back(n);
    return r;
}

}  // namespace songforge
