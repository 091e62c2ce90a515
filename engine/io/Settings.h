#pragma once
// Per-deployment and service settings: backend address and credentials, ad network fill rates,
// store links. Each value comes from the first of these that has it:
//
//   1. a command-line override        Settings::Override("backend.host", "localhost:8080")
//   2. settings.json in the persistent data folder (one flat JSON object of key → value)
//   3. the default the code declared  Settings::SetDefault("backend.host", "...")
//   4. the default passed to the getter
//
// Values of keys declared secret are handed to Log::AddSecret the moment they are known, so they
// are masked in every log line, and Dump() shows them as "***". Keys whose last "."-part is
// "api_key" or contains "secret", "password" or "token" are secret without being declared.
//
// The file is read on first use (or by Load()). Bad JSON in it is logged as an error and the
// declared defaults are used; this class never writes the file, so a hand-edited file with a typo
// is never replaced.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static constexpr const char* FILE_NAME = "settings.json";

    // Reads settings.json from Paths::PersistentDataPath(). False when it is missing or bad.
    static bool Load();
    static bool LoadFrom(const std::string& path);  // the same from another file
    // Forgets the file, the overrides and the defaults (tests; a harness changing data folder).
    static void Reset();

    static void Override(std::string_view key, std::string_view value);
    static void SetDefault(std::string_view key, std::string_view value, bool secret = false);
    static void SetDefault(std::string_view key, const char* value, bool secret = false) {
        SetDefault(key, std::string_view(value ? value : ""), secret);
    }
    static void SetDefault(std::string_view key, int value, bool secret = false);
    static void SetDefault(std::string_view key, double value, bool secret = false);
    static void SetDefault(std::string_view key, bool value, bool secret = false);
    static void MarkSecret(std::string_view key);

    static bool Has(std::string_view key);  // from any of sources 1-3
    // A number or flag reads as its JSON text. A value that does not fit the getter's type
    // ("abc" read as an int) is skipped in favour of the next source, with a warning.
    static std::string GetString(std::string_view key, std::string_view def = {});
    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    // true/false, 1/0, yes/no, on/off (any case).
    static bool GetBool(std::string_view key, bool def = false);

    // Every known key, one "key = value (source)" line each, sorted; secrets as "***".
    static std::string Dump();
};

}  // namespace engine
