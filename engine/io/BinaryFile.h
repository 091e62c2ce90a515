#pragma once
// Whole values saved as one CBOR document per file (lists of song ids, lists of song records).
//
// CBOR is self-describing and self-delimiting, and every write replaces the file atomically
// (see Files), so a shorter value written over a longer one never leaves stale bytes behind and
// a crash mid-write keeps the previous value.
//
// Reads never fail loudly: a missing file is none (debug log), an unreadable, oversized or
// damaged one is none with an error logged, a value of another type is none with a warning.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class BinaryFile {
public:
    static constexpr uint64_t MAX_FILE_BYTES = 64ull << 20;  // larger files are refused on read

    static bool Write(const std::string& path, const nlohmann::json& value);
    static std::optional<nlohmann::json> Read(const std::string& path);

    // Through nlohmann's to_json / from_json for T.
    template <typename T>
    static bool WriteValue(const std::string& path, const T& value);
    template <typename T>
    static std::optional<T> ReadValue(const std::string& path);

private:
    static void LogEncodeError(const std::string& path, const char* what);
    static void LogTypeMismatch(const std::string& path, const char* what);
};

template <typename T>
bool BinaryFile::WriteValue(const std::string& path, const T& value) {
    nlohmann::json j;
    try {
        j = value;
    } catch (const std::exception& e) {
        LogEncodeError(path, e.what());
        return false;
    }
    return Write(path, j);
}

template <typename T>
std::optional<T> BinaryFile::ReadValue(const std::string& path) {
    auto j = Read(path);
    if (!j) return std::nullopt;
    try {
        return j->template get<T>();
    } catch (const std::exception& e) {
        LogTypeMismatch(path, e.what());
        return std::nullopt;
    }
}

}  // namespace engine
