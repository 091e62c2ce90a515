#pragma once
// The game's own sounds: menu, game-over and typing music, the effects the screens and the session
// ask for under "Audio/", the clips of the sound holder, and the button melody table
// "bg_music_data" with its note clips.
#include <cstdint>
#include <string>
#include <vector>

namespace songforge {

struct OutputFile {
    std::string path;  // relative to the assets folder
    std::vector<uint8_t> bytes;
};

// Every file, in a fixed order; the same bytes on every run.
std::vector<OutputFile> MakeSounds();
// Resource names (as the game asks for them) of everything MakeSounds writes.
std::vector<std::string> SoundResourceNames();

}  // namespace songforge
