/*
 * Hands both forms of SHA-256, raw bytes and hex text, to the engine's implementation.
 */
#include "server/Digest.h"

#include "engine/io/Digest.h"

namespace backend {

std::array<unsigned char, 32> Sha256(std::string_view bytes) {
    return engine::Sha256Digest(bytes);
}

std::string Sha256Hex(std::string_view bytes) {
    return engine::Sha256Hex(bytes);
}

}  // namespace backend
