#pragma once
// Audio in tests: the loopback device, mixed in step with the harness's manual clock.
//
//   engine::Harness h;
//   auto* audio = engine::InstallLoopbackAudio(h);  // before each frame: 1/60 s = 735 samples
//   src->Play();  h.Step(10);                       // src->timeSamples() == 7350 exactly
//
// Each harness step first mixes round(frameSeconds × 44100) samples (carrying the fraction,
// so odd frame rates do not drift), then runs the frame: everything a frame reads is the
// state after exactly the elapsed time, repeatably. Nothing is heard.
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/testing/Harness.h"

namespace engine {

inline AudioSystem* InstallLoopbackAudio(Harness& h) {
    AudioSystem* sys = AudioSystem::InstallManualLoopback();
    if (!sys) return nullptr;
    const uint64_t generation = sys->generation();
    h.AddBeforeFrame([&h, generation] {
        AudioSystem* current = AudioSystem::Current();
        if (current && current->generation() == generation)
            current->RenderSeconds(h.frameSeconds());
    });
    return sys;
}

}  // namespace engine
