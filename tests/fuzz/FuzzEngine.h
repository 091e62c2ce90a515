#pragma once
// The engine for targets whose readers need one (scene objects, the frame's deliveries): the
// harness on its manual clock, made once and never destroyed, since libFuzzer ends the process
// with exit() and the engine must not be torn down under the static destructors.
#include <unistd.h>

#include <string>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "tests/fuzz/FuzzSupport.h"

namespace brindle::fuzz {

inline engine::Harness& FuzzEngine() {
    static engine::Harness* harness = [] {
        engine::HarnessOptions options;
        options.tempDataDir = false;
        auto* h = new engine::Harness(options);
        const std::string dir =
            brindle::fuzz::ScratchRoot() + "/brindle-fuzz-" + std::to_string(::getpid()) + "-data";
        engine::Files::MakeDirs(dir);
        engine::Paths::SetPersistentDataPath(dir);
        return h;
    }();
    return *harness;
}

}  // namespace brindle::fuzz
