#pragma once
// Downloads decoded into what the game uses: a picture into a Texture, a sound into an
// AudioClip. Same rules as every HttpClient request (main-thread callbacks from the pump, local
// files and file:// addresses read from disk, owner gone → no callback), plus:
//   - only an Ok answer is decoded: an error page (404 with an HTML body) is never a picture;
//   - a picture decodes on the main thread inside the pump (pictures are small);
//   - a sound decodes on the audio worker thread and is handed back on a later frame, since a
//     song takes a noticeable part of a second; the owner is checked again then.
//
//   GetTexture(url, [](TexturePtr tex, const HttpRequest& r) { if (tex) image->SetTexture(tex); });
//   GetAudioClip(url, [](std::shared_ptr<AudioClip> clip, std::string error) { ... });
#include <functional>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

class Texture;
class AudioClip;

// texture is nullptr when the request failed or its bytes are not a picture; the request says
// which (a request that succeeded with undecodable bytes has outcome Ok).
using TextureCallback = std::function<void(std::shared_ptr<Texture> texture, const HttpRequest&)>;
HttpRequest GetTexture(const std::string& url, TextureCallback callback, HttpOwner owner = {});

// clip is nullptr on failure, with the reason (the request's error or the decoder's).
using AudioClipCallback = std::function<void(std::shared_ptr<AudioClip> clip, std::string error)>;
HttpRequest GetAudioClip(const std::string& url, AudioClipCallback callback, HttpOwner owner = {});

}  // namespace engine
