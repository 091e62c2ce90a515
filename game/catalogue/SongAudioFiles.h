#pragma once
// SongAudioFiles: where a song's audio lives, the one rule for the music player and for anyone
// who must know beforehand whether a song can play (the readiness check before a session).
//
// A song's audio is "MusicData/<name>.mp3": <base>_Inst and <base>_Voices for a song with a
// voice track, <base> alone otherwise (<base> is Song::GetFileID()). Each file is looked up in
// the persistent data folder (downloaded songs) and then in the streaming assets shipped with
// the game.
#include <optional>
#include <string>
#include <vector>

#include "game/catalogue/Song.h"

namespace brindle {

class SongAudioFiles {
public:
    // Where one track comes from.
    struct TrackLocation {
        std::string path;         // the file on disk (empty on Android's packed assets)
        std::string address;      // the request address, as logged
        bool downloaded = false;  // from the persistent data folder
    };

    // "/MusicData/<fileID>.mp3", as it follows a folder or a package root.
    static std::string TrackPath(const std::string& fileID);
    // The track names the player loads for `song`, main track first.
    static std::vector<std::string> TrackFileIDs(const Song& song);
    // Where "MusicData/<fileID>.mp3" is found: the persistent data folder first, then the
    // streaming assets. None for an unsafe name or a file in neither folder.
    static std::optional<TrackLocation> ResolveTrack(const std::string& fileID);
    // True when every track of `song` can be found (not whether it decodes). Android packs the
    // streaming assets into the package, where the file cannot be looked at: true there.
    static bool IsSongAudioAvailable(const Song& song);
};

}  // namespace brindle
