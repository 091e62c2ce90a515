/*
 * Maps names to files in the persistent data folder and reads, writes, decodes or downloads them
 * there. Each operation goes through PathOf first, so a refused name ends it before the disk or
 * the network is touched. The two picture loaders share DecodeFile, and download joins the HTTP
 * client to a decode-and-save or a plain write. No state is held here; what one call stores, a
 * later one finds by the same name.
 */
#include "game/catalogue/ImageDownloader.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"
#include "engine/net/HttpClient.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "game/util/DelayedCall.h"

namespace brindle {
namespace {

// Reports a refusal from the next frame, as every download reports.
void FailSoon(std::function<void(bool)> callback) {
    if (!callback) return;
    if (auto* runner = DelayedCallRunner::Instance())
        runner->PlayAfterTime(0, [callback = std::move(callback)] { callback(false); });
}

// Returns null for a refused name, a missing file, an unreadable or empty one, and passes on what
// the decoder gives for the rest. Callers need a single null test.
engine::TexturePtr DecodeFile(const std::string& imageName) {
    auto path = ImageDownloader::PathOf(imageName);
    if (!path) return nullptr;
    if (!engine::Files::IsFile(*path)) {
        engine::Log::Error("Cannot read " + *path + ": no such file");
        return nullptr;
    }
    auto bytes = engine::Files::ReadBytes(*path);
    if (!bytes || bytes->empty()) return nullptr;
    return engine::Texture::FromBytes(*bytes, *path);
}

}  // namespace

// All leading slashes are removed before the check, so "/12.json" and "12.json" give the same
// file. A name of slashes alone reaches the check as empty text.
std::optional<std::string> ImageDownloader::PathOf(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    if (!engine::IsSafeResourceName(name)) {
        engine::Log::Error("Download cache: file name refused: " + engine::QuoteIdForLog(name));
        return std::nullopt;
    }
    return engine::Paths::Join(engine::Paths::PersistentDataPath(), name);
}

// False covers both a missing file and a refused name; a folder of that name does not count as a
// file.
bool ImageDownloader::isFileExist(const std::string& fileName) {
    auto path = PathOf(fileName);
    return path && engine::Files::IsFile(*path);
}

// An empty file and a failed read both give "", so use isFileExist where the difference matters.
std::string ImageDownloader::loadText(const std::string& name) {
    auto path = PathOf(name);
    if (!path) return {};
    if (!engine::Files::IsFile(*path)) {
        engine::Log::Error("Cannot read " + *path + ": no such file");
        return {};
    }
    return engine::Files::ReadText(*path).value_or(std::string());  // errors logged there
}

bool ImageDownloader::writeText(const std::string& filePath, const std::string& text) {
    auto path = PathOf(filePath);
    return path && engine::Files::WriteText(*path, text);  // atomic; failures logged there
}

engine::SpritePtr ImageDownloader::loadSprite(const std::string& imageName) {
    engine::TexturePtr tex = DecodeFile(imageName);
    return tex ? engine::Sprite::Create(tex) : nullptr;
}

// The result tells whether the picture decoded, not whether it was shown: a null target still
// gives true. On failure the target keeps its present texture.
bool ImageDownloader::loadImage(engine::RawImage* target, const std::string& imageName) {
    engine::TexturePtr tex = DecodeFile(imageName);
    if (!tex) return false;
    if (target) target->texture = tex;
    return true;
}

// The type and the name are checked before the request starts. Either refusal returns a
// default-made HttpRequest, so the caller learns of it through the callback and the log.
engine::HttpRequest ImageDownloader::download(const std::string& url, const std::string& imagePath,
                                              const std::string& type,
                                              std::function<void(bool)> callback, bool) {
    engine::Log::Info("Downloading...");
    engine::Log::Info("URL :: " + url);
    if (type != TYPE_IMAGE && type != TYPE_JSON) {
        engine::Log::Error("Download of " + url + " refused: unknown type " +
                           engine::QuoteIdForLog(type));
        FailSoon(std::move(callback));
        return {};
    }
    auto path = PathOf(imagePath);
    if (!path) {
        FailSoon(std::move(callback));
        return {};
    }
    // path, type and callback are held by value because the lambda runs after this call has
    // returned, when the caller's strings may be gone.
    return engine::HttpClient::Get().GetBytes(
        url, [path = *path, type, callback = std::move(callback)](const engine::HttpRequest& r) {
            auto finish = [&](bool ok) {
                if (callback) callback(ok);
            };
            // A failed fetch leaves here before path is touched, so a file stored earlier under
            // that name stays as it was.
            if (r.outcome() != engine::HttpOutcome::Ok) {
                engine::Log::Error("Download of " + r.url() + " failed: " + r.error());
                return finish(false);
            }
            engine::Log::Info("Download 100%, save image to disc ...");
            bool stored = false;
            if (type == TYPE_IMAGE) {
                // Decoding comes before saving, so a reply that is not a picture cannot replace a
                // good file. The picture is then written as PNG whatever format it arrived in.
                auto picture = engine::PixelImage::Decode(r.bytes());
                if (!picture) {
                    engine::Log::Error("Download of " + r.url() + " is not a picture");
                    return finish(false);
                }
                stored = picture->SavePNG(path);
            } else {
                stored = engine::Files::WriteBytes(path, r.bytes());
            }
            if (!stored) return finish(false);
            // Runs after the file is stored, so the callback can load it at once.
            finish(true);
            engine::Log::Info("Downloaded finish" + path);
        });
}

}  // namespace brindle
