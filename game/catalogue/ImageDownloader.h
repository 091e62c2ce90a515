#pragma once
// ImageDownloader: the download cache's file operations over the persistent data folder —
// does a file exist, read or write a text file, load a stored picture, and fetch a file from
// an address and store it (pictures re-encoded as PNG, JSON as received).
//
// Every name is relative to the folder (a leading "/" is allowed, as callers pass them) and
// passes the one id check segment by segment ("MusicData/x.mp3" is fine, "../x" is not); a
// refused name is logged and the operation fails. Writes go to a temporary file renamed into
// place, so a reader never sees half a file; a failed write is logged and reported as false.
//
//   ImageDownloader::writeText("/" + songId + ".json", chart);
//   ImageDownloader::download(url, "/" + imageId + ".png", "image", [](bool ok) { ... });
//
// download() calls back exactly once, on the main thread, and never from inside the call:
// true when the file was stored, false for a failed fetch, an error page, a picture that does
// not decode, an unknown type or a refused name — and then nothing is written.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpRequest.h"
#include "engine/render/Sprite.h"

namespace engine {
class RawImage;
}

namespace brindle {

class ImageDownloader {
public:
    static constexpr const char* TYPE_IMAGE = "image";  // decoded, stored as PNG
    static constexpr const char* TYPE_JSON = "json";    // stored byte for byte

    // The file a name stands for in the persistent data folder; none (logged) when refused.
    static std::optional<std::string> PathOf(std::string_view name);

    static bool isFileExist(const std::string& fileName);
    // The whole file; "" (the error logged) when it cannot be read.
    static std::string loadText(const std::string& name);
    static bool writeText(const std::string& filePath, const std::string& text);
    // A picture over the whole texture, pivot at the centre; none for an empty, missing or
    // undecodable file.
    static engine::SpritePtr loadSprite(const std::string& imageName);
    // Sets the decoded picture as the element's texture; false when there is none.
    static bool loadImage(engine::RawImage* target, const std::string& imageName);
    // Fetch-and-store (see the top). The last argument has no effect.
    static engine::HttpRequest download(const std::string& url, const std::string& imagePath,
                                        const std::string& type, std::function<void(bool)> callback,
                                        bool isSaveToDiscInGameScene = false);
};

}  // namespace brindle
