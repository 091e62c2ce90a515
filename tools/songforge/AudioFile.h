#pragma once
// Writing and reading the audio files: MP3 through LAME with its Info tag (so decoders trim the
// encoder delay and padding and give back exactly the samples that went in), 16-bit WAV, and MP3
// decoding through libmpg123 for the self-checks.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/songforge/Dsp.h"

namespace songforge {

constexpr int MP3_KBPS = 128;
constexpr int MP3_QUALITY = 7;  // LAME's fast setting; 128 kbit/s CBR hides the difference

std::vector<uint8_t> EncodeMp3(const Stereo& pcm);
std::vector<uint8_t> EncodeWav(const Stereo& pcm);
// Decodes a whole MP3 file (gapless); false with a reason when it cannot.
bool DecodeMp3(const std::string& path, Stereo& out, std::string& error);
// Reads a 16-bit PCM WAV file written by EncodeWav.
bool DecodeWav(const std::string& path, Stereo& out, std::string& error);

// Writes through a temporary file and a rename, creating folders; throws on failure.
void WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFileAtomic(const std::string& path, const std::string& text);
bool ReadFile(const std::string& path, std::string& out);

// Library set-up that is not safe to race: call once before starting worker threads.
void InitAudioLibraries();

}  // namespace songforge
