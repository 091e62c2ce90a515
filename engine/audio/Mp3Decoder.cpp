// MP3 decoding through libmpg123, reading from memory. Gapless decoding (the default) uses the
// LAME tag to trim the encoder delay and padding, so tagged files come back sample-exact.
#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/audio/AudioDecoders.h"
#include "fmt/format.h"

namespace engine::detail {
namespace {

struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

mpg123_ssize_t ReadMemory(void* handle, void* buf, size_t n) {
    auto* r = static_cast<MemoryReader*>(handle);
    size_t left = r->bytes.size() - r->pos;
    if (n > left) n = left;
    if (n) std::memcpy(buf, r->bytes.data() + r->pos, n);
    r->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(handle);
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(r->pos)
                                      : static_cast<off_t>(r->bytes.size());
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(r->bytes.size())) return -1;
    r->pos = static_cast<size_t>(target);
    return target;
}

struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

// The most samples per channel one byte of MP3 can expand to (8 kbit/s at 24 kHz, MPEG-2:
// 576 samples in a 24-byte frame), with room to spare. Bounds the first allocation, so a tag
// claiming billions of frames cannot make us reserve gigabytes for a small file.
constexpr int64_t kMaxSamplesPerByte = 48;

size_t Id3v2Size(std::span<const uint8_t> b) {
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
    size_t size = (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) |
                  (size_t(b[8] & 0x7f) << 7) | size_t(b[9] & 0x7f);
    size += 10;
    if (b[5] & 0x10) size += 10;  // footer
    return size;
}

}  // namespace

bool Mp3DeclaresLength(std::span<const uint8_t> bytes) {
    size_t pos = Id3v2Size(bytes);
    // The first frame follows the ID3 tag closely; a little junk is tolerated.
    size_t end = std::min(bytes.size(), pos + 4096);
    for (; pos + 4 <= end; ++pos) {
        if (bytes[pos] != 0xFF || (bytes[pos + 1] & 0xE0) != 0xE0) continue;
        int version = (bytes[pos + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        int layer = (bytes[pos + 1] >> 1) & 3;    // 1: layer III
        int mode = (bytes[pos + 3] >> 6) & 3;     // 3: mono
        if (version == 1 || layer != 1) continue;
        size_t side = version == 3 ? (mode == 3 ? 17 : 32) : (mode == 3 ? 9 : 17);
        size_t tag = pos + 4 + side;
        if (tag + 8 > bytes.size()) return false;
        bool named =
            std::memcmp(&bytes[tag], "Xing", 4) == 0 || std::memcmp(&bytes[tag], "Info", 4) == 0;
        return named && (bytes[tag + 7] & 0x01);  // the frame-count field is present
    }
    return false;
}

bool DecodeMp3(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error,
               const PcmStorage& storage) {
    static std::once_flag init;
    std::call_once(init, [] { mpg123_init(); });

    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> mh(mpg123_new(nullptr, &err));
    if (!mh) {
        error = fmt::format("mp3 decoder unavailable: {}", mpg123_plain_strerror(err));
        return false;
    }
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Always 16-bit signed at the file's own rate and channel count.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

    MemoryReader reader{bytes, 0};
    if (mpg123_replace_reader_handle(mh.get(), ReadMemory, SeekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh.get(), &reader) != MPG123_OK) {
        error = fmt::format("mp3 open failed: {}", mpg123_strerror(mh.get()));
        return false;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels < 1 || channels > 2) {
        error = Mp3DeclaresLength(bytes) ? "truncated MP3: not one whole audio frame"
                                         : "not an MP3 file (no MPEG audio frames found)";
        return false;
    }
    const bool declared = Mp3DeclaresLength(bytes);
    const int64_t length = mpg123_length(mh.get());  // per channel; exact when declared

    const int64_t bounded =
        std::min<int64_t>(length > 0 ? length : 0, int64_t(bytes.size()) * kMaxSamplesPerByte);
    // A declared length (the bound aside) is the exact size: the samples may go straight to
    // where they will be played from.
    int16_t* room = declared && length > 0 && bounded == length && storage
                        ? storage(channels, int(rate), size_t(length) * size_t(channels))
                        : nullptr;
    std::vector<int16_t> pcm;
    int16_t* to = room;
    size_t capacity = size_t(length) * size_t(channels);
    if (!room) {
        // One frame's worth of room past the expected end, so the last read needs no regrowth.
        pcm.resize(size_t(bounded + 4608) * channels);
        to = pcm.data();
        capacity = pcm.size();
    }
    std::vector<int16_t> spill;  // a stream longer than it declared runs on into this
    size_t filled = 0;           // int16 values
    for (;;) {
        if (!room && capacity - filled < size_t(4608) * channels) {
            pcm.resize(pcm.size() * 3 / 2);
            to = pcm.data();
            capacity = pcm.size();
        }
        unsigned char* at = nullptr;
        size_t space = 0;
        if (filled < capacity) {
            at = reinterpret_cast<unsigned char*>(to + filled);
            space = (capacity - filled) * sizeof(int16_t);
        } else {  // only with `room`: counted, not kept
            spill.resize(size_t(4608) * channels);
            at = reinterpret_cast<unsigned char*>(spill.data());
            space = spill.size() * sizeof(int16_t);
        }
        size_t done = 0;
        int r = mpg123_read(mh.get(), at, space, &done);
        filled += done / sizeof(int16_t);
        if (r == MPG123_OK) continue;
        if (r == MPG123_DONE) break;
        if (r == MPG123_NEW_FORMAT) {
            long r2 = 0;
            int c2 = 0, e2 = 0;
            mpg123_getformat(mh.get(), &r2, &c2, &e2);
            if (r2 != rate || c2 != channels) {
                error = "mp3 stream changes its format midway";
                return false;
            }
            continue;
        }
        error = fmt::format("damaged MP3 data after {} samples: {}", filled / channels,
                            mpg123_strerror(mh.get()));
        return false;
    }
    int64_t frames = int64_t(filled) / channels;
    if (frames == 0) {
        error = "not an MP3 file (nothing decoded)";
        return false;
    }
    if (declared && length > 0 && frames != length) {
        error = fmt::format("truncated MP3: {} of {} samples", frames, length);
        return false;
    }
    out.channels = channels;
    out.frequency = int(rate);
    if (room) {
        out.external = room;
        out.externalValues = filled;
        return true;
    }
    pcm.resize(filled);
    if (pcm.capacity() - filled > filled / 16 + 65536) pcm.shrink_to_fit();  // a big overshoot only
    out.pcm = std::move(pcm);
    return true;
}

}  // namespace engine::detail
