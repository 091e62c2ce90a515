// WAV (RIFF) decoding: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, converted to
// 16-bit. The data chunk must hold as many bytes as it declares.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioDecoders.h"
#include "fmt/format.h"

namespace engine::detail {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte, so the result is little-endian on any host and p needs no alignment.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by 24
// would not fit.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Scales by 32767 both ways, so 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives 16384. NaN is
// caught first because clamp would let it through, and converting it to an integer is undefined.
int16_t FromFloat(float v) {
    if (!(v == v)) return 0;  // NaN
    float s = std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    return int16_t(s);
}

}  // namespace

// The size test comes first so the compares never read past a short buffer. Bytes 4 to 7, the RIFF
// size, are not checked.
bool LooksLikeWav(std::span<const uint8_t> b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

// Walks the chunks in file order and finishes at the first data chunk, so a format chunk must come
// before it. `out` is written only on success; each failure sets `error`.
bool DecodeWav(std::span<const uint8_t> b, DecodedPcm& out, std::string& error) {
    if (!LooksLikeWav(b)) {
        error = "not a WAV file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* chunk = b.data() + pos;
        uint32_t size = U32(chunk + 4);
        size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + size > b.size()) {
                error = "damaged WAV format chunk";
                return false;
            }
            format = U16(b.data() + body);
            channels = U16(b.data() + body + 2);
            rate = U32(b.data() + body + 4);
            bits = U16(b.data() + body + 14);
            // An extensible chunk shorter than 40 bytes keeps its 0xFFFE tag and is refused as
            // unsupported at the data chunk.
            if (format == kFormatExtensible && size >= 40)
                format = U16(b.data() + body + 24);  // the sub-format GUID's first two bytes
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "WAV data before its format";
                return false;
            }
            // Also guards the code below: bits is a nonzero multiple of 8, and each width let
            // through has a case in the switch.
            bool supported =
                (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                (format == kFormatFloat && bits == 32);
            if (!supported) {
                error = fmt::format("unsupported WAV encoding (format {}, {} bits)", format, bits);
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = fmt::format("unsupported WAV channel count {}", channels);
                return false;
            }
            if (rate < 8000 || rate > 192000) {
                error = fmt::format("unsupported WAV sample rate {}", rate);
                return false;
            }
            if (body + size > b.size()) {
                // The loop condition keeps body within the buffer, so this subtraction cannot
                // wrap.
                error = fmt::format("truncated WAV: {} of {} data bytes", b.size() - body, size);
                return false;
            }
            size_t bytesPerSample = bits / 8;
            size_t count = size / bytesPerSample;  // int16 values
            // Drops a trailing partial frame: 7 bytes of 16-bit stereo make 3 values, of which 2
            // are kept.
            count -= count % channels;
            if (count == 0) {
                error = "WAV file holds no samples";
                return false;
            }
            std::vector<int16_t> pcm(count);
            const uint8_t* p = b.data() + body;
            for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
                switch (bits) {
                    case 8:
                        // 8-bit WAV is unsigned with silence at 128: 0 becomes -32768, 128 becomes
                        // 0, 255 becomes 32512.
                        pcm[i] = int16_t((int(p[0]) - 128) << 8);
                        break;
                    case 16:
                        pcm[i] = int16_t(U16(p));
                        break;
                    case 24:
                        pcm[i] = int16_t(U16(p + 1));
                        break;  // the top 16 of 24 bits
                    case 32:
                        if (format == kFormatFloat) {
                            float f;
                            // Copied, not cast, since p may not be aligned for a float.
                            std::memcpy(&f, p, 4);
                            pcm[i] = FromFloat(f);
                        } else {
                            pcm[i] = int16_t(U16(p + 2));
                        }
                        break;
                }
            }
            out.channels = channels;
            out.frequency = int(rate);
            out.pcm = std::move(pcm);
            return true;
        }
        // A 5-byte chunk advances 6 bytes past its header.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "WAV file has no data chunk" : "WAV file has no format chunk";
    return false;
}

}  // namespace engine::detail
