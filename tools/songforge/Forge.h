#pragma once
// Building one song (compose, render, master, encode, chart) and checking what was written.
#include <string>
#include <vector>

#include "tools/songforge/Chart.h"
#include "tools/songforge/Dsp.h"
#include "tools/songforge/SongPlan.h"
#include "tools/songforge/Sounds.h"

namespace songforge {

struct SongStats {
    std::string id;
    int tempo = 0;
    std::string key, style;
    double length = 0;  // seconds
    int week = 1;
    int notes[3] = {0, 0, 0};  // tiles per difficulty
    int holds[3] = {0, 0, 0};
    ChartFigures charts[3];
    int onsets[3][3] = {};  // per difficulty: tiles on syllables, on new pitches, on drums
    double loudness = 0;    // of what the player hears (both tracks together)
    double peakDb = 0;      // highest sample of either track or their sum, decoded
};

struct BuiltSong {
    SongStats stats;
    Score score;
    Stereo main, voice;  // mastered PCM: the instrumental (or single mix) and the voice track
    std::vector<OutputFile> files;
};

// Composes and renders in memory.
BuiltSong BuildSong(const SongPlan& plan);
// Audio file names of a song, relative to the assets folder.
std::vector<std::string> SongAudioPaths(const SongPlan& plan);

// Checks a written song against its score: chart onsets against the sung notes, decoded lengths,
// peaks, and that the voice really starts a note at every tile. `source` (the PCM that was
// encoded) also proves the decoded audio is aligned to the sample. Returns problems; empty is good.
std::vector<std::string> VerifySong(const SongPlan& plan, const Score& score,
                                    const std::string& assetsDir, SongStats& stats,
                                    const BuiltSong* source = nullptr);

// Every resource the game loads that songforge or the content folder provides.
std::vector<std::string> ExpectedResources(const std::vector<SongPlan>& songs);

}  // namespace songforge
