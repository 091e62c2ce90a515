#pragma once
// SHA-256 (engine/io/Digest.h, shared with the game's downloads): the checksums of the files a
// client downloads, and the comparison of secrets in constant time.
#include <array>
#include <string>
#include <string_view>

namespace backend {

std::array<unsigned char, 32> Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);  // 64 lower-case hex digits

}  // namespace backend
