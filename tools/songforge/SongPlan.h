#pragma once
// The song list the composer reads (content/songs.json): one record per built-in song with the
// fields the game's Song record has, plus a "compose" block that only songforge reads.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace songforge {

constexpr int SAMPLE_RATE = 44100;  // Hz, every file songforge writes

enum class VoiceType { Soprano, Alto, Tenor, Bass };

struct SongPlan {
    // Fields of the game's Song record, under the same names in songs.json.
    std::string id;
    std::string fileId;  // empty: id
    std::string songName;
    std::string singer;
    float speedMultipleEasy = 1;
    float speedMultiple = 1;
    float speedMultipleHard = 1;
    bool hasVocal = true;
    int week = 1;
    bool unlock = false;
    bool IsOnline = false;
    bool hasSongData = true;
    float timeStart = 0;  // seconds into the audio where play starts
    float timeEnd = 0;    // seconds; 0 plays to the end of the audio
    int costAds = 0;

    // The "compose" block.
    int tempo = 120;  // beats per minute, 90..190
    std::string key;  // as written, e.g. "F# minor"
    int tonic = 0;    // pitch class of the key's tonic, 0 = C
    bool minor = false;
    std::string style;   // one of StyleNames()
    double length = 90;  // seconds of audio, 60..110
    uint64_t seed = 1;
    VoiceType opponentVoice = VoiceType::Tenor;
    VoiceType playerVoice = VoiceType::Soprano;
    // The words, one line of Vietnamese syllables per entry: the verses sing `verseLyrics`, the
    // choruses `chorusLyrics`, line after line. Empty: the singers sing made-up syllables.
    std::vector<std::string> verseLyrics, chorusLyrics;

    std::string source;  // the song's entry in songs.json, compact: what a rebuild depends on

    std::string FileId() const { return fileId.empty() ? id : fileId; }
    int64_t LengthSamples() const { return static_cast<int64_t>(length * SAMPLE_RATE + 0.5); }
    // Where the session ends: timeEnd, or the end of the clip as the game computes it.
    double PlayEnd() const { return timeEnd > timeStart ? timeEnd : length - 0.15; }
    float SpeedFactor(int difficulty) const {
        return difficulty == 0   ? speedMultipleEasy
               : difficulty == 2 ? speedMultipleHard
                                 : speedMultiple;
    }
};

struct Catalogue {
    std::vector<SongPlan> songs;  // catalogue order
    std::vector<std::string> listSongIds;
    std::vector<std::string> listSongIdsDefaultUnlock;
    std::vector<std::string> listNewsSongIds;
};

struct SpecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads and validates songs.json; throws SpecError with the song id and field at fault.
Catalogue LoadCatalogue(const std::string& path);
Catalogue ParseCatalogue(const std::string& jsonText);
// The online songs the backend serves (content/online_songs.json): {"songs": [...]} of the same
// records with "IsOnline": true, in list order; no id lists.
Catalogue LoadOnlineCatalogue(const std::string& path);
Catalogue ParseOnlineCatalogue(const std::string& jsonText);
// The record of one song as parsed from its JSON object text (used by tests and the cache key).
SongPlan ParseSong(const std::string& jsonObjectText);

// Lower-case letters, digits, '-' and '_', 1..64 bytes, starting with a letter or digit.
bool IsValidSongId(const std::string& id);
// Parses "C major", "F# minor", "Bb major"; false when the text is not a key.
bool ParseKey(const std::string& text, int& tonic, bool& minor);
const char* VoiceTypeName(VoiceType v);
const std::vector<std::string>& StyleNames();

}  // namespace songforge
