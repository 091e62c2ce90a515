#pragma once
// Internal: the file decoders behind AudioClip. Pure functions over bytes, safe on any thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

struct DecodedPcm {
    int channels = 0;
    int frequency = 0;            // Hz
    std::vector<int16_t> pcm;     // interleaved, unless they went to `external`
    int16_t* external = nullptr;  // where PcmStorage put them (all `externalValues` filled)
    size_t externalValues = 0;
};

// Room for a stream's samples when its exact length is known before decoding: `values`
// int16s for (channels, frequency), or nullptr to decode into DecodedPcm::pcm as usual.
// Asked at most once per decode; whoever hands out the room frees it when the decode fails.
using PcmStorage = std::function<int16_t*(int channels, int frequency, size_t values)>;

// "RIFF....WAVE": the only container we read besides MP3.
bool LooksLikeWav(std::span<const uint8_t> bytes);

// Each returns false with `error` set; on success `out` holds at least one sample frame.
bool DecodeMp3(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error,
               const PcmStorage& storage = {});
bool DecodeWav(std::span<const uint8_t> bytes, DecodedPcm& out, std::string& error);

// True when the first MPEG frame carries a Xing/Info tag with a frame count (LAME writes one):
// the stream then declares its exact length.
bool Mp3DeclaresLength(std::span<const uint8_t> bytes);

}  // namespace engine::detail
