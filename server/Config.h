#pragma once
// backend.json: the keys a game build must present (api key, credential name, credential secret)
// and the service's own settings. The file is written with mode 0600 and only ever replaced
// whole, so a half-written key file never exists.
#include <optional>
#include <string>
#include <string_view>

namespace backend {

constexpr const char* CONFIG_FILE = "backend.json";
constexpr const char* STORE_FILE = "backend.db";
constexpr const char* MEDIA_DIR = "media";

constexpr std::size_t API_KEY_LENGTH = 12;  // letters and digits
constexpr std::size_t SECRET_LENGTH = 32;   // letters and digits

struct Config {
    std::string apiKey;
    std::string credential;
    std::string credentialSecret;
    // Where clients fetch media from when it is not this service ("https://cdn.example/media");
    // empty: the address the client used to reach this service.
    std::string mediaBase;
    // TLS certificate chain and private key (PEM); both set: the service speaks HTTPS.
    std::string tlsCert;
    std::string tlsKey;
};

// `length` characters of [A-Za-z0-9] from the system's random source (getrandom), without
// modulo bias. Throws std::runtime_error when the system has no randomness to give.
std::string RandomToken(std::size_t length, std::string_view alphabet = {});

// A config with fresh random keys and no other settings.
Config NewConfig();

// Reads DIR/backend.json; none with `error` set when it is missing, unreadable or incomplete.
std::optional<Config> LoadConfig(const std::string& dataDir, std::string& error);
// Writes DIR/backend.json (mode 0600) through a temporary file and a rename.
bool SaveConfig(const std::string& dataDir, const Config& config, std::string& error);

}  // namespace backend
