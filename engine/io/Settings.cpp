/*
 * Keeps one process-wide table of settings in which each key holds up to three values side by
 * side: an override, one from the file and a declared default. Setters fill their own slot, and
 * getters go through Resolve, which picks the first slot whose value converts to the wanted type.
 * One mutex guards the table; each public call takes it once, and helpers such as EntryFor and
 * LoadLocked expect it to be held. Loading touches just the file slots, so overrides and defaults
 * may be set before or after it.
 */
#include "engine/io/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

using nlohmann::json;

// The slots stay separate so that a reload can drop the file value alone and a misfit can fall
// through to the next slot. An entry may hold no value at all, for example after MarkSecret on a
// new key; Has and Dump then treat it as absent.
struct Entry {
    std::optional<std::string> override;
    std::optional<json> file;
    std::optional<json> def;
    // Once true it stays true until Reset: SetDefault with secret false does not clear it, nor
    // does a reload.
    bool secret = false;
};

struct SettingsState {
    // Not recursive, so code that holds it must not call back into the public functions.
    std::mutex mutex;
    // The transparent comparator lets find() take a string_view without building a string, and the
    // map's order is what sorts Dump().
    std::map<std::string, Entry, std::less<>> entries;
    bool loaded = false;
};

// Built on the first call, so other static initialisers can already use the settings.
SettingsState& State() {
    static SettingsState* s = new SettingsState();  // lives through static teardown
    return *s;
}

// The text form of a scalar: strings as they are, numbers and flags as JSON text.
std::optional<std::string> TextOf(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Arrays, objects and null have no text form and give nullopt, which sends Resolve on to the
    // next source.
    if (v.is_number() || v.is_boolean()) return Json::Dump(v);
    return std::nullopt;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Keys that name a credential are secret even before the code declares them, so a value read
// from the file can never be logged in the meantime.
bool LooksSecret(std::string_view key) {
    // Only the part after the last dot counts: "ads.api_key" is judged by "api_key", while
    // "token.count" is judged by "count" and is not secret. A key without a dot is taken whole.
    std::string last =
        Lower(key.substr(key.rfind('.') == std::string_view::npos ? 0 : key.rfind('.') + 1));
    return last == "api_key" || last == "apikey" || last.find("secret") != std::string::npos ||
           last.find("password") != std::string::npos || last.find("token") != std::string::npos;
}

// Finds or creates the entry; the caller holds the mutex. Map nodes do not move, so the reference
// survives later insertions and is lost only when Reset clears the map.
Entry& EntryFor(SettingsState& s, std::string_view key) {
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        it = s.entries.emplace(std::string(key), Entry{}).first;
        it->second.secret = LooksSecret(key);
    }
    return it->second;
}

