/*
 * Chains a byte download to a decoder inside the request's callback, so the returned handle
 * follows the download alone and can be done before a sound has decoded.
 */
#include "engine/net/HttpMedia.h"

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

HttpRequest GetTexture(const std::string& url, TextureCallback callback, HttpOwner owner) {
    return HttpClient::Get().GetBytes(
        url,
        [callback = std::move(callback)](const HttpRequest& r) {
            TexturePtr tex;
            if (r.outcome() == HttpOutcome::Ok) {
                tex = Texture::FromBytes(r.bytes(), r.url());
            }
            // An Ok outcome with a null tex means the bytes did not decode.
            if (callback) callback(tex, r);
        },
        owner);
}

HttpRequest GetAudioClip(const std::string& url, AudioClipCallback callback, HttpOwner owner) {
    return HttpClient::Get().GetBytes(
        url,
        [callback = std::move(callback), owner](const HttpRequest& r) {
            if (r.outcome() != HttpOutcome::Ok) {
                if (callback) callback(nullptr, r.error());
                return;
            }
            // Copied because the decode outlives this callback and takes a buffer of its own.
            std::vector<uint8_t> bytes(r.bytes().begin(), r.bytes().end());
            // The client's owner check covers the download only, so owner is captured again for
            // the decode's end.
            AudioClip::DecodeMemoryAsync(
                std::move(bytes), r.url(),
                [callback, owner](std::shared_ptr<AudioClip> clip, std::string error) {
                    if (!owner.Alive()) return;  // gone while the sound decoded
                    if (callback) callback(std::move(clip), std::move(error));
                });
        },
        owner);
}

}  // namespace engine
