#pragma once
// Small clips and files made on the spot for the audio tests.
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/io/Files.h"

namespace audiotest {

constexpr int kRate = 44100;     // Hz, the loopback device's rate
constexpr int64_t kFrame = 735;  // samples in one 1/60 s harness step

// A clip holding one constant value: its mixed level shows how loud it plays.
inline std::shared_ptr<engine::AudioClip> ConstantClip(double seconds, int16_t value,
                                                       int channels = 1) {
    std::vector<int16_t> pcm(size_t(seconds * kRate) * size_t(channels), value);
    return engine::AudioClip::Create("constant", channels, kRate, std::move(pcm));
}

// A stereo tone; `sign` -1 gives its exact negative, which cancels it when both play in step.
inline std::shared_ptr<engine::AudioClip> ToneClip(double seconds, int sign = 1,
                                                   std::string name = "tone") {
    auto pcm = engine::MakeTone(seconds, 2, kRate, 441.0, 0.4);
    for (auto& s : pcm) s = int16_t(sign * s);
    return engine::AudioClip::Create(std::move(name), 2, kRate, std::move(pcm));
}

inline double Peak(const std::vector<float>& samples, size_t from = 0) {
    double peak = 0;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, double(std::abs(samples[i])));
    return peak;
}

inline std::string WriteFile(const std::string& dir, const std::string& name,
                             const std::vector<uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    engine::Files::WriteBytes(path, bytes);
    return path;
}

}  // namespace audiotest
