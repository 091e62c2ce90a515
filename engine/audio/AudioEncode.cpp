/*
 * Turns interleaved 16-bit samples into complete MP3 or WAV files in memory, and synthesizes sine
 * tones to feed them. The MP3 path encodes everything in one call, flushes, then overwrites the
 * start of the stream with the finished tag; once the encoder exists, each way out closes it. The
 * WAV path appends the header field by field, low byte first, then converts the samples one by
 * one. No state is kept between calls.
 */
#include "engine/audio/AudioEncode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

// Low byte first, as RIFF wants; bits above 16 are dropped. 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (; *tag; ++tag) out.push_back(uint8_t(*tag));
}

}  // namespace

std::vector<uint8_t> EncodeMp3(std::span<const int16_t> pcm, int channels, int frequency,
                               int kbps) {
    // A stereo buffer of 7 values would end in half a frame, so it is refused before an encoder is
    // created.
    if (channels < 1 || channels > 2 || pcm.empty() || pcm.size() % size_t(channels)) return {};
    lame_t gf = lame_init();
    if (!gf) return {};
    lame_set_num_channels(gf, channels);
    lame_set_mode(gf, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_in_samplerate(gf, frequency);
    lame_set_out_samplerate(gf, frequency);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);  // the Info tag: gapless decoding depends on it
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    // LAME counts samples per channel, not values: 2000 stereo values are 1000 frames.
    const int frames = int(pcm.size() / size_t(channels));
    // LAME's own bound for its output: 1.25 × samples + 7200 bytes.
    std::vector<uint8_t> out(size_t(frames) * 5 / 4 + 7200 + 16384);
    // LAME wants non-const input buffers.
    std::vector<int16_t> in(pcm.begin(), pcm.end());
    int n = channels == 2
                ? lame_encode_buffer_interleaved(gf, in.data(), frames, out.data(), int(out.size()))
                : lame_encode_buffer(gf, in.data(), in.data(), frames, out.data(), int(out.size()));
    if (n < 0) {
        lame_close(gf);
        return {};
    }
    // LAME holds back the last samples until flushed. They go right behind the n bytes already
    // written, with the remaining room reduced to match.
    int m = lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
    if (m < 0) {
        lame_close(gf);
        return {};
    }
    out.resize(size_t(n + m));
    // The tag frame replaces the placeholder LAME wrote at the start of the stream.
    uint8_t tag[4096];
    // Only after the flush are the totals in the tag final, and the encoder must still be open to
    // supply them.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    if (tagSize == 0 || tagSize > out.size()) return {};
    std::memcpy(out.data(), tag, tagSize);
    return out;
}

std::vector<uint8_t> EncodeWav(std::span<const int16_t> pcm, int channels, int frequency,
                               WavEncoding encoding) {
    const uint16_t bits = encoding == WavEncoding::Pcm8    ? 8
                          : encoding == WavEncoding::Pcm16 ? 16
                          : encoding == WavEncoding::Pcm24 ? 24
                                                           : 32;
    const uint16_t format = encoding == WavEncoding::Float32 ? 3 : 1;
    const uint32_t dataBytes = uint32_t(pcm.size() * (bits / 8));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header but counts the pad byte. Three mono
    // 8-bit samples give 36 + 3 + 1 = 40, in a file of 48 bytes.
    Put32(out, 36 + dataBytes + (dataBytes & 1));
    PutTag(out, "WAVEfmt ");
    Put32(out, 16);
    Put16(out, format);
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(frequency));
    Put32(out, uint32_t(frequency * channels * (bits / 8)));
    Put16(out, uint16_t(channels * (bits / 8)));
    Put16(out, bits);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : pcm) {
        switch (encoding) {
            case WavEncoding::Pcm8:
                // 8-bit WAV is unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
                // becomes 255.
                out.push_back(uint8_t((s >> 8) + 128));
                break;
            case WavEncoding::Pcm16:
                Put16(out, uint16_t(s));
                break;
            case WavEncoding::Pcm24:
                // The zero is the lowest of the three bytes, so the sample is scaled by 256.
                out.push_back(0);
                Put16(out, uint16_t(s));
                break;
            case WavEncoding::Float32: {
                float f = float(s) / 32767.0f;
                uint32_t u;
                std::memcpy(&u, &f, 4);
                Put32(out, u);
                break;
            }
        }
    }
    if (dataBytes & 1) out.push_back(0);
    return out;
}

std::vector<int16_t> MakeTone(double seconds, int channels, int frequency, double hz,
                              double amplitude) {
    // Rounded to the nearest frame; a negative duration gives an empty tone.
    const int64_t frames = std::max<int64_t>(0, std::llround(seconds * frequency));
    std::vector<int16_t> pcm(size_t(frames) * size_t(channels));
    const double scale = std::clamp(amplitude, 0.0, 1.0) * 32767.0;
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double f = hz * (c == 0 ? 1.0 : 1.5);
            pcm[size_t(i * channels + c)] = int16_t(
                std::lround(scale * std::sin(2 * std::numbers::pi * f * double(i) / frequency)));
        }
    }
    return pcm;
}

}  // namespace engine
