/*
 * Turns a resource name into a file under the assets root and reads it. LoadText, LoadBytes and
 * Exists all go through PathOf, so they share its name check and search order; nothing is cached,
 * and each call looks at the disk again.
 */
#include "engine/io/Resources.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

// The order decides between files of the same name: with song.json and song.mp3 present, "song"
// finds song.json. The empty entry comes first so that a full name matches itself.
constexpr const char* EXTENSIONS[] = {"", ".json", ".txt", ".mp3", ".wav", ".png", ".svg"};

}  // namespace

std::optional<std::string> Resources::PathOf(std::string_view name) {
    if (!IsSafeResourceName(name)) {
        Log::Errorf("Resources: refused unsafe resource name {}", QuoteIdForLog(name));
        return std::nullopt;
    }
    std::string base = Paths::Join(Paths::AssetsPath(), name);
    for (const char* ext : EXTENSIONS) {
        std::string path = base + ext;
        if (Files::IsFile(path)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    return Files::ReadText(*path);
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    return Files::ReadBytes(*path);
}

bool Resources::Exists(std::string_view name) {
    return PathOf(name).has_value();
}

}  // namespace engine
