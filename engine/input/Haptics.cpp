/*
 * Plays short rumbles through SDL, opening the device on the first pulse. A pulse without a device
 * ends as a debug log line.
 */
#include "engine/input/Haptics.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct Device {
    bool tried = false;
    bool initialised = false;
    SDL_Haptic* haptic = nullptr;
};
Device g_device;

// Opens the first haptic device once. Only phones, or a real window's session, look for one:
// headless runs and tests never touch the platform's device list.
SDL_Haptic* Open() {
    // Failure is remembered too, so later pulses do not search again until Shutdown.
    if (g_device.tried) return g_device.haptic;
    g_device.tried = true;
    bool look = Application::isMobilePlatform() || SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!look || std::getenv("BRINDLE_NO_HAPTICS")) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    // Recorded before a device is found, so Shutdown releases the subsystem even when none opens.
    g_device.initialised = true;
    if (SDL_NumHaptics() <= 0) return nullptr;
    SDL_Haptic* h = SDL_HapticOpen(0);
    // A device that cannot rumble is closed and treated as absent.
    if (h && SDL_HapticRumbleInit(h) != 0) {
        SDL_HapticClose(h);
        h = nullptr;
    }
    g_device.haptic = h;
    return h;
}

void Pulse(HapticKind kind, float strength, Uint32 ms, const char* what) {
    if (!Haptics::enabled) return;
    // Listeners hear the pulse even when no device can play it.
    Haptics::onPulse.Raise(kind);
    if (SDL_Haptic* h = Open()) {
        if (SDL_HapticRumblePlay(h, strength, ms) == 0) return;
    }
    Log::Debugf("haptics: {} ({} ms; no haptic device)", what, ms);
}

}  // namespace

void Haptics::Light() {
    Pulse(HapticKind::Light, 0.3f, 20, "light impact");
}

void Haptics::Medium() {
    Pulse(HapticKind::Medium, 0.6f, 40, "medium impact");
}

void Haptics::Vibrate() {
    Pulse(HapticKind::Vibrate, 1.0f, 400, "vibrate");
}

void Haptics::Shutdown() {
    if (g_device.haptic) SDL_HapticClose(g_device.haptic);
    if (g_device.initialised) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    // Also resets tried, so a later pulse may open the device again.
    g_device = Device();
}

}  // namespace engine
