#include "game/catalogue/SongAudioFiles.h"

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Paths.h"

namespace brindle {

std::string SongAudioFiles::TrackPath(const std::string& fileID) {
    return "/MusicData/" + fileID + ".mp3";
}

std::vector<std::string> SongAudioFiles::TrackFileIDs(const Song& s) {
    if (s.hasVocal) return {s.GetAudioFileIDInst(), s.GetAudioFileIDVoices()};
    return {s.GetFileID()};
}

std::optional<SongAudioFiles::TrackLocation> SongAudioFiles::ResolveTrack(
    const std::string& fileID) {
    if (!engine::IsSafeId(fileID)) return std::nullopt;
    const std::string path = TrackPath(fileID);
    const std::string persistent = engine::Paths::PersistentDataPath();
    if (std::string file = engine::Paths::Join(persistent, path); engine::Files::IsFile(file))
        return TrackLocation{file, "file://" + file, true};
    const std::string streaming = engine::Paths::StreamingAssetsPath();
    if (engine::Application::platform() == "Android") {
        // Packed inside the installed package, read through its jar address; the streaming
        // assets root names the package there.
        return TrackLocation{"", "jar:file://" + streaming + "!/assets" + path, false};
    }
    // On a desktop the streaming assets are the installed assets folder.
    if (std::string file = engine::Paths::Join(streaming, path); engine::Files::IsFile(file))
        return TrackLocation{file, "file://" + file, false};
    return std::nullopt;
}

bool SongAudioFiles::IsSongAudioAvailable(const Song& s) {
    for (const auto& id : TrackFileIDs(s))
        if (!ResolveTrack(id)) return false;
    return true;
}

}  // namespace brindle
