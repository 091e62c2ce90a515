/*
 * Gives the build's platform name, chosen by the preprocessor, and passes each real pause change
 * on: first to the running engine's world, if there is one, then to onPause subscribers.
 */
#include "engine/core/Application.h"

#include "engine/core/Engine.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace engine {

std::string Application::version_ = BRINDLE_VERSION;

std::string Application::platform() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "IPhonePlayer";
#else
    return "OSXPlayer";
#endif
#elif defined(_WIN32)
    return "WindowsPlayer";
#else
    return "LinuxPlayer";
#endif
}

bool Application::isMobilePlatform() {
    auto p = platform();
    return p == "Android" || p == "IPhonePlayer";
}

void Application::SetPaused(bool paused) {
    if (paused_ == paused) return;
    // Stored before anyone is told, so isPaused() is already right inside the callbacks.
    paused_ = paused;
    if (auto* e = Engine::Current()) e->world().SendApplicationPause(paused);
    onPause.Raise(paused);
}

}  // namespace engine
