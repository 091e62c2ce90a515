#pragma once
// JSON helpers that never throw: parse to an optional, read a member with a default, dump text
// that is valid even when a string holds broken UTF-8.
//
// Parsing refuses values nested deeper than MAX_JSON_DEPTH, so a hostile chart, save file or
// backend reply cannot exhaust the stack of anything that walks the value afterwards.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

constexpr int MAX_JSON_DEPTH = 256;  // nested arrays/objects

class Json {
public:
    // Text → value; none when the text is not exactly one JSON value. Logs nothing: the caller
    // knows what the text was and says so.
    static std::optional<nlohmann::json> Parse(std::string_view text);
    // As Parse, and every object key goes through rename as it is read (it may change the key
    // in place; values are never touched): for formats that abbreviate their keys.
    using KeyRename = void (*)(std::string& key);
    static std::optional<nlohmann::json> Parse(std::string_view text, KeyRename rename);
    // As Parse, keeping object members in the order they were written (for formats where the
    // first key means something, such as a backend request naming its operation).
    static std::optional<nlohmann::ordered_json> ParseOrdered(std::string_view text);
    // CBOR bytes → value; none when the bytes are not exactly one CBOR value. Logs nothing.
    static std::optional<nlohmann::json> ParseCbor(std::span<const uint8_t> bytes);
    // Compact text (indent < 0) or indented; broken UTF-8 in strings becomes U+FFFD.
    static std::string Dump(const nlohmann::json& j, int indent = -1);
    static std::string Dump(const nlohmann::ordered_json& j, int indent = -1);

    // `v` as a T, or none when it holds another kind of value. Numbers convert between integer
    // and floating kinds (a float is truncated toward zero); an integer target refuses values
    // outside its range; bool only reads true/false; strings only read strings.
    template <typename T>
    static std::optional<T> As(const nlohmann::json& v);

    // Member `key` of the object `j` as a T; `def` when `j` is not an object, the member is
    // missing or it holds another kind of value.
    template <typename T>
    static T Get(const nlohmann::json& j, std::string_view key, T def);
    static std::string Get(const nlohmann::json& j, std::string_view key, const char* def) {
        return Get<std::string>(j, key, std::string(def));
    }
};

template <typename T>
std::optional<T> Json::As(const nlohmann::json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return std::nullopt;
        return v.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        using L = std::numeric_limits<T>;
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) return std::nullopt;
            return static_cast<T>(u);
        }
        if (v.is_number_integer()) {
            auto i = v.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max()))
                    return std::nullopt;
            } else {
                if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max()))
                    return std::nullopt;
            }
            return static_cast<T>(i);
        }
        if (v.is_number_float()) {
            double d = v.get<double>();
            // Compare in double before converting: an out-of-range float-to-int cast is undefined.
            if (!(d > static_cast<double>(L::min()) - 1.0 &&
                  d < static_cast<double>(L::max()) + 1.0))
                return std::nullopt;
            return static_cast<T>(d);
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return std::nullopt;
        double d = v.get<double>();
        // A double beyond the target's range would be undefined to convert (CBOR can hold one).
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()) && !std::isinf(d))
            return std::nullopt;
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return std::nullopt;
        return v.get_ref<const std::string&>();
    } else {
        try {
            return v.get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
}

template <typename T>
T Json::Get(const nlohmann::json& j, std::string_view key, T def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end()) return def;
    auto value = As<T>(*it);
    return value ? std::move(*value) : std::move(def);
}

}  // namespace engine
