/*
 * Reads id lists and JSON values out of the strings kept in Prefs. Each getter asks Prefs with ""
 * as the default, so an absent key and an empty text take the same path. The JSON getters then
 * parse through ParseStored and check the kind of value, falling back to their own empty result at
 * either step. Nothing is cached here, so each call reads again.
 */
#include "game/progress/StoreValues.h"

#include "engine/core/Log.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"

namespace brindle::StoreValues {
namespace {

// Parses the text stored under `key`; none (with a warning) when it is not JSON.
std::optional<nlohmann::json> ParseStored(std::string_view key, const std::string& text) {
    auto value = engine::Json::Parse(text);
    if (!value)
        engine::Log::Warningf("Stored value of {} is not JSON; read as empty",
                              engine::QuoteIdForLog(key));
    return value;
}

}  // namespace

std::vector<std::string> SplitIds(std::string_view text) {
    std::vector<std::string> ids;
    if (text.empty()) return ids;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            ids.emplace_back(text.substr(start));
            return ids;
        }
        // Empty pieces are kept: "a,,b" gives "a", "", "b", and "a," gives "a", "".
        ids.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// An id must hold no comma, or SplitIds reads it back as two. A list of one empty id joins to "",
// which reads back as the empty list.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ',';
        out += ids[i];
    }
    return out;
}

std::vector<std::string> GetIdList(std::string_view key) {
    return SplitIds(engine::Prefs::GetString(key, ""));
}

nlohmann::json GetJsonArray(std::string_view key) {
    std::string text = engine::Prefs::GetString(key, "");
    if (text.empty()) return nlohmann::json::array();
    auto value = ParseStored(key, text);
    if (!value) return nlohmann::json::array();
    if (!value->is_array()) {
        engine::Log::Warningf("Stored value of {} is not a JSON array; read as empty",
                              engine::QuoteIdForLog(key));
        return nlohmann::json::array();
    }
    // Moved because *value is an lvalue: returning it plainly would copy the whole JSON tree.
    return std::move(*value);
}

std::optional<nlohmann::json> GetJsonObject(std::string_view key) {
    std::string text = engine::Prefs::GetString(key, "");
    if (text.empty()) return std::nullopt;
    auto value = ParseStored(key, text);
    if (!value) return std::nullopt;
    if (!value->is_object()) {
        engine::Log::Warningf("Stored value of {} is not a JSON object; read as empty",
                              engine::QuoteIdForLog(key));
        return std::nullopt;
    }
    return value;
}

}  // namespace brindle::StoreValues
