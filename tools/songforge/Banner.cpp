/*
 * Paints a banner pixel by pixel from a song plan's style and seed, and packs RGBA pixels into a
 * PNG without a compression library. MakeBannerPng takes its colours from Palette and draws the
 * random bar heights, then the note positions, before the pixel loop, so changing the number or
 * order of draws changes a seed's picture. Each pixel is layered back to front, with Cover
 * softening most edges. EncodePng stores the finished rows and frames them through Chunk, which
 * relies on Be32 and Crc32.
 */
#include "tools/songforge/Banner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/songforge/Rng.h"

namespace songforge {
namespace {

// Channels run 0..1; they become bytes only once a pixel has all its layers.
struct Rgb {
    double r, g, b;
};

// Two gradient ends and an accent per style.
std::array<Rgb, 3> Palette(const std::string& style) {
    if (style == "ballad") return {{{0.20, 0.23, 0.52}, {0.55, 0.36, 0.70}, {1.00, 0.88, 0.55}}};
    if (style == "funk") return {{{0.85, 0.33, 0.12}, {0.95, 0.65, 0.15}, {0.20, 0.10, 0.35}}};
    if (style == "lofi") return {{{0.25, 0.40, 0.38}, {0.62, 0.55, 0.45}, {0.98, 0.92, 0.80}}};
    if (style == "rock") return {{{0.35, 0.05, 0.08}, {0.80, 0.15, 0.12}, {0.98, 0.85, 0.30}}};
    if (style == "dance") return {{{0.45, 0.10, 0.60}, {0.10, 0.65, 0.85}, {1.00, 0.95, 0.40}}};
    if (style == "chip") return {{{0.10, 0.35, 0.20}, {0.30, 0.75, 0.35}, {1.00, 1.00, 1.00}}};
    return {{{0.95, 0.40, 0.45}, {0.98, 0.70, 0.35}, {1.00, 1.00, 0.95}}};  // pop
}

// The mask 0u - (crc & 1u) is all ones when the low bit is set, so the polynomial is applied
// without a branch. Inverting on entry and exit lets an earlier result be passed as crc to
// continue over more bytes.
uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers type and data, so the two are joined
// first. IEND thus has length 0 but still a CRC over its four letters.
void Chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Be32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Be32(out, Crc32(body.data(), body.size()));
}

// Coverage of a shape edge at signed distance d (pixels, negative inside): a one-pixel ramp.
double Cover(double d) {
    // On the edge (d = 0) this gives 0.5; at d = 0.25 it gives 0.25, and from 0.5 outwards
    // nothing.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

}  // namespace

// rgba must hold w * h * 4 bytes; the size is not checked here.
std::vector<uint8_t> EncodePng(int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> raw;  // each row: filter byte 0, then the pixels
    raw.reserve(static_cast<size_t>(h) * (static_cast<size_t>(w) * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        const auto* row = &rgba[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
        raw.insert(raw.end(), row, row + static_cast<size_t>(w) * 4);
    }
    // The zlib header: read as one big-endian number it must divide by 31, and 0x7801 = 31 * 991.
    std::vector<uint8_t> z = {0x78, 0x01};
    // Adler-32 runs over the raw rows, not over the block headers added below.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block's length has 16 bits, so a 640 x 100 banner (256100 raw bytes) takes four
    // blocks. The pos == 0 case still writes a final block when there are no bytes.
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xff));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated with its bits inverted, low byte first, as deflate requires.
        z.push_back(static_cast<uint8_t>(~n & 0xff));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xff));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos),
                 raw.begin() + static_cast<long>(pos + n));
        pos += n;
        if (last) break;
    }
    Be32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(w));
    Be32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> MakeBannerPng(const SongPlan& plan, int w, int h) {
    const auto pal = Palette(plan.style);
    Rng rng(plan.seed * 2654435761ull + 17);
    // The bars: one per beat of two bars of the song, heights from the seed.
    const int bars = 24;
    std::vector<double> heights(bars);
    for (auto& v : heights) v = rng.Uniform(0.25, 0.9);
    struct Note {
        double x, y, r;
    };
    std::vector<Note> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back({w * rng.Uniform(0.25, 0.55), h * rng.Uniform(0.35, 0.75), h * 0.07});

    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // All from the height, so the record stays round at the left whatever the width.
    const double cx = h * 0.55, cy = h * 0.5, rec = h * 0.42;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double t = static_cast<double>(x) / std::max(1, w - 1);
            Rgb c{pal[0].r + (pal[1].r - pal[0].r) * t, pal[0].g + (pal[1].g - pal[0].g) * t,
                  pal[0].b + (pal[1].b - pal[0].b) * t};
            auto blend = [&](const Rgb& o, double a) {
                c.r += (o.r - c.r) * a, c.g += (o.g - c.g) * a, c.b += (o.b - c.b) * a;
            };
            const double px0 = x + 0.5, py0 = y + 0.5;
            // The record: dark disc, grooves, accent label.
            const double d = std::hypot(px0 - cx, py0 - cy);
            blend({0.08, 0.08, 0.10}, Cover(d - rec) * 0.92);
            // One-pixel rings every four pixels, kept clear of the rim and label.
            if (d < rec - 2 && d > rec * 0.4 && std::fmod(d, 4.0) < 1.0)
                blend({0.3, 0.3, 0.34}, 0.5);
            blend(pal[2], Cover(d - rec * 0.33));
            blend({0.08, 0.08, 0.10}, Cover(d - rec * 0.06));
            // Bars along the right part, rising from the bottom.
            const double x0 = w * 0.6, barW = (w * 0.38) / bars;
            if (px0 > x0 && px0 < x0 + barW * bars) {
                // The test above keeps pixels outside the strip from indexing heights.
                const int i = static_cast<int>((px0 - x0) / barW);
                const double inBar = std::fmod(px0 - x0, barW);
                // With h = 100, a height of 0.9 puts the top at 18 and 0.25 puts it at 70; every
                // bar ends at 90.
                const double top = h * (1.0 - heights[static_cast<size_t>(i)] * 0.8) - h * 0.1;
                if (inBar > barW * 0.2 && inBar < barW * 0.8)
                    blend(pal[2], Cover(top - py0) * Cover(py0 - h * 0.9) * 0.85);
            }
            // Notes: a head and a stem.
            for (const auto& n : notes) {
                // Scaling x by 0.8 widens the head to 1.25 radii each side, so the stem at 1.1
                // radii still touches it.
                blend(pal[2], Cover(std::hypot((px0 - n.x) * 0.8, py0 - n.y) - n.r) * 0.9);
                const double sx = n.x + n.r * 1.1;
                if (std::abs(px0 - sx) < 1.5 && py0 < n.y && py0 > n.y - h * 0.3)
                    blend(pal[2], 0.9);
            }
            auto* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
            p[3] = 255;
        }
    }
    return EncodePng(w, h, px);
}

}  // namespace songforge