// Called after every change to a value or to the flag, so it does not matter whether a key is
// marked secret before or after its value arrives.
void RegisterSecretValues(const Entry& e) {
    if (!e.secret) return;
    if (e.override) Log::AddSecret(*e.override);
    if (e.file)
        if (auto t = TextOf(*e.file)) Log::AddSecret(*t);
    if (e.def)
        if (auto t = TextOf(*e.def)) Log::AddSecret(*t);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> IntFromText(std::string_view text) {
    text = Trim(text);
    // from_chars does not accept a leading plus sign, so it is removed by hand.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12px" stops at the "p" and gives nullopt, and "3000000000"
    // does so because it is out of range for int32_t.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> FloatFromText(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads "inf" and "nan"; these are refused so that a getter cannot return them
    // from text.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<bool> BoolFromText(std::string_view text) {
    std::string t = Lower(Trim(text));
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

// Conversions of a JSON value to each getter's type.
std::optional<std::string> ToType(const json& v, std::string*) {
    // The unnamed pointer parameter only selects the overload for the getter's type; Resolve
    // passes null and it is never read.
    return TextOf(v);
}
std::optional<int32_t> ToType(const json& v, int32_t*) {
    if (v.is_string()) return IntFromText(v.get_ref<const std::string&>());
    return Json::As<int32_t>(v);
}
std::optional<float> ToType(const json& v, float*) {
    if (v.is_string()) return FloatFromText(v.get_ref<const std::string&>());
    return Json::As<float>(v);
}
std::optional<bool> ToType(const json& v, bool*) {
    if (v.is_string()) return BoolFromText(v.get_ref<const std::string&>());
    if (v.is_number_integer() || v.is_number_unsigned()) {
        auto i = v.get<int64_t>();
        // Only 0 and 1 count as flags; a number such as 2 is a misfit, not true.
        if (i == 0 || i == 1) return i == 1;
        return std::nullopt;
    }
    return Json::As<bool>(v);
}

bool LoadLocked(SettingsState& s, const std::string& path) {
    // Set before anything can fail, so a missing or bad file is tried once and not again on every
    // getter call.
    s.loaded = true;
    // Done ahead of the early returns, so a failed reload leaves no values from the file read
    // before.
    for (auto& [key, e] : s.entries) e.file.reset();
    if (!Files::Exists(path)) {
        Log::Debugf("Settings: no {}; using the defaults", path);
        return false;
    }
    auto text = Files::ReadText(path);
    if (!text) return false;  // Files logged why
    auto parsed = Json::Parse(*text);
    // The text itself is never logged: it may hold credentials.
    if (!parsed) {
        Log::Errorf("Settings: {} is not valid JSON; using the defaults (the file is left as is)",
                    path);
        return false;
    }
    if (!parsed->is_object()) {
        Log::Errorf("Settings: {} must hold one JSON object; using the defaults", path);
        return false;
    }
    // Keys are taken as they stand, without splitting or joining at dots: {"a": {"b": 1}} gives
    // one key "a" holding an object, not a key "a.b".
    for (auto& [key, value] : parsed->items()) {
        Entry& e = EntryFor(s, key);
        e.file = value;
        RegisterSecretValues(e);
    }
    Log::Infof("Settings: read {} values from {}", parsed->size(), path);
    return true;
}

void EnsureLoaded(SettingsState& s) {
    if (!s.loaded) LoadLocked(s, Paths::Join(Paths::PersistentDataPath(), Settings::FILE_NAME));
}

template <typename T>
T Resolve(std::string_view key, T def) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return def;
    const Entry& e = it->second;
    auto skip = [&](const char* source) {
        // Secret values are masked by the log itself; the key alone is safe to name.
        Log::Warningf("Settings: the {} value of \"{}\" does not fit its type; ignored", source,
                      key);
    };
    if (e.override) {
        // The override is wrapped as a JSON string, so it takes the text path of ToType: "8080"
        // read by GetInt gives 8080, and "abc" is skipped with a warning.
        if (auto v = ToType(json(*e.override), static_cast<T*>(nullptr))) return *v;
        skip("command-line");
    }
    if (e.file) {
        if (auto v = ToType(*e.file, static_cast<T*>(nullptr))) return *v;
        skip("settings.json");
    }
    if (e.def) {
        // A declared default that does not fit is passed over without a warning, and the getter's
        // own default is returned.
        if (auto v = ToType(*e.def, static_cast<T*>(nullptr))) return *v;
    }
    return def;
}

void SetDefaultJson(std::string_view key, json value, bool secret) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Entry& e = EntryFor(s, key);
    e.def = std::move(value);
    // Combined with the old flag, so a second declaration cannot turn a secret key back into a
    // plain one.
    e.secret = e.secret || secret;
    RegisterSecretValues(e);
}

}  // namespace

bool Settings::Load() {
    return LoadFrom(Paths::Join(Paths::PersistentDataPath(), FILE_NAME));
}

bool Settings::LoadFrom(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // This sets loaded, so later getters keep these values and do not go on to read the file in
    // the data folder.
    return LoadLocked(s, path);
}

void Settings::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The secret flags go with the entries, so keys whose names do not look secret must be
    // declared again.
    s.entries.clear();
    s.loaded = false;
}

void Settings::Override(std::string_view key, std::string_view value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Entry& e = EntryFor(s, key);
    e.override = std::string(value);
    RegisterSecretValues(e);
}

void Settings::SetDefault(std::string_view key, std::string_view value, bool secret) {
    SetDefaultJson(key, json(std::string(value)), secret);
}
void Settings::SetDefault(std::string_view key, int value, bool secret) {
    SetDefaultJson(key, json(value), secret);
}
void Settings::SetDefault(std::string_view key, double value, bool secret) {
    SetDefaultJson(key, json(value), secret);
}
void Settings::SetDefault(std::string_view key, bool value, bool secret) {
    SetDefaultJson(key, json(value), secret);
}

void Settings::MarkSecret(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    Entry& e = EntryFor(s, key);
    e.secret = true;
    RegisterSecretValues(e);
}

bool Settings::Has(std::string_view key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.entries.find(key);
    return it != s.entries.end() && (it->second.override || it->second.file || it->second.def);
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
    return Resolve<std::string>(key, std::string(def));
}
int32_t Settings::GetInt(std::string_view key, int32_t def) {
    return Resolve<int32_t>(key, def);
}
float Settings::GetFloat(std::string_view key, float def) {
    return Resolve<float>(key, def);
}
bool Settings::GetBool(std::string_view key, bool def) {
    return Resolve<bool>(key, def);
}

std::string Settings::Dump() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    std::string out;
    for (const auto& [key, e] : s.entries) {
        // The source is chosen by rank alone, with no type check, so a value that a getter would
        // skip as a misfit is still the one shown.
        const char* source = nullptr;
        json shown;
        if (e.override) {
            source = "command line";
            shown = *e.override;
        } else if (e.file) {
            source = "settings.json";
            shown = *e.file;
        } else if (e.def) {
            source = "default";
            shown = *e.def;
        } else {
            continue;  // declared secret, never given a value
        }
        out += key;
        out += " = ";
        out += e.secret ? std::string("***") : Json::Dump(shown);
        out += " (";
        out += source;
        out += ")\n";
    }
    return out;
}

}  // namespace engine
