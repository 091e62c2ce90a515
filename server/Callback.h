#pragma once
// The game's callback endpoint, without HTTP: the credentials of the path, then a JSON body
// whose first key names the operation.
//
//   {"get_song_data": true, "song_id": "<id>"}          → the chart text ("<id>-easy", "<id>-hard")
//   {"get_all_song_data": true, "version": 1, "id": 0}  → {"new_version", "list_songs", "list_ids"}
//   {"get_banner_ads": true, "gameId": "...", "adsId": "..."} → {"url", "imageUrl", "text"} or {}
//
// Error replies carry an empty body (the client treats any non-empty text as a result), with
// the reason in `error` for the log and the X-Error header; a body the service has no handler
// for gets "No have function", the text the client looks for.
#include <cstddef>
#include <string>
#include <string_view>

#include "server/Config.h"
#include "server/Store.h"

namespace backend {

constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
constexpr const char* NO_HANDLER_REPLY = "No have function";

struct Reply {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::string error;  // why a request was refused; never holds a secret
};

class Callback {
public:
    Callback(Store& store, const Config& config);

    // Checks the three path parts against the configured ones, each compared in constant time,
    // then dispatches. `publicBase` is the service's own address as the client reached it
    // ("http://host:port"), used for media addresses when no media base is configured.
    Reply Handle(std::string_view apiKey, std::string_view credential, std::string_view secret,
                 std::string_view body, std::string_view publicBase) const;
    // The operation alone (credentials already checked).
    Reply Dispatch(std::string_view body, std::string_view publicBase) const;

private:
    Reply SongData(const struct Request& r) const;
    Reply AllSongData(const struct Request& r, std::string_view publicBase) const;
    Reply BannerAds(const struct Request& r, std::string_view publicBase) const;

    Store& store_;
    Config config_;
};

// Equal in time that depends only on the lengths of neither text (both are hashed first).
bool SecretEquals(std::string_view given, std::string_view expected);

// "http(s)://<host>" from a Host header, or `fallback` when the header is absent or holds
// anything but a host name or address and port.
std::string PublicBase(std::string_view hostHeader, bool tls, std::string_view fallback);

}  // namespace backend
