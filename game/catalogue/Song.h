#pragma once
// Song: one playable song, shared by reference between the catalogue, the list cells and the
// session. Ids, display names, tile speed factors per difficulty, the voice-track flag, the
// story week and the stretch of audio that is played.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace brindle {

class Song {
public:
    std::string songName;  // display title
    std::string singer;    // display singer
    std::string id;        // unique; key of every per-song stored value; built-in chart name
    std::string fileId;    // base name of audio and chart files when it differs from id
    float speedMultipleEasy = 1;
    float speedMultiple = 1;
    float speedMultipleHard = 1;
    bool hasVocal = true;         // audio split into "<base>_Inst" and "<base>_Voices"
    int week = 1;                 // story-mode week
    std::string myCharacterIcon;  // image resource of the player's singer; empty: none
    std::string opCharacterIcon;  // image resource of the opponent; empty: none
    bool unlock = false;          // the cell shows no remaining ad count
    bool IsOnline = false;        // from the online list: audio not looked up locally
    bool hasSongData = false;     // a chart exists; without one the session makes notes
    float timeStart = 0;          // seconds into the audio where play starts
    float timeEnd = 0;            // seconds into the audio where the played stretch ends
    int costAds = 0;              // rewarded ads to unlock an online song; 0: free
    std::string songNameUnicode;  // songName without Vietnamese diacritics
    std::string singerUnicode;    // singer, likewise

    Song() = default;
    // Leaves every other field at its default and fills the accent-free names.
    Song(std::string id, std::string fileID, std::string songName, std::string singer, bool unlock,
         bool IsOnline, bool hasSongData, bool hasVocal);

    // fileId when set and not empty, otherwise id.
    const std::string& GetFileID() const;
    // GetFileID() + "_Inst" / "_Voices" for a two-track song; GetFileID() otherwise.
    std::string GetAudioFileIDInst() const;
    std::string GetAudioFileIDVoices() const;
    // Difficulty 0 (easy) and 2 (hard) have their own factors; any other value is normal.
    float GetSpeedMultiple(int mode) const;
    // Recomputes songNameUnicode and singerUnicode from songName and singer.
    void UpdateData();
    // One debug line with the ids, names and flags.
    void LogInfo() const;

    // The stored form: an object keyed by the field names above (other members are ignored).
    // Reading takes every field it finds with the right kind of value and keeps the one of
    // `base` otherwise; the accent-free names are always recomputed.
    nlohmann::json ToJson() const;
    static Song FromJson(const nlohmann::json& j, const Song& base);
    static Song FromJson(const nlohmann::json& j) { return FromJson(j, Song()); }
};

using SongRef = std::shared_ptr<Song>;

}  // namespace brindle
