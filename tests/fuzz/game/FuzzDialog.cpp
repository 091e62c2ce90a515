// Conversation texts ("maps/" + song id + "Dialogue"): split into lines, each into who speaks
// and what is said, and the said part read as rich text the way the box types it.
#include <cstdint>

#include "engine/render/Text.h"
#include "game/session/stage/Dialog.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    brindle::fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::TextStyle style;
    for (const std::string& line : brindle::Dialog::SplitLines(brindle::fuzz::Text(data, size))) {
        brindle::Dialog::Line said = brindle::Dialog::ParseLine(line);
        engine::TextRenderer::Parse(said.text, style);
        const std::string plain = engine::TextRenderer::StripTags(said.text);
        if (engine::TextRenderer::VisibleLength(said.text) < 0) __builtin_trap();
        (void)plain;
    }
    return 0;
}
