#pragma once
// BackendReplies: what the game makes of the backend's answers, as pure functions over the
// status and the text, with no HTTP and no files — the client (GSRestAPI, GSHelper), the song
// downloads and the fuzz target all read replies through these.
//
//   CheckReply(200, text)          → OnlineFailure::None, or why the reply is no result
//   ParseSongListReply(text)       → the full song list, or none for a text that is no object
//   ParseSongEntry(entry, &why)    → one song of it with the files a download needs
//   ParseBannerReply(text)         → a banner, or none
//   IsChartText(text)              → a chart the level loader can read (long or short keys)
//
// Outside input reaches file names here (song ids name charts, audio and stages): every id and
// file name passes engine::IsSafeId, and an entry that fails is dropped with a reason.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalogue/Song.h"

namespace brindle {

// The text a backend without a handler for the request answers with.
inline constexpr const char* NO_HANDLER_TEXT = "No have function";

// Why an online operation gave no result. The player is told the ones a toast names.
enum class OnlineFailure {
    None,
    NotConfigured,  // no service address or keys are set
    NoNetwork,      // the service could not be reached at all (no route, no name)
    ServerDown,     // refused, or no answer in time
    ServerError,    // the service answered 5xx
    Refused,        // the service answered another non-2xx (keys, an unknown chart)
    NoHandler,      // "No have function"
    EmptyReply,
    NotJson,      // a reply that must be a JSON object is not one
    BadReply,     // JSON, but not what was asked: not a chart, a checksum or size mismatch
    Truncated,    // a download cut short, or audio that does not decode to its length
    WriteFailed,  // the device could not store it
    UnknownSong,  // the service does not list the song
    Cancelled,    // the player stopped it
};
const char* OnlineFailureName(OnlineFailure f);  // for log lines: "server down", ...

// The checks every reply passes: a 2xx status, a non-empty text, no "No have function" in it
// (anywhere, also inside a longer message).
OnlineFailure CheckReply(long status, std::string_view text);

// A chart the level loader reads: a JSON object with its track list under the long key
// "track_1" or the short key "g1".
bool IsChartText(std::string_view text);

// One chart of a song entry: what to ask get_song_data for and what comes back.
struct OnlineChartFile {
    std::string difficulty;  // "easy", "normal", "hard"
    std::string songId;      // the get_song_data argument; the file is songId + ".json"
    uint64_t size = 0;       // bytes; 0 = not told
    std::string sha256;      // hex; "" = not told
};

// One audio file of a song entry.
struct OnlineAudioFile {
    std::string track;   // "inst", "voices" or "main"
    std::string url;     // relative to the service ("/media/songs/...")
    std::string path;    // relative to the list's media_base
    std::string fileId;  // the music player's name: MusicData/<fileId>.mp3
    uint64_t size = 0;   // bytes
    std::string sha256;  // hex
};

// One entry of the full song list, read for playing and downloading.
struct OnlineSongInfo {
    std::string songId, songName, singerName, fileId;  // fileId: the id when it had none
    bool isOnlineSong = true;
    bool hasSongData = false;
    bool hasVocal = true;
    bool unlock = false;
    int week = 1;
    float speedMultipleEasy = 1, speedMultiple = 1, speedMultipleHard = 1;
    float startTime = 0, endTime = 0;     // seconds
    int cost = 0;                         // rewarded ads to unlock
    double lengthSeconds = 0;             // decoded length of the audio
    int64_t lengthSamples = 0;            // per channel
    int sampleRate = 0;                   // Hz
    std::vector<OnlineChartFile> charts;  // easy, normal, hard (none without song data)
    std::vector<OnlineAudioFile> audio;   // main track first

    // A download has everything it needs: every audio track the music player loads, and the
    // three charts when the song has song data, each under the name its reader looks for.
    bool downloadable = false;
    std::string notDownloadableWhy;

    // The song record the catalogue and the session use.
    SongRef ToSong() const;
};

// One "list_songs" entry: none (with *why) when it is not an object or its "song_id" is
// missing or not a safe file name. File names are checked against the names the chart loader
// and the music player read; an entry whose files do not fit is kept but not downloadable.
std::optional<OnlineSongInfo> ParseSongEntry(const nlohmann::json& entry, std::string* why);

struct SongListReply {
    int64_t newVersion = 0;
    // The "list_songs" entries that are objects with a safe "song_id", in order, as received:
    // what is stored as each song's info.
    std::vector<nlohmann::json> entries;
    std::vector<std::string> rejected;  // why each other entry was skipped, for the log
    std::string mediaBase;              // "" when absent or not an http(s) address
    struct Ids {
        int64_t id = 0;
        std::vector<std::string> listId;
    };
    std::vector<Ids> listIds;  // read, not used
};
// None for a text that is not a JSON object (missing "list_songs" is an empty list).
std::optional<SongListReply> ParseSongListReply(std::string_view text);

// A banner reply: filled by field name.
struct BannerData {
    std::string url;       // where a tap on the banner leads
    std::string imageUrl;  // the banner's picture
    std::string text;      // caption
};
// None for a failed check, "{}", or a text that is not a JSON object.
std::optional<BannerData> ParseBannerReply(std::string_view text);

// Where an audio file of `info` is fetched from: the list's media base joined with its path
// when the list gave one, else the service's own address joined with its url. "" when neither
// makes an http(s) address.
std::string AudioAddress(const OnlineAudioFile& file, std::string_view mediaBase,
                         std::string_view serviceBase);

}  // namespace brindle
