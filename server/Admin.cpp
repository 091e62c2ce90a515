/*
 * Turns an import folder or a single banner into files under media/ and rows in the store. Input
 * is checked and converted first, with audio and pictures published along the way under names that
 * carry their hash; then one store call makes them visible, and CollectGarbage deletes files that
 * no row names. That order matters: rows must not appear before their files, and files must not go
 * while rows still name them. AdminLock spans publishing, the store call and the cleanup, since
 * another process's cleanup would otherwise delete files published but not yet referenced.
 * Failures come back through `error`, with StoreError caught at the public functions.
 */
#include "server/Admin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Json.h"
#include "server/Digest.h"
#include "server/SqliteStore.h"

namespace backend {
namespace {

using engine::Json;
using OJson = nlohmann::ordered_json;

// ReadLimited loads a file whole, so these limits also bound the memory one file can take. The
// chart limit covers the import index too.
constexpr uint64_t MAX_CHART_BYTES = 4 * 1024 * 1024;
constexpr uint64_t MAX_AUDIO_BYTES = 64 * 1024 * 1024;
constexpr uint64_t MAX_PICTURE_BYTES = 8 * 1024 * 1024;
// Counted in bytes, not characters. The messages in ReadSong and CheckBanner spell out 200, so
// change them together with this value.
constexpr size_t MAX_TEXT_BYTES = 200;
constexpr size_t MAX_URL_BYTES = 2048;
// The order is that of the chart loop in ReadSong, where index 1 is the chart whose name has no
// suffix.
const char* const DIFFICULTY_NAMES[3] = {"easy", "normal", "hard"};

// Tests name a step in BRINDLE_BACKEND_CRASH_AT to have the process killed right there, the way
// a power cut or an operator's kill -9 would.
void Step(const char* name) {
    // The name must match exactly. SIGKILL cannot be caught, so no destructor runs and nothing
    // buffered in the process is flushed.
    const char* at = std::getenv("BRINDLE_BACKEND_CRASH_AT");
    if (at && std::strcmp(at, name) == 0) std::raise(SIGKILL);
}

// The exclusive right to change a data folder, held while alive; a second import waits.
class AdminLock {
public:
    explicit AdminLock(const std::string& dataDir) {
        const std::string path = dataDir + "/.admin.lock";
        // The file is only something to lock: its content is unused and it stays behind after the
        // lock is gone. O_CLOEXEC keeps a program started by exec from inheriting the descriptor,
        // which would keep the lock alive.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        // Tried without blocking first, just so the wait can be logged before the process appears
        // to hang.
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            engine::Log::Info("waiting for another change of this data folder to finish");
            // A signal can interrupt the blocking call with EINTR; that is no answer about the
            // lock, so the call is repeated.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~AdminLock() {
        // Closing the descriptor gives up the flock. The kernel does the same when a process dies,
        // so a killed import leaves no stale lock.
        if (fd_ >= 0) ::close(fd_);
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Flushes the directory itself. Syncing a file does not make its name durable, so after a power
// cut a row could name a file whose directory entry was lost.
bool FsyncDir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Reads a regular file of at most `limit` bytes.
bool ReadLimited(const std::string& path, uint64_t limit, std::string& out, std::string& error) {
    // The size is looked at before reading, so an oversized file is never loaded. A file of
    // exactly `limit` bytes passes.
    auto size = engine::Files::Size(path);
    if (!size) {
        error = "missing file " + path;
        return false;
    }
    if (*size > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    auto text = engine::Files::ReadText(path);
    if (!text) {
        error = "cannot read " + path;
        return false;
    }
    out = std::move(*text);
    return true;
}

// Describes a published file. `path` leaves out "media/", the same form CollectGarbage compares
// with the store's references.
struct Stored {
    std::string path;  // under media/
    std::string sha256;
    uint64_t size = 0;
};

// Puts `bytes` under media/<folder>/<stem>.<hash><ext> unless a file of that name is there;
// the name changes with the content, so a file once published never changes.
bool Publish(const std::string& dataDir, const std::string& folder, const std::string& stem,
             const std::string& ext, const std::string& bytes, Stored& out, std::string& error) {
    out.sha256 = Sha256Hex(bytes);
    out.size = bytes.size();
    // Twelve hex digits are 48 bits of the hash, enough to tell versions of one stem apart while
    // keeping names short. Stem "abc_Inst" in "songs" becomes "songs/abc_Inst.<12 digits>.mp3";
    // the full hash stays in `out.sha256`.
    out.path = folder + "/" + stem + "." + out.sha256.substr(0, 12) + ext;
    const std::string dir = dataDir + "/" + MEDIA_DIR + "/" + folder;
    const std::string full = dataDir + "/" + MEDIA_DIR + "/" + out.path;
    // A missing file gives an empty result, which never equals a size, so it falls through to the
    // write. With the hash in the name, an equal size is taken as the same content, and importing
    // unchanged media again writes nothing.
    if (engine::Files::Size(full) == out.size) return true;
    // The steps stop at the first failure. The directory is synced last, once the new name is in
    // it, and success is reported only after that, so the caller may then commit a row naming the
    // file.
    if (!engine::Files::MakeDirs(dir) ||
        !engine::Files::WriteBytes(
            full, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) ||
        !FsyncDir(dir)) {
        error = "cannot write " + full;
        return false;
    }
    return true;
}

// Removes what no row refers to from the folders imports write.
void CollectGarbage(const std::string& dataDir, SqliteStore& store) {
    // The references are read from the store as it is now, so callers run this after their change
    // has gone through and while holding the AdminLock. Run earlier, it would delete the files
    // just published for the pending rows.
    const auto keep = store.ReferencedMedia();
    int removed = 0;
    for (const char* folder : {"songs", "banners"}) {
        const std::string dir = dataDir + "/" + MEDIA_DIR + "/" + folder;
        for (const auto& name : engine::Files::List(dir)) {
            // Store paths include the folder, so the bare name is prefixed before the lookup:
            // "x.mp3" in songs is sought as "songs/x.mp3".
            if (keep.count(std::string(folder) + "/" + name)) continue;
            // A failed deletion is not an error: the file is merely left out of the count, and the
            // next cleanup meets it again.
            if (engine::Files::Delete(dir + "/" + name)) ++removed;
            Step("gc");
        }
    }
    if (removed) engine::Log::Infof("removed {} media files nothing refers to", removed);
}

// Returns null with `error` set on failure. The config file marks a finished data folder, because
// InitDataDir writes it last; checking it first keeps a mistyped path from being opened as a
// store.
std::unique_ptr<SqliteStore> OpenStore(const std::string& dataDir, std::string& error) {
    if (!engine::Files::IsFile(dataDir + "/" + CONFIG_FILE)) {
        error = dataDir + " is not a data folder (run: brindle-backend init " + dataDir + ")";
        return nullptr;
    }
    return SqliteStore::Open(dataDir + "/" + STORE_FILE, 1, error);
}

bool IsPlainText(std::string_view s, size_t limit) {
    if (s.size() > limit) return false;
    // The bytes are taken as unsigned so that UTF-8 text passes. As signed chars, bytes from 0x80
    // up would be negative and fail the test against 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool IsWebAddress(std::string_view s) {
    return (s.starts_with("https://") || s.starts_with("http://")) && s.size() > 8 &&
           IsPlainText(s, MAX_URL_BYTES) && s.find(' ') == std::string_view::npos;
}

// Returns the extension with its dot, or "" for an unsupported one. The match is case-sensitive,
// so "a.PNG" is refused, and a name that is nothing but ".png" is too.
std::string PictureExt(const std::string& path) {
    for (const char* ext : {".png", ".jpg", ".jpeg"})
        if (path.size() > std::strlen(ext) && path.ends_with(ext)) return ext;
    return "";
}

// Copies a local picture under media/banners; an address is kept as it is.
bool PublishPicture(const std::string& dataDir, Banner& b, std::string& error) {
    // An empty image means a banner without a picture, which is allowed.
    if (b.image.empty() || IsWebAddress(b.image)) return true;
    const std::string ext = PictureExt(b.image);
    if (ext.empty()) {
        error = "banner \"" + b.id + "\": the image must be a .png or .jpg file or an address";
        return false;
    }
    std::string bytes;
    if (!ReadLimited(b.image, MAX_PICTURE_BYTES, bytes, error)) return false;
    Stored stored;
    // The banner id becomes part of the file name, so CheckBanner must have accepted it before
    // this call.
    if (!Publish(dataDir, "banners", b.id, ext, bytes, stored, error)) return false;
    // From here on the banner holds the path under media/, not the source path. The callback
    // service later puts the media base in front of it.
    b.image = stored.path;
    return true;
}

// One song of an import folder: its list entry, charts and audio.
bool ReadSong(const std::string& dataDir, const std::string& folder, const nlohmann::json& s,
              SongRows& rows, std::string& error) {
    // The id is checked before anything else because it goes into every later message through
    // `where`; a refused one is quoted for the log instead.
    const std::string id = Json::Get(s, "id", "");
    if (!engine::IsSafeId(id)) {
        error = "song id " + engine::QuoteIdForLog(id) + " is not a valid id";
        return false;
    }
    std::string fileId = Json::Get(s, "fileId", "");
    // Songs may share the naming of their files with the id: without a fileId, the id names both
    // charts and audio.
    if (fileId.empty()) fileId = id;
    const std::string where = "song \"" + id + "\": ";
    // The chart names carry a "-easy"/"-hard" suffix, and the audio "_Inst"/"_Voices".
    if (!engine::IsSafeId(fileId) || fileId.size() > engine::MAX_ID_LENGTH - 8) {
        error = where + "fileId is not a valid id";
        return false;
    }
    const std::string name = Json::Get(s, "songName", ""), singer = Json::Get(s, "singer", "");
    if (name.empty() || !IsPlainText(name, MAX_TEXT_BYTES) ||
        !IsPlainText(singer, MAX_TEXT_BYTES)) {
        error = where + "songName and singer must be texts of at most 200 bytes";
        return false;
    }
    const int64_t samples = Json::Get<int64_t>(s, "lengthSamples", 0);
    // The sample rate is bounded before it divides the length further down, so that division never
    // sees zero.
    const int rate = Json::Get<int>(s, "sampleRate", 0);
    if (samples <= 0 || rate < 8000 || rate > 192000) {
        error = where + "lengthSamples and sampleRate are needed";
        return false;
    }
    const bool hasVocal = Json::Get<bool>(s, "hasVocal", true);
    const bool hasSongData = Json::Get<bool>(s, "hasSongData", true);
    const double timeStart = Json::Get<double>(s, "timeStart", 0.0);
    const double timeEnd = Json::Get<double>(s, "timeEnd", 0.0);
    const int cost = Json::Get<int>(s, "costAds", 0);
    // Written as a negated >= so that a NaN would be refused as well; a plain "< 0" would let it
    // through. No order between start and end is enforced.
    if (!(timeStart >= 0) || !(timeEnd >= 0) || cost < 0) {
        error = where + "timeStart, timeEnd and costAds must not be negative";
        return false;
    }

    // The three factors are checked in one loop under their index names, and a missing one counts
    // as 1.0. The entry below reads them again with the same default.
    for (const char* key : {"speedMultipleEasy", "speedMultiple", "speedMultipleHard"}) {
        const double f = Json::Get<double>(s, key, 1.0);
        if (!(f >= 0.1 && f <= 10)) {
            error = where + key + " must lie in 0.1..10";
            return false;
        }
    }
    const int week = Json::Get<int>(s, "week", 1);
    if (week < 0 || week > 999) {
        error = where + "week must lie in 0..999";
        return false;
    }

    rows.id = id;
    OJson charts = OJson::array();
    if (hasSongData) {
        for (int d = 0; d < 3; ++d) {
            // With fileId "abc" the names are "abc-easy", "abc" and "abc-hard". All three files
            // must exist once hasSongData is set.
            const std::string chartName = d == 1 ? fileId : fileId + "-" + DIFFICULTY_NAMES[d];
            std::string text;
            if (!ReadLimited(folder + "/Level/" + chartName + ".json", MAX_CHART_BYTES, text,
                             error))
                return false;
            // Parsed only to prove that it is a JSON object. The original text is what gets
            // stored, so the size and hash listed below match the bytes served.
            auto parsed = Json::Parse(text);
            if (!parsed || !parsed->is_object()) {
                error = where + "Level/" + chartName + ".json is not a JSON object";
                return false;
            }
            // Must come before the text is moved into `rows`, since the size and hash are taken
            // from it here.
            charts.push_back({{"difficulty", DIFFICULTY_NAMES[d]},
                              {"song_id", chartName},
                              {"file", chartName + ".json"},
                              {"size", text.size()},
                              {"sha256", Sha256Hex(text)}});
            rows.charts.emplace_back(chartName, std::move(text));
        }
    }
    OJson audio = OJson::array();
    std::vector<std::pair<std::string, std::string>> tracks;
    // A song with vocals comes as two files, "<fileId>_Inst" and "<fileId>_Voices"; one without is
    // a single file named by the fileId alone.
    if (hasVocal)
        tracks = {{"inst", fileId + "_Inst"}, {"voices", fileId + "_Voices"}};
    else
        tracks = {{"main", fileId}};
    for (const auto& [track, base] : tracks) {
        std::string bytes;
        if (!ReadLimited(folder + "/MusicData/" + base + ".mp3", MAX_AUDIO_BYTES, bytes, error))
            return false;
        Stored stored;
        // The audio is on disk before any row exists. If the import fails later, the file stays
        // unreferenced until a later successful change cleans it up.
        if (!Publish(dataDir, "songs", base, ".mp3", bytes, stored, error)) return false;
        Step("media-copied");
        audio.push_back({{"track", track},
                         {"url", std::string("/") + MEDIA_DIR + "/" + stored.path},
                         {"path", stored.path},
                         {"file", "MusicData/" + base + ".mp3"},
                         {"size", stored.size},
                         {"sha256", stored.sha256}});
        rows.media.push_back(stored.path);
    }
    // The cast makes the length a floating division: 66150 samples at 44100 give 1.5 seconds,
    // where integers would give 1.
    OJson entry = {{"song_id", id},
                   {"song_name", name},
                   {"singer_name", singer},
                   {"is_online_song", true},
                   {"has_song_data", hasSongData},
                   {"file_id", fileId},
                   {"has_vocal", hasVocal},
                   {"week", week},
                   {"unlock", Json::Get<bool>(s, "unlock", false)},
                   {"speed_multiple_easy", Json::Get<double>(s, "speedMultipleEasy", 1.0)},
                   {"speed_multiple", Json::Get<double>(s, "speedMultiple", 1.0)},
                   {"speed_multiple_hard", Json::Get<double>(s, "speedMultipleHard", 1.0)},
                   {"start_time", timeStart},
                   {"end_time", timeEnd},
                   {"cost", cost},
                   {"length_seconds", static_cast<double>(samples) / rate},
                   {"length_samples", samples},
                   {"sample_rate", rate},
                   {"charts", charts},
                   {"audio", audio}};
    // Kept as finished JSON text, which the callback service joins into its song list without
    // parsing it again.
    rows.entry = Json::Dump(entry);
    return true;
}

}  // namespace

// The image is not looked at here; PublishPicture does that. An empty game id or link is accepted,
// an empty caption too.
bool CheckBanner(const Banner& b, std::string& error) {
    if (!engine::IsSafeId(b.id)) {
        error = "banner id " + engine::QuoteIdForLog(b.id) + " is not a valid id";
        return false;
    }
    if (!b.gameId.empty() && !engine::IsSafeId(b.gameId)) {
        error = "banner \"" + b.id + "\": the game id is not a valid id";
        return false;
    }
    if (!b.url.empty() && !IsWebAddress(b.url)) {
        error = "banner \"" + b.id + "\": the link must be an http(s) address";
        return false;
    }
    if (!IsPlainText(b.text, MAX_TEXT_BYTES)) {
        error = "banner \"" + b.id + "\": the caption must be at most 200 bytes of plain text";
        return false;
    }
    return true;
}

bool InitDataDir(const std::string& dataDir, Config& created, std::string& error) {
    if (engine::Files::Exists(dataDir + "/" + CONFIG_FILE)) {
        error = dataDir +
                " already holds a backend.json; its keys may be in use (remove it "
                "first to start over)";
        return false;
    }
    if (!engine::Files::MakeDirs(dataDir + "/" + MEDIA_DIR)) {
        error = "cannot create " + dataDir + "/" + MEDIA_DIR;
        return false;
    }
    ::chmod(dataDir.c_str(), 0700);
    // Opened only so that the store exists; it is closed again on return.
    auto store = SqliteStore::Open(dataDir + "/" + STORE_FILE, 1, error);
    if (!store) return false;
    created = NewConfig();
    // Saved last on purpose: if an earlier step fails there is no config file yet, so OpenStore
    // refuses the folder and init can simply be run again.
    return SaveConfig(dataDir, created, error);
}

bool ImportFolder(const std::string& dataDir, const std::string& folder, ImportSummary& summary,
                  std::string& error) {
    std::string indexText;
    if (!ReadLimited(folder + "/" + IMPORT_INDEX, MAX_CHART_BYTES, indexText, error)) return false;
    auto index = Json::Parse(indexText);
    if (!index || !index->is_object() || !index->contains("songs") ||
        !(*index)["songs"].is_array()) {
        error = folder + "/" + IMPORT_INDEX + " must be an object with a \"songs\" array";
        return false;
    }
    auto store = OpenStore(dataDir, error);
    if (!store) return false;
    // Taken before the first song is read, because ReadSong already publishes audio, and held to
    // the end of the cleanup.
    AdminLock lock(dataDir);
    if (!lock.Held()) {
        error = "cannot lock " + dataDir;
        return false;
    }

    std::vector<SongRows> songs;
    // Ids and chart names are tracked apart, because different ids can still clash in charts:
    // fileId "a" has the easy chart "a-easy", which is also the normal chart of fileId "a-easy".
    std::set<std::string> ids, chartNames;
    for (const auto& s : (*index)["songs"]) {
        SongRows rows;
        if (!ReadSong(dataDir, folder, s, rows, error)) return false;
        if (!ids.insert(rows.id).second) {
            error = "song \"" + rows.id + "\" is listed twice";
            return false;
        }
        for (const auto& [name, text] : rows.charts)
            if (!chartNames.insert(name).second) {
                error = "two songs have a chart named \"" + name + "\"";
                return false;
            }
        songs.push_back(std::move(rows));
    }
    std::vector<Banner> banners;
    // Banners are optional: without an array under that key, the store is given an empty list.
    if (index->contains("banners") && (*index)["banners"].is_array()) {
        for (const auto& j : (*index)["banners"]) {
            Banner b{Json::Get(j, "id", ""), Json::Get(j, "gameId", ""), Json::Get(j, "url", ""),
                     Json::Get(j, "image", ""), Json::Get(j, "text", "")};
            if (!CheckBanner(b, error)) return false;
            if (!b.image.empty() && !IsWebAddress(b.image)) {
                // The name comes from the index, so it must stay a plain resource name before it
                // is joined to the folder path.
                if (!engine::IsSafeResourceName(b.image)) {
                    error = "banner \"" + b.id + "\": the image must be a file inside the folder";
                    return false;
                }
                b.image = folder + "/" + b.image;
            }
            if (!PublishPicture(dataDir, b, error)) return false;
            banners.push_back(std::move(b));
        }
    }
    try {
        // Everything has been read and published by now, so bad input cannot interrupt the store
        // change. The callback lets Step stop the process at the points the store names.
        store->Replace(songs, banners, [](const char* step) { Step(step); });
        summary.songs = static_cast<int>(songs.size());
        summary.banners = static_cast<int>(banners.size());
        summary.revision = store->Revision();
        CollectGarbage(dataDir, *store);
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// The banner is taken by value because PublishPicture rewrites its image. Here the image path is
// used as the command line gave it, not relative to an import folder.
bool AddBanner(const std::string& dataDir, Banner banner, std::string& error) {
    if (!CheckBanner(banner, error)) return false;
    auto store = OpenStore(dataDir, error);
    if (!store) return false;
    AdminLock lock(dataDir);
    if (!PublishPicture(dataDir, banner, error)) return false;
    try {
        store->PutBanner(banner);
        // If the banner's former picture is no longer named by any row, it goes here.
        CollectGarbage(dataDir, *store);
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
    return true;
}

int RemoveBanner(const std::string& dataDir, const std::string& id, const std::string& gameId,
                 std::string& error) {
    auto store = OpenStore(dataDir, error);
    if (!store) return -1;
    AdminLock lock(dataDir);
    try {
        const int n = store->RemoveBanner(id, gameId);
        // The removed banner's picture is deleted only if no remaining row refers to it.
        CollectGarbage(dataDir, *store);
        return n;
    } catch (const StoreError& e) {
        error = e.what();
        return -1;
    }
}

// Takes no AdminLock: it only reads rows and touches no media files.
bool ListBanners(const std::string& dataDir, std::vector<Banner>& out, std::string& error) {
    auto store = OpenStore(dataDir, error);
    if (!store) return false;
    try {
        out = store->Banners();
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace backend
