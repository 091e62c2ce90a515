/*
 * Turns a JSON value into CBOR bytes for an atomic write through Files, and decodes such a file
 * back into a value. A write that gets past encoding reports its outcome to SaveStatus, whether
 * good or bad. The typed templates in the header convert to and from JSON around these two
 * functions and log conversion exceptions through the helpers at the end.
 */
#include "engine/io/BinaryFile.h"

#include <cerrno>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/SaveStatus.h"

namespace engine {

bool BinaryFile::Write(const std::string& path, const nlohmann::json& value) {
    std::vector<uint8_t> bytes;
    try {
        // Encoding finishes before the file is touched, so an exception here leaves the previous
        // file as it was and reports nothing to SaveStatus.
        bytes = nlohmann::json::to_cbor(value);
    } catch (const std::exception& e) {
        LogEncodeError(path, e.what());
        return false;
    }
    const bool ok = Files::WriteBytes(path, bytes);
    // Taken right after the write, because the next write on this thread replaces it. A failure
    // that left 0 is passed on as EIO.
    const int err = ok ? 0 : Files::LastWriteErrno();
    SaveStatus::Report("files", ok ? SaveProblem::None : SaveStatus::FromErrno(err ? err : EIO),
                       path);
    return ok;
}

std::optional<nlohmann::json> BinaryFile::Read(const std::string& path) {
    if (!Files::Exists(path)) {
        Log::Debugf("BinaryFile: no file {}", path);
        return std::nullopt;
    }
    auto size = Files::Size(path);
    // Checked before reading so that a huge file is never loaded. A file of exactly 64 MiB still
    // passes; without a size, the decision falls to ReadBytes.
    if (size && *size > MAX_FILE_BYTES) {
        Log::Errorf("BinaryFile: {} is too large ({} bytes)", path, *size);
        return std::nullopt;
    }
    auto bytes = Files::ReadBytes(path);
    if (!bytes) return std::nullopt;  // Files logged why
    auto value = Json::ParseCbor(*bytes);
    if (!value) {
        Log::Errorf("BinaryFile: {} is damaged ({} bytes, not one CBOR value)", path,
                    bytes->size());
        return std::nullopt;
    }
    return value;
}

void BinaryFile::LogEncodeError(const std::string& path, const char* what) {
    Log::Errorf("BinaryFile: cannot encode the value for {}: {}", path, what);
}

void BinaryFile::LogTypeMismatch(const std::string& path, const char* what) {
    Log::Warningf("BinaryFile: {} holds a value of another type: {}", path, what);
}

}  // namespace engine
