/*
 * Answers the game's requests from the store, with no knowledge of HTTP beyond status codes and
 * content types. Handle checks the credentials and passes the body to Dispatch, which parses it,
 * takes the first key as the operation and calls one handler. Handlers check their members through
 * Request before asking the store, then build a Reply. Stored charts and song entries are already
 * JSON text, so they are passed on as they are.
 */
#include "server/Callback.h"

#include <openssl/crypto.h>
#include <array>

#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "server/Digest.h"

namespace backend {

using OJson = nlohmann::ordered_json;

// Borrows the parsed body, so it must not outlive the document Dispatch holds.
struct Request {
    const OJson& body;
    // Member `key` as a string: `def` when absent; none when present with another type.
    std::optional<std::string> String(const char* key, std::string def = {}) const {
        auto it = body.find(key);
        // An explicit null counts as absent here, whereas IntegerOrAbsent refuses it.
        if (it == body.end() || it->is_null()) return def;
        if (!it->is_string()) return std::nullopt;
        return it->get<std::string>();
    }
    // An integer member is optional; present, it must be an integer.
    bool IntegerOrAbsent(const char* key) const {
        auto it = body.find(key);
        return it == body.end() || it->is_number_integer() || it->is_number_unsigned();
    }
};

namespace {

Reply Refuse(int status, std::string why) {
    Reply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.error = std::move(why);
    return r;
}

// Colons and brackets are there for ports and IPv6 addresses such as "[::1]:8080". Slashes, spaces
// and quotes stay out, so a header cannot add a path to the address.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
}

// An absolute address of a banner's image: kept as it is when it already is one.
std::string ImageAddress(const std::string& image, std::string_view mediaBase) {
    if (image.empty() || !IsMediaPath(image)) return image;
    std::string base(mediaBase);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + image;
}

}  // namespace

// CRYPTO_memcmp needs inputs of equal length; hashing gives both sides 32 bytes, whatever was
// sent.
bool SecretEquals(std::string_view given, std::string_view expected) {
    const auto a = Sha256(given), b = Sha256(expected);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string PublicBase(std::string_view host, bool tls, std::string_view fallback) {
    bool ok = !host.empty() && host.size() <= 255;
    for (char c : host) ok = ok && IsHostChar(c);
    return ok ? std::string(tls ? "https://" : "http://") + std::string(host)
              : std::string(fallback);
}

Callback::Callback(Store& store, const Config& config) : store_(store), config_(config) {}

Reply Callback::Handle(std::string_view apiKey, std::string_view credential,
                       std::string_view secret, std::string_view body,
                       std::string_view publicBase) const {
    // Every part is compared, whatever the first comparison said: the time taken tells nothing.
    const bool key = SecretEquals(apiKey, config_.apiKey);
    const bool cred = SecretEquals(credential, config_.credential);
    const bool sec = SecretEquals(secret, config_.credentialSecret);
    if (!(key & cred & sec)) return Refuse(403, "");
    return Dispatch(body, publicBase);
}

Reply Callback::Dispatch(std::string_view text, std::string_view publicBase) const {
    // Checked before parsing, so an oversized body costs no parse.
    if (text.size() > MAX_BODY_BYTES) return Refuse(413, "body too large");
    auto parsed = engine::Json::ParseOrdered(text);
    if (!parsed) return Refuse(400, "body is not JSON (or nested too deeply)");
    if (!parsed->is_object()) return Refuse(400, "body is not a JSON object");
    // This needs the ordered parse: a plain nlohmann::json sorts its keys, so "adsId" would come
    // before "get_banner_ads". The value under the key is ignored, and an empty object ends as an
    // unknown operation.
    const std::string op = parsed->empty() ? std::string() : parsed->begin().key();
    const Request r{*parsed};
    if (op == "get_song_data") return SongData(r);
    if (op == "get_all_song_data") return AllSongData(r, publicBase);
    if (op == "get_banner_ads") return BannerAds(r, publicBase);
    return Reply{404, "text/plain; charset=utf-8", NO_HANDLER_REPLY, "unknown operation"};
}

Reply Callback::SongData(const Request& r) const {
    auto id = r.String("song_id");
    if (!id || id->empty()) return Refuse(400, "song_id missing or not a string");
    if (!engine::IsSafeId(*id)) return Refuse(400, "song_id is not a valid id");
    auto chart = store_.Chart(*id);
    if (!chart) return Refuse(404, "no such chart");
    Reply reply;
    // The text was checked to be a JSON object at import, so it goes out unparsed.
    reply.body = std::move(*chart);
    return reply;
}

Reply Callback::AllSongData(const Request& r, std::string_view publicBase) const {
    // Only the types are checked; the values do not affect the reply.
    if (!r.IntegerOrAbsent("version") || !r.IntegerOrAbsent("id"))
        return Refuse(400, "version and id must be integers");
    const SongList list = store_.Songs();
    // The entries are stored as JSON text: the reply is put together without parsing them.
    std::string body = "{\"new_version\":" + std::to_string(list.revision) + ",\"list_songs\":[";
    for (size_t i = 0; i < list.entries.size(); ++i) {
        if (i) body += ',';
        body += list.entries[i];
    }
    // The ids go out as one list with id 0, dumped through the JSON library so that they are
    // quoted properly.
    OJson ids = OJson::array();
    for (const auto& id : list.ids) ids.push_back(id);
    body += "],\"list_ids\":[{\"id\":0,\"list_id\":" + engine::Json::Dump(ids) + "}]";
    const std::string mediaBase =
        config_.mediaBase.empty() ? std::string(publicBase) + "/media" : config_.mediaBase;
    body += ",\"media_base\":" + engine::Json::Dump(nlohmann::json(mediaBase)) + "}";
    Reply reply;
    reply.body = std::move(body);
    return reply;
}

Reply Callback::BannerAds(const Request& r, std::string_view publicBase) const {
    auto gameId = r.String("gameId"), adsId = r.String("adsId");
    if (!gameId || !adsId) return Refuse(400, "gameId and adsId must be strings");
    Reply reply;
    // An unknown banner is not an error: the reply is status 200 with an empty object.
    reply.body = "{}";
    // Ids that could not have been stored are simply not found.
    if (!engine::IsSafeId(*adsId) || (!gameId->empty() && !engine::IsSafeId(*gameId))) return reply;
    auto banner = store_.FindBanner(*gameId, *adsId);
    if (!banner) return reply;
    // A configured media base wins; otherwise the address the client used is taken.
    const std::string mediaBase =
        config_.mediaBase.empty() ? std::string(publicBase) + "/media" : config_.mediaBase;
    OJson j = {{"url", banner->url},
               {"imageUrl", ImageAddress(banner->image, mediaBase)},
               {"text", banner->text}};
    reply.body = engine::Json::Dump(j);
    return reply;
}

}  // namespace backend
