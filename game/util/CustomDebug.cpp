/*
 * Appends text to a growing in-memory document, newline first, and echoes it to the engine log.
 */
#include "game/util/CustomDebug.h"

#include "engine/core/Log.h"

namespace brindle {

void CustomDebug::Log(std::string_view text) {
    document() += '\n';
    document() += text;
    engine::Log::Info(std::string(text) + " VexaDebug ");
}

}  // namespace brindle
