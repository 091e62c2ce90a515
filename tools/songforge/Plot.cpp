/*
 * Paints a song's charts over its voice waveform into an RGB buffer and writes that as a PNG.
 * PlotSong decodes the voice, loads the chart of each difficulty and composes the score again from
 * the plan to learn where sung notes start. It then draws strip by strip, and later fills cover
 * earlier ones, so the drawing order matters. Chart times count from plan.timeStart while the
 * audio and the score count from the start of the file, so the offset is added when going from
 * chart to audio. Drawing clips to the picture but not to a strip.
 */
#include "tools/songforge/Plot.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/songforge/AudioFile.h"
#include "tools/songforge/Chart.h"
#include "tools/songforge/Forge.h"

namespace songforge {
namespace {

constexpr int PX_PER_SECOND = 160;
constexpr int MARGIN = 28;     // pixels left of each strip, for the band letters
constexpr int RULER = 16;      // pixels
constexpr int WAVE = 72;       // pixels
constexpr int LANE = 7;        // pixels per lane
constexpr int BAND_GAP = 6;    // pixels between difficulty bands
constexpr int STRIP_GAP = 14;  // pixels between strips
constexpr int BAND = 4 * LANE + BAND_GAP;
// 16 + 72 + 4 + 3 * 34 + 14 = 208 pixels from one strip to the next.
constexpr int STRIP = RULER + WAVE + 4 + 3 * BAND + STRIP_GAP;

constexpr uint32_t BACKGROUND = 0xFFFFFF, INK = 0x202020, TICK = 0xB0B0B0, WAVE_INK = 0x303848;
constexpr uint32_t PLAYER_TURN = 0xDCE8FA, OPPONENT_TURN = 0xFAE0DC, LANE_LINE = 0xEEEEEE;
const uint32_t LANE_COLOR[4] = {0xC040C0, 0x20A0E0, 0x30B040, 0xE04040};  // the game's arrows

// Mixes one part colour with two parts white, channel by channel: 0x20 becomes (32 + 510) / 3 =
// 180. The top byte of c must be zero.
uint32_t Pale(uint32_t c) {
    auto mix = [](uint32_t v) { return (v + 2 * 0xFF) / 3; };
    return mix(c >> 16) << 16 | mix((c >> 8) & 0xFF) << 8 | mix(c & 0xFF);
}

// 3x5 glyphs, rows top to bottom, 3 bits each (4 = left column).
const uint8_t* Glyph(char c) {
    static const uint8_t DIGITS[10][5] = {
        {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
        {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
    static const uint8_t E[5] = {7, 4, 6, 4, 7}, N[5] = {5, 7, 7, 7, 5}, H[5] = {5, 5, 7, 5, 5};
    static const uint8_t S[5] = {3, 4, 2, 1, 6};
    if (c >= '0' && c <= '9') return DIGITS[c - '0'];
    switch (c) {
        case 'E':
            return E;
        case 'N':
            return N;
        case 'H':
            return H;
        case 's':
            return S;
        default:
            return nullptr;
    }
}

uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0) {
    return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

// Appends one PNG chunk: big-endian length, four type letters, data and checksum. The length
// counts the data alone, while the checksum covers type and data.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(n >> s));
    // Kept as an offset, because the inserts may move the vector's storage.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = Crc(out.data() + typeAt, 4 + data.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(crc >> s));
}

}  // namespace

// The width is widened to size_t before multiplying, so the byte count is not computed in int.
Picture::Picture(int w, int h, uint32_t fill) : width(w), height(h), rgb(size_t(w) * h * 3) {
    Fill(0, 0, w, h, fill);
}

// Pixels outside the picture are ignored, so callers may pass coordinates that run over its edges.
void Picture::Set(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
}

// Clips first, so an empty or reversed rectangle draws nothing. PlotSong relies on this for turns
// that lie wholly outside a strip.
void Picture::Fill(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) Set(x, y, c);
}

void Picture::Text(int x, int y, const std::string& text, uint32_t color, int scale) {
    for (char ch : text) {
        if (const uint8_t* g = Glyph(ch))
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g[row] & (4 >> col))
                        Fill(x + col * scale, y + row * scale, x + (col + 1) * scale,
                             y + (row + 1) * scale, color);
        // Three columns and a blank one, so 8 pixels per character at scale 2. A character without
        // a glyph still advances and leaves a gap.
        x += 4 * scale;
    }
}

std::vector<uint8_t> EncodePng(const Picture& p) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(p.height) * (p.width * 3 + 1));
    for (int y = 0; y < p.height; ++y) {
        // PNG wants a filter type before each row; 0 stores the row's bytes unchanged.
        raw.push_back(0);
        const auto* row = &p.rgb[static_cast<size_t>(y) * p.width * 3];
        raw.insert(raw.end(), row, row + p.width * 3);
    }
    // size goes in as the capacity, here zlib's worst case, and comes back as the number of bytes
    // written, which the resize then trims to.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    z.resize(size);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)})
        for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(v >> s));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

