#include "server/Digest.h"

#include <openssl/evp.h>

namespace backend {

std::array<unsigned char, 32> Sha256(std::string_view bytes) {
    std::array<unsigned char, 32> out{};
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_sha256(), nullptr);
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    static const char* DIGITS = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : Sha256(bytes)) hex += DIGITS[c >> 4], hex += DIGITS[c & 15];
    return hex;
}

}  // namespace backend
