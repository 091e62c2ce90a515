// Animator controllers (content/anim/*.json): states, transitions, parameters and the clips
// inside them.
#include <cstdint>

#include "engine/anim/AnimatorController.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Clips named by a string are looked for in a folder that does not exist.
    auto controller = engine::AnimatorController::Parse(brindle::fuzz::Text(data, size),
                                                        "/nonexistent-fuzz", "fuzz");
    if (controller) controller->FindParameter("speed");
    return 0;
}
