// Sprite sheets (the characters' frames): frame rectangles, pivots and names.
#include <cstdint>

#include "engine/render/Sprite.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto sheet =
        engine::SpriteSheet::Parse(brindle::fuzz::Text(data, size), "/nonexistent-fuzz", "fuzz");
    // Input that gives no sheet is a normal outcome, but a sheet that is returned must hold no
    // null frame; the trap turns one into a crash.
    if (sheet)
        for (const auto& frame : sheet->frames())
            if (!frame) __builtin_trap();
    return 0;
}
