#pragma once
// SongDownload: bringing an online song onto the device so that it plays like a built-in one,
// offline too. A download fetches the song's three charts (get_song_data) and its audio (the
// media files the song list names), checks every file, and only then puts each where its
// reader looks — the charts as "<chart id>.json" in the persistent data folder, the audio as
// "MusicData/<name>.mp3" — each through a temporary file and a rename, so the game never
// reads half a file and a song is either downloaded or not.
//
//   SongDownloads::Start(info, [](OnlineFailure f, const std::string& why) { ... });
//   SongDownloads::ProgressOf(info.songId)->Percent();      // while it runs
//   SongDownloads::Cancel(info.songId);                     // the back key
//   SongDownloads::StateOf(info);                           // the cell's look
//
// Checks: a chart must read as a chart and match the size and sha256 the list gives; an audio
// file must have the listed size and sha256 and decode to the listed length within one MP3
// frame (1152 samples). Audio arrives in DownloadCache/<name>.mp3.part (outside the folders
// the game reads); a transfer that is cut off leaves its part there and the next attempt
// resumes it with a Range request against the same content (If-Range with its ETag), or
// starts over when the file changed. A file that fails a check is deleted.
//
// Songs whose id or file id is a built-in song's are refused: a download never replaces a
// built-in chart or track. One download per song at a time; several songs may download at
// once. Callbacks run on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/catalogue/BackendReplies.h"

namespace brindle {

enum class SongDownloadState { NotDownloaded, Downloading, Downloaded };

struct SongDownloadProgress {
    uint64_t done = 0;      // bytes arrived
    uint64_t total = 0;     // bytes of every file of the song
    bool checking = false;  // everything arrived; the files are being checked
    float Fraction() const;
    int Percent() const;  // 0..100; 100 only once the song is in place
};

class SongDownloads {
public:
    static constexpr const char* CACHE_DIR = "DownloadCache";
    static constexpr int64_t MP3_FRAME_SAMPLES = 1152;

    using Done = std::function<void(OnlineFailure failure, const std::string& detail)>;

    // Where the media files are: the media base of the last song list (may be a CDN); empty
    // means the service's own address. The list fetch sets it.
    static inline std::string mediaBase;

    // Every file of the song is in place with its listed size.
    static bool IsDownloaded(const OnlineSongInfo& info);
    static SongDownloadState StateOf(const OnlineSongInfo& info);
    static bool IsDownloading(const std::string& songId);
    static bool AnyRunning();
    static std::optional<SongDownloadProgress> ProgressOf(const std::string& songId);

    // Starts a download; `done` runs once when it ends (None: the song is in place). False,
    // with `done` not called, when the song is downloading already; a song that cannot be
    // downloaded at all reports its reason through `done` on the next frame.
    static bool Start(const OnlineSongInfo& info, Done done);
    // Stops it: `done` hears Cancelled; the part that arrived stays for a resume.
    static void Cancel(const std::string& songId);
    static void CancelAll();

    // The reason a song cannot be downloaded, "" when it can.
    static std::string Refusal(const OnlineSongInfo& info);
    // Where the downloaded files go, relative to the persistent data folder.
    static std::string ChartFile(const OnlineChartFile& chart);  // "<song id>.json"
    static std::string AudioFile(const OnlineAudioFile& audio);  // "MusicData/<name>.mp3"
};

}  // namespace brindle
