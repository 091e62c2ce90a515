#pragma once
// What every fuzz target shares: a quiet log (a bad input is expected to be logged, and
// printing every line would slow the run a hundredfold) and a scratch file for readers that
// take a path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace brindle::fuzz {

inline void QuietLog() {
    // Above every level: nothing reaches the console (captures would still see it).
    engine::Log::SetConsoleLevel(static_cast<engine::LogLevel>(99));
}

// Memory-backed where the machine has it: a file made for every input must not wait on a disk.
inline std::string ScratchRoot() {
    return ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A file of this process's own (in ScratchRoot) holding the input (readers that take a path).
inline const std::string& WriteScratch(const uint8_t* data, size_t size,
                                       const char* name = "input") {
    static std::string path;
    path = ScratchRoot() + "/brindle-fuzz-" + std::to_string(::getpid()) + "-" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace brindle::fuzz
