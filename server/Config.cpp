/*
 * Makes, reads and writes the service's key file. Fresh keys come from the kernel's random source
 * and have the form that loading checks for. Loading goes from raw text to a JSON object to
 * checked fields, and the first step that fails fills `error` and returns nothing. Saving writes a
 * temporary file beside the real one and renames it into place once its contents are synced.
 */
#include "server/Config.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"

namespace backend {
namespace {

constexpr std::string_view ALNUM = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view LOWER_ALNUM = "abcdefghijklmnopqrstuvwxyz0123456789";

// A `length` of 0 means any size from 1 to 128. Dashes and underscores pass too, which the
// "brindle-" prefix of a generated credential needs.
bool IsToken(std::string_view s, std::size_t length) {
    if (length && s.size() != length) return false;
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (ALNUM.find(c) == std::string_view::npos && c != '-' && c != '_') return false;
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::string RandomToken(std::size_t length, std::string_view alphabet) {
    if (alphabet.empty()) alphabet = ALNUM;
    // Bytes at or above the largest multiple of the alphabet's size are thrown away, so every
    // character is equally likely.
    const unsigned limit = 256 - 256 % static_cast<unsigned>(alphabet.size());
    std::string out;
    unsigned char buf[64];
    // With the 62 default characters the limit is 256 - 8 = 248, four full rounds of the alphabet,
    // so a byte of 250 is dropped and the loop draws more. An alphabet may have at most 256
    // characters: above that the limit is 0 and no byte is accepted.
    while (out.size() < length) {
        ssize_t n = getrandom(buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("no random bytes from the system");
        for (ssize_t i = 0; i < n && out.size() < length; ++i)
            if (buf[i] < limit) out += alphabet[buf[i] % alphabet.size()];
    }
    return out;
}

Config NewConfig() {
    Config c;
    c.apiKey = RandomToken(API_KEY_LENGTH);
    c.credential = "brindle-" + RandomToken(8, LOWER_ALNUM);
    c.credentialSecret = RandomToken(SECRET_LENGTH);
    return c;
}

std::optional<Config> LoadConfig(const std::string& dataDir, std::string& error) {
    const std::string path = dataDir + "/" + CONFIG_FILE;
    auto text = engine::Files::ReadText(path);
    if (!text) {
        error = "cannot read " + path + " (run: brindle-backend init " + dataDir + ")";
        return std::nullopt;
    }
    auto j = engine::Json::Parse(*text);
    if (!j || !j->is_object()) {
        error = path + " is not a JSON object";
        return std::nullopt;
    }
    Config c;
    c.apiKey = engine::Json::Get(*j, "api_key", "");
    c.credential = engine::Json::Get(*j, "credential", "");
    c.credentialSecret = engine::Json::Get(*j, "credential_secret", "");
    c.mediaBase = engine::Json::Get(*j, "media_base", "");
    c.tlsCert = engine::Json::Get(*j, "tls_cert", "");
    c.tlsKey = engine::Json::Get(*j, "tls_key", "");
    // An absent or empty key stops the load; the media and TLS fields are not checked here and may
    // stay empty.
    if (!IsToken(c.apiKey, API_KEY_LENGTH) || !IsToken(c.credential, 0) ||
        !IsToken(c.credentialSecret, SECRET_LENGTH)) {
        error = path +
                ": api_key (12), credential and credential_secret (32) must be letters "
                "and digits";
        return std::nullopt;
    }
    // A permission bit for group or others draws the warning: 0644 & 077 is 044, while 0600 leaves
    // 0. The config is returned either way.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077))
        engine::Log::Warningf(
            "{} can be read by other users; it holds the service's secret "
            "(chmod 600 it)",
            path);
    return c;
}

bool SaveConfig(const std::string& dataDir, const Config& c, std::string& error) {
    nlohmann::ordered_json j = {{"api_key", c.apiKey},
                                {"credential", c.credential},
                                {"credential_secret", c.credentialSecret},
                                {"media_base", c.mediaBase},
                                {"tls_cert", c.tlsCert},
                                {"tls_key", c.tlsKey}};
    const std::string text = j.dump(2) + "\n";
    const std::string path = dataDir + "/" + CONFIG_FILE;
    const std::string tmp = path + ".tmp";
    // Created 0600 from the start: the secret is never readable by others, not even briefly.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    // The mode given to open counts only for a new file, so fchmod also tightens a leftover
    // temporary one. The fsync precedes the rename, so the final name does not come to point at
    // unsynced data.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    // After a failure above, the rename is skipped and the old file stays as it was.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace backend