// A voice track that does not decode, or a chart that is missing or does not parse, returns false
// with the reason before any picture is written.
bool PlotSong(const SongPlan& plan, const std::string& dir, const std::string& outDir,
              std::string& error) {
    const auto paths = SongAudioPaths(plan);
    Stereo voice;
    if (!DecodeMp3(dir + "/" + paths.back(), voice, error)) return false;
    LoadedChart charts[DIFFICULTIES];
    for (int d = 0; d < DIFFICULTIES; ++d) {
        std::string text;
        if (!ReadFile(dir + "/" + ChartPath(plan.FileId(), d), text)) {
            error = ChartPath(plan.FileId(), d) + " is missing";
            return false;
        }
        try {
            charts[d] = LoadChartText(text);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    // Which tiles sit on drum hits rather than on the voice.
    const Score score = Compose(plan);
    std::set<int64_t> sungAt;
    for (const auto& n : score.sung) sungAt.insert(n.onset);
    // 5 ms, which is 220 samples at 44.1 kHz.
    const int64_t tol = SAMPLE_RATE * 5 / 1000;
    auto onVoice = [&](double t) {
        const int64_t s = std::llround((t + plan.timeStart) * SAMPLE_RATE);
        // Finds the first onset not before s - tol; if that one lies beyond s + tol, no onset is
        // in range, so a single test is enough.
        auto it = sungAt.lower_bound(s - tol);
        return it != sungAt.end() && *it <= s + tol;
    };

    const double seconds = static_cast<double>(voice.size()) / SAMPLE_RATE - plan.timeStart;
    // Rounded up so the remainder gets its own strip: 100 seconds over 8 gives 13.
    const int strips = static_cast<int>(std::ceil(seconds / STRIP_SECONDS));
    const int width = MARGIN + static_cast<int>(STRIP_SECONDS * PX_PER_SECOND) + 8;
    Picture pic(width, strips * STRIP + 8, BACKGROUND);
    // Starts above zero so that a silent track does not divide by zero. One peak for the whole
    // song keeps the waveform's scale equal across strips.
    double peak = 1e-6;
    for (size_t i = 0; i < voice.size(); ++i)
        peak = std::max(peak, static_cast<double>(std::fabs(voice.l[i] + voice.r[i]) * 0.5f));

    for (int s = 0; s < strips; ++s) {
        const int top = 4 + s * STRIP;
        const double t0 = s * STRIP_SECONDS;
        // Maps chart time to a pixel column of this strip: with t0 = 8, t = 9.5 lands on 28 + 1.5
        // * 160 = 268. Times outside the strip give columns outside it.
        auto xOf = [&](double t) {
            return MARGIN + static_cast<int>(std::lround((t - t0) * PX_PER_SECOND));
        };
        const int xEnd = xOf(t0 + STRIP_SECONDS);
        // Turns behind the waveform, from the hard chart's segments.
        const LoadedChart& h = charts[HARD];
        const int waveTop = top + RULER, waveMid = waveTop + WAVE / 2;
        for (size_t k = 0; k < h.segments; ++k)
            pic.Fill(std::max(MARGIN, xOf(h.segmentStartMs[k] / 1000.0)), waveTop,
                     std::min(xEnd, xOf(h.segmentEndMs[k] / 1000.0)), waveTop + WAVE,
                     h.segmentPlayer[k] ? PLAYER_TURN : OPPONENT_TURN);
        // Ruler.
        for (int sec = 0; sec <= static_cast<int>(STRIP_SECONDS); ++sec) {
            // The last tick falls on xEnd and closes the strip. It has no label, since the next
            // strip starts with that second.
            const int x = xOf(t0 + sec);
            pic.Fill(x, top + RULER - 5, x + 1, top + RULER, TICK);
            if (sec % 2 == 0 && sec < STRIP_SECONDS)
                pic.Text(x + 2, top + 1, std::to_string(static_cast<int>(t0) + sec) + "s", INK, 2);
        }
        // Waveform: the smallest and largest sample under each pixel column.
        for (int x = MARGIN; x < xEnd; ++x) {
            const double a = t0 + static_cast<double>(x - MARGIN) / PX_PER_SECOND + plan.timeStart;
            const int64_t i0 = static_cast<int64_t>(a * SAMPLE_RATE);
            // 275 samples per column at 44.1 kHz. The division drops a fraction, but i0 is
            // computed anew from the time for each column, so the error does not add up.
            const int64_t i1 = i0 + SAMPLE_RATE / PX_PER_SECOND;
            // Starting both at zero makes each column touch the middle line; columns past the end
            // of the audio show just that line.
            float lo = 0, hi = 0;
            for (int64_t i = std::max<int64_t>(0, i0);
                 i < std::min<int64_t>(i1, static_cast<int64_t>(voice.size())); ++i) {
                const float v =
                    0.5f * (voice.l[static_cast<size_t>(i)] + voice.r[static_cast<size_t>(i)]);
                lo = std::min(lo, v), hi = std::max(hi, v);
            }
            const int y0 = waveMid - static_cast<int>(hi / peak * (WAVE / 2 - 2));
            const int y1 = waveMid - static_cast<int>(lo / peak * (WAVE / 2 - 2));
            pic.Fill(x, y0, x + 1, std::max(y1, y0 + 1), WAVE_INK);
        }
        // The three charts.
        static const char* LETTER[3] = {"E", "N", "H"};
        for (int d = 0; d < DIFFICULTIES; ++d) {
            const int bandTop = waveTop + WAVE + 4 + d * BAND;
            pic.Text(6, bandTop + 4, LETTER[d], INK, 3);
            for (int l = 0; l < 4; ++l)
                pic.Fill(MARGIN, bandTop + l * LANE + LANE / 2, xEnd,
                         bandTop + l * LANE + LANE / 2 + 1, LANE_LINE);
            // The hold test below multiplies length by this speed, so notes of equal length may be
            // a hold in one difficulty and a tap in another.
            const float speed = DEFAULT_BOX_SPEED * plan.SpeedFactor(d);
            for (const auto& row : charts[d].rows) {
                const double t = row.front().start;
                // Rows that started up to 4 seconds before the strip are still drawn, so a hold
                // carried over from the strip above continues here. With t0 = 8, a 3 second hold
                // from t = 6 starts left of the picture and its bar ends at the column for 9.
                if (t + 4 < t0 || t > t0 + STRIP_SECONDS) continue;
                const int x = xOf(t);
                if (row.size() > 1) {
                    // Start values outside the lane range, so the first tile replaces both.
                    int a = 4, b = -1;
                    for (const auto& g : row)
                        a = std::min(a, g.noteId % 4), b = std::max(b, g.noteId % 4);
                    pic.Fill(x + 2, bandTop + a * LANE + 3, x + 3, bandTop + b * LANE + 4, INK);
                }
                for (const auto& g : row) {
                    // The remainder of a negative number is negative in C++; adding 4 brings -1 to
                    // lane 3 and keeps the colour index in range.
                    const int lane = ((g.noteId % 4) + 4) % 4;
                    const uint32_t c = g.mustHit ? LANE_COLOR[lane] : Pale(LANE_COLOR[lane]);
                    const int y = bandTop + lane * LANE + 1;
                    // The bar is 3 pixels thick against the tile's 5, so the start of a hold stays
                    // visible. It is cut at the strip's end.
                    if (g.length * speed >= LONG_NOTE_SIZE)
                        pic.Fill(x, y + 1, std::min(xEnd, xOf(t + g.length)), y + LANE - 3, c);
                    if (onVoice(g.start)) {
                        pic.Fill(x - 2, y, x + 3, y + LANE - 2, c);
                    } else {  // a drum hit: hollow
                        // Four edges of the same 5 by 5 square; the inside keeps whatever was
                        // drawn before.
                        pic.Fill(x - 2, y, x + 3, y + 1, c);
                        pic.Fill(x - 2, y + LANE - 3, x + 3, y + LANE - 2, c);
                        pic.Fill(x - 2, y, x - 1, y + LANE - 2, c);
                        pic.Fill(x + 2, y, x + 3, y + LANE - 2, c);
                    }
                }
            }
        }
        // Keep other strips' tiles out of the margin and past the end.
        pic.Fill(0, top + RULER + WAVE, MARGIN - 3, top + STRIP - STRIP_GAP, BACKGROUND);
        // The fill above also wiped the band letters, so they are drawn again. It stops 3 pixels
        // short of the margin's edge, which spares the left half of a tile sitting exactly at the
        // strip's start.
        for (int d = 0; d < DIFFICULTIES; ++d)
            pic.Text(6, top + RULER + WAVE + 4 + d * BAND + 4, LETTER[d], INK, 3);
        // Begins one pixel after xEnd so the closing tick survives. Like the margin fill, it has
        // to come after the tiles it trims.
        pic.Fill(xEnd + 1, top, width, top + STRIP, BACKGROUND);
    }
    WriteFileAtomic(outDir + "/" + plan.id + ".png", EncodePng(pic));
    return true;
}

}  // namespace songforge
