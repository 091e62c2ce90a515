#pragma once
// A picture of a built song for a person to look at: its charts over the waveform of its voice
// track, so one sees at a glance that the tiles sit where the singing starts.
//
// The song is cut into strips of STRIP_SECONDS. Each strip has, from the top: a time ruler
// (a tick every second, the second written every two), the voice track's waveform on the turns'
// colours (blue behind the player's turns, red behind the opponent's), and three bands of four
// lanes for easy (E), normal (N) and hard (H). A tap is a square, a hold a bar to its end, a
// chord a line joining its tiles, a tile on a drum hit a hollow square; the opponent's tiles are
// drawn paler than the player's.
#include <string>
#include <vector>

#include "tools/songforge/SongPlan.h"

namespace songforge {

constexpr double STRIP_SECONDS = 8.0;

// Writes DIR/<song id>.png for the song from the built files in `assetsDir`; false with a reason.
bool PlotSong(const SongPlan& plan, const std::string& assetsDir, const std::string& outDir,
              std::string& error);

// An RGB picture and its PNG encoding (zlib, one filter byte per row).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Picture(int w, int h, uint32_t fill);
    void Set(int x, int y, uint32_t color);
    void Fill(int x0, int y0, int x1, int y1, uint32_t color);  // [x0, x1) x [y0, y1)
    // Digits and the letters E, N, H in a 3x5 pixel font, scaled.
    void Text(int x, int y, const std::string& text, uint32_t color, int scale = 2);
};
std::vector<uint8_t> EncodePng(const Picture& picture);

}  // namespace songforge
