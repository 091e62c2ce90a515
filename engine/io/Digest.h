#pragma once
// SHA-256 (OpenSSL): the checksums of downloaded and served files, and secrets compared in
// constant time by their digests.
//
//   std::string hex = Sha256Hex(bytes);           // 64 lower-case hex digits
//   auto fileHex = Sha256FileHex(path);           // nullopt when the file cannot be read
//   Sha256 h; h.Update(part1); h.Update(part2); std::string hex = h.FinalHex();
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::string_view bytes);
    std::array<unsigned char, 32> Final();  // once; the hasher is spent afterwards
    std::string FinalHex();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::array<unsigned char, 32> Sha256Digest(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
// The file read in pieces (a song's audio need not fit in memory twice).
std::optional<std::string> Sha256FileHex(const std::string& path);
std::string ToHex(const std::array<unsigned char, 32>& digest);

}  // namespace engine
