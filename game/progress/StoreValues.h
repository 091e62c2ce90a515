#pragma once
// How structured values sit in the key-value store: lists of ids as one comma-joined string
// ("a,b,c"; "" is the empty list), objects and arrays as JSON text. A stored JSON text that does
// not parse, or holds the wrong kind of value, reads as empty with a warning: a damaged value
// never takes a screen down.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace brindle::StoreValues {

// "" -> {}; otherwise split at every comma.
std::vector<std::string> SplitIds(std::string_view text);
// No spaces, no trailing comma.
std::string JoinIds(const std::vector<std::string>& ids);

std::vector<std::string> GetIdList(std::string_view key);

// The array stored under `key`; an empty array when absent, empty, unparsable or not an array.
nlohmann::json GetJsonArray(std::string_view key);
// The object stored under `key`; none when absent, empty, unparsable or not an object.
std::optional<nlohmann::json> GetJsonObject(std::string_view key);

}  // namespace brindle::StoreValues
