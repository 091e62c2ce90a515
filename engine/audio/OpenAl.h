#pragma once
// Internal: the OpenAL Soft headers with the extension prototypes we link against directly
// (OpenAL Soft exports them: loopback rendering, source latency, deferred updates, device
// pause). Only the audio module's .cpp files include this; public headers stay AL-free.
#ifndef AL_ALEXT_PROTOTYPES
#define AL_ALEXT_PROTOTYPES
#endif
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace engine::detail {

// Clears and returns the pending AL error (AL_NO_ERROR when none).
inline ALenum TakeAlError() {
    return alGetError();
}

}  // namespace engine::detail
