/*
 * Parses JSON and CBOR into nlohmann values and writes values back as text, turning exceptions
 * into return values. The parse functions all go through ParseWith, where the library's parser
 * sends its events to DepthLimitedSax, which counts nesting and hands them on to the library's DOM
 * builder. An event that returns false stops the parser. Syntax errors, excess depth and
 * exceptions all end as an empty optional, so a half-built value never gets out.
 */
#include "engine/io/Json.h"

namespace engine {
namespace {

using nlohmann::json;

// Builds the value like nlohmann's own DOM builder, but stops the parse as soon as the nesting
// passes MAX_JSON_DEPTH. The CBOR reader recurses once per level, so this also bounds its stack.
template <typename json>
class DepthLimitedSax {
public:
    // The false turns off the builder's own exceptions; it records an error instead, which
    // Failed() reads. The builder writes straight into root, so root must outlive this object.
    explicit DepthLimitedSax(json& root, Json::KeyRename rename = nullptr)
        : dom_(root, false), rename_(rename) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(typename json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(typename json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(typename json::number_float_t v, const typename json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(typename json::string_t& v) { return dom_.string(v); }
    bool binary(typename json::binary_t& v) { return dom_.binary(v); }
    // The depth is raised before the builder sees the container: level 256 is still built, level
    // 257 returns false and ends the parse. Arrays and objects share the count, and the matching
    // end event lowers it, so siblings do not add up: [[],[]] peaks at 2.
    bool start_object(std::size_t n) { return ++depth_ <= MAX_JSON_DEPTH && dom_.start_object(n); }
    bool key(typename json::string_t& k) {
        // Must run before the builder stores the key. Two keys renamed to the same text become one
        // member, and the later value wins.
        if (rename_) rename_(k);
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= MAX_JSON_DEPTH && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
        failed_ = true;
        return dom_.parse_error(pos, token, ex);
    }

    bool Failed() const { return failed_ || dom_.is_errored(); }

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    Json::KeyRename rename_;
    int depth_ = 0;
    bool failed_ = false;
};

template <typename Value = json, typename Input>
std::optional<Value> ParseWith(Input&& input, nlohmann::json::input_format_t format,
                               Json::KeyRename rename = nullptr) {
    try {
        Value result;
        DepthLimitedSax<Value> sax(result, rename);
        // The final true asks for strict parsing: the input must end after one value, so "1 2" is
        // refused.
        bool ok = Value::sax_parse(std::forward<Input>(input), &sax, format, true);
        if (!ok || sax.Failed()) return std::nullopt;
        return result;
    } catch (const std::exception&) {
        return std::nullopt;  // size limits and allocation failures end the parse as well
    }
}

}  // namespace

std::optional<json> Json::Parse(std::string_view text) {
    return ParseWith(text, json::input_format_t::json);
}

std::optional<json> Json::Parse(std::string_view text, KeyRename rename) {
    return ParseWith(text, json::input_format_t::json, rename);
}

std::optional<nlohmann::ordered_json> Json::ParseOrdered(std::string_view text) {
    return ParseWith<nlohmann::ordered_json>(text, json::input_format_t::json);
}

std::optional<json> Json::ParseCbor(std::span<const uint8_t> bytes) {
    return ParseWith(bytes, json::input_format_t::cbor);
}

namespace {

template <typename Value>
std::string DumpValue(const Value& j, int indent) {
    try {
        return j.dump(indent, ' ', false, json::error_handler_t::replace);
    } catch (const std::exception&) {
        // Still valid JSON, so a reader of the text can parse it.
        return "null";
    }
}

}  // namespace

std::string Json::Dump(const json& j, int indent) {
    return DumpValue(j, indent);
}

std::string Json::Dump(const nlohmann::ordered_json& j, int indent) {
    return DumpValue(j, indent);
}

}  // namespace engine
