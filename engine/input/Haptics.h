#pragma once
// Haptic feedback: light and medium impacts (hits and misses) and a plain vibration (a failed
// song, the home screen). Goes to SDL's haptic device where there is one; elsewhere each call
// is a debug-level log line. Every call is also announced on onPulse (tests listen there).
#include "engine/core/Event.h"

namespace engine {

enum class HapticKind { Light, Medium, Vibrate };

class Haptics {
public:
    static void Light();                // a short, soft tap (about 20 ms)
    static void Medium();               // a firmer tap (about 40 ms)
    static void Vibrate();              // the device's standard vibration (about 400 ms)
    static inline bool enabled = true;  // a setting may switch feedback off
    static inline Event<HapticKind> onPulse;
    static void Shutdown();  // closes the device (the input system's shutdown)
};

}  // namespace engine
