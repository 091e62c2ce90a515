#pragma once
// Built-in resources, found by name under the assets root (Paths::AssetsPath()).
//
// A name is "/"-separated safe ids ("Level/song-hard", "maps/tutorial"), with or without its
// extension: the exact name is tried first, then name + ".json", ".txt", ".mp3", ".wav", ".png",
// ".svg". An unsafe name is refused and logged as an error. A missing resource logs nothing (the
// caller decides whether that matters); one that exists but cannot be read logs an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
public:
    static std::optional<std::string> PathOf(std::string_view name);  // full path of the file
    static std::optional<std::string> LoadText(std::string_view name);
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);
    static bool Exists(std::string_view name);
};

}  // namespace engine
