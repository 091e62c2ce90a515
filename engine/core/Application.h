#pragma once
// The app's life: pause/resume (the app going to the background and back), quit, platform.
// Paths (persistent data, streaming assets) live in engine/io/Paths.h.
#include <string>

#include "engine/core/Event.h"

namespace engine {

class Application {
public:
    static inline Event<bool> onPause;  // true: to the background; false: back
    static inline Event<> onQuit;       // once, before the engine shuts down

    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static bool isPaused() { return paused_; }
    static bool isFocused() { return !paused_; }
    // "Android", "IPhonePlayer", "LinuxPlayer", "WindowsPlayer", "OSXPlayer", "Editor".
    static std::string platform();
    static bool isMobilePlatform();
    // The program's version: the CMake project version unless the app sets another.
    static const std::string& version() { return version_; }
    static void SetVersion(std::string v) { version_ = std::move(v); }

    // Engine side.
    static void SetPaused(bool paused);  // raises onPause and OnApplicationPause when it changes
    static void Reset() {
        quitRequested_ = false;
        paused_ = false;
    }

private:
    static inline bool quitRequested_ = false;
    static inline bool paused_ = false;
    static std::string version_;
};

}  // namespace engine
