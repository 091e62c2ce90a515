/*
 * Computes SHA-256 through OpenSSL's EVP interface, as raw bytes or hex, for memory or for a file
 * streamed in 64 KiB pieces. The free functions drive the same hasher in a fixed order: construct,
 * update, finish once. Impl owns the OpenSSL context and keeps its type out of the header.
 */
#include "engine/io/Digest.h"

#include <openssl/evp.h>

#include <fstream>

namespace engine {

struct Sha256::Impl {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
    EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size());
}

std::array<unsigned char, 32> Sha256::Final() {
    std::array<unsigned char, 32> out{};
    unsigned int n = 0;
    EVP_DigestFinal_ex(impl_->ctx, out.data(), &n);
    return out;
}

std::string Sha256::FinalHex() {
    return ToHex(Final());
}

std::string ToHex(const std::array<unsigned char, 32>& digest) {
    static const char* DIGITS = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    // High half first: 0xA7 gives 'a' (0xA7 >> 4 is 10), then '7' (0xA7 & 15 is 7).
    for (unsigned char c : digest) hex += DIGITS[c >> 4], hex += DIGITS[c & 15];
    return hex;
}

std::array<unsigned char, 32> Sha256Digest(std::string_view bytes) {
    Sha256 h;
    h.Update(bytes);
    return h.Final();
}

std::string Sha256Hex(std::string_view bytes) {
    return ToHex(Sha256Digest(bytes));
}

std::optional<std::string> Sha256FileHex(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 h;
    char buf[64 * 1024];
    while (in) {
        in.read(buf, sizeof buf);
        // The last, short read fails the stream yet still delivers bytes, so gcount decides: 70000
        // bytes arrive as 65536 and then 4464.
        if (in.gcount() > 0) h.Update({buf, static_cast<size_t>(in.gcount())});
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a
    // finished file.
    if (in.bad()) return std::nullopt;
    return h.FinalHex();
}

}  // namespace engine
