#pragma once
// Writing audio files our decoders read: test fixtures and generated sounds.
//
// MP3 goes through LAME with its Info tag written into the first frame, which is what makes
// the file decode gapless and sample-exact (an untagged file starts ~1100 samples late and
// runs ~1600 long). WAV is a plain RIFF file.
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

enum class WavEncoding { Pcm8, Pcm16, Pcm24, Float32 };

// Interleaved 16-bit PCM (1 or 2 channels) to MP3 at `kbps`; empty on failure.
std::vector<uint8_t> EncodeMp3(std::span<const int16_t> pcm, int channels, int frequency,
                               int kbps = 128);
std::vector<uint8_t> EncodeWav(std::span<const int16_t> pcm, int channels, int frequency,
                               WavEncoding encoding = WavEncoding::Pcm16);

// A sine tone, interleaved: `seconds` long, `hz` pitch, `amplitude` of full scale (0..1).
// In stereo the right channel is a fifth above the left, so the two are told apart.
std::vector<int16_t> MakeTone(double seconds, int channels, int frequency, double hz,
                              double amplitude = 0.5);

}  // namespace engine
