/*
 * Fetches a song's charts and audio tracks one after another, checks them, and puts them into the
 * persistent folder as the last step. Start registers a Job in the Jobs() map and runs it;
 * NextChart works through the charts and NextTrack through the audio, a fetched track going
 * through Arrived, Check and Decoded before the next begins, and Commit writes the results out.
 * Failure, cancel and success alike end in Finish, which takes the job off the map and calls its
 * callback. That map is the record of what is running, and the running and progress queries read
 * it.
 */
#include "game/catalogue/SongDownload.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/Digest.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/net/HttpClient.h"
#include "game/catalogue/GSHelper.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/SongData.h"
#include "game/util/DelayedCall.h"

namespace brindle {
namespace {

using engine::Files;
using engine::Log;

std::string Persistent(const std::string& rel) {
    return engine::Paths::Join(engine::Paths::PersistentDataPath(), rel);
}

std::string PartPath(const OnlineAudioFile& a) {
    return Persistent(std::string(SongDownloads::CACHE_DIR) + "/" + a.fileId + ".mp3.part");
}

// What a part file was downloaded from, so a resume asks for the same content.
struct PartInfo {
    std::string sha256, etag;
};

// Nullopt when the note is missing, does not parse or is not an object; a missing key reads as "".
// NextTrack then treats the part as unusable, or, with an empty etag, as one that cannot be
// resumed.
std::optional<PartInfo> ReadPartInfo(const std::string& part) {
    auto text = Files::IsFile(part + ".json") ? Files::ReadText(part + ".json") : std::nullopt;
    auto j = text ? engine::Json::Parse(*text) : std::nullopt;
    if (!j || !j->is_object()) return std::nullopt;
    return PartInfo{engine::Json::Get(*j, "sha256", ""), engine::Json::Get(*j, "etag", "")};
}

void WritePartInfo(const std::string& part, const PartInfo& info) {
    Files::WriteText(part + ".json", engine::Json::Dump(nlohmann::json{{"sha256", info.sha256},
                                                                       {"etag", info.etag}}));
}

void DeletePart(const std::string& part) {
    Files::Delete(part);
    Files::Delete(part + ".json");
}

// Expects a '/' in `to`, since the text before the last one is the folder to make. Both paths lie
// under the persistent folder, so the rename moves a name and copies no bytes.
bool MoveIntoPlace(const std::string& from, const std::string& to) {
    const std::string dir = to.substr(0, to.rfind('/'));
    if (!Files::MakeDirs(dir)) return false;
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error("Cannot move " + from + " to " + to + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// Pending callbacks hold the job through shared_from_this, so it must be owned by a shared_ptr
// before Run. It can outlive its map entry while a request or a decode is still out; finished_
// tells those late callbacks to stop.
class Job : public std::enable_shared_from_this<Job> {
public:
    Job(OnlineSongInfo i, SongDownloads::Done d) : info(std::move(i)), done(std::move(d)) {
        for (const auto& c : info.charts) progress.total += c.size;
        for (const auto& a : info.audio) progress.total += a.size;
    }

    void Run() { NextChart(); }

    // progress.done holds only finished files, so the running transfer is added here: the bytes a
    // resume started from plus those received since. The clamp is needed because a chart listed
    // with size 0 adds nothing to the total but its real length to done.
    SongDownloadProgress Progress() const {
        SongDownloadProgress p = progress;
        if (request.Valid() && !request.Done())
            p.done += request.savedFrom() + request.bytesReceived();
        if (p.done > p.total) p.done = p.total;
        return p;
    }

    void Cancel() {
        request.Abort();
        Finish(OnlineFailure::Cancelled, "stopped by the player");
    }

    OnlineSongInfo info;

private:
    // charts_.size() doubles as the index of the next chart to ask for. Asking for one at a time
    // keeps charts_ in info.charts order, which Commit relies on.
    void NextChart() {
        if (finished_) return;
        if (charts_.size() == info.charts.size()) return NextTrack();
        const OnlineChartFile& chart = info.charts[charts_.size()];
        auto self = shared_from_this();
        GSHelper* helper = GSHelper::Instance();
        if (!helper) return Finish(OnlineFailure::ServerDown, "the backend helper is gone");
        helper->RQGetSongChart(
            chart.songId, [self, chart](OnlineFailure f, const std::string& text) {
                if (self->finished_) return;
                if (f != OnlineFailure::None)
                    return self->Finish(f, "chart " + chart.songId + ": " + OnlineFailureName(f));
                // A listed size of 0 or an empty sha256 means the list gave none, and that half of
                // the check is skipped.
                if ((chart.size && text.size() != chart.size) ||
                    (!chart.sha256.empty() && engine::Sha256Hex(text) != chart.sha256))
                    return self->Finish(OnlineFailure::BadReply,
                                        "chart " + chart.songId + " is not the one the list names");
                self->progress.done += text.size();
                // Must come before NextChart, which would otherwise ask for the same chart again.
                self->charts_.push_back(text);
                self->NextChart();
            });
    }

    void NextTrack() {
        if (finished_) return;
        if (track_ == info.audio.size()) return Commit();
        const OnlineAudioFile& a = info.audio[track_];
        const std::string part = PartPath(a);
        const std::string url = AudioAddress(a, SongDownloads::mediaBase, ServiceBase());
        if (url.empty()) return Finish(OnlineFailure::NotConfigured, "no address for " + a.fileId);

        uint64_t from = 0;
        std::string tag;
        auto partInfo = ReadPartInfo(part);
        auto have = Files::IsFile(part) ? Files::Size(part) : std::nullopt;
        // The part is of use only when its note names the checksum the list gives now. With a
        // listed size of 5000 bytes, a part of 5000 goes straight to Check, one of 2000 with an
        // etag resumes at byte 2000, and one of 6000, or of 2000 without an etag, is dropped and
        // fetched from byte 0.
        if (have && partInfo && partInfo->sha256 == a.sha256) {
            if (*have == a.size) return Check(part);  // arrived whole last time
            if (*have < a.size && !partInfo->etag.empty()) {
                from = *have;
                tag = partInfo->etag;
            }
        }
        if (from == 0) DeletePart(part);
        if (!Files::MakeDirs(part.substr(0, part.rfind('/'))))
            return Finish(OnlineFailure::WriteFailed, "cannot make " + part);
        // Written before the transfer, so that a part left by an interrupted run can be matched to
        // its content. A fresh download has no etag yet; Arrived adds it from the reply.
        WritePartInfo(part, {a.sha256, tag});
        if (from > 0)
            Log::Infof("Song download {}: resuming {} at byte {}", info.songId, a.fileId, from);

        engine::HttpRequestSpec ask;
        ask.url = url;
        ask.saveTo = part;
        ask.resumeFrom = from;
        ask.ifRange = tag;
        ask.totalTimeout = 0;  // a long song on a slow line; a stalled one is given up
        // One byte more than listed leaves room for an overlong file to show itself in the size
        // check.
        ask.maxBodyBytes = a.size + 1;
        auto self = shared_from_this();
        request = engine::HttpClient::Get().Send(
            std::move(ask),
            [self, part, a](const engine::HttpRequest& r) { self->Arrived(r, part, a); });
    }

    void Arrived(const engine::HttpRequest& r, const std::string& part, const OnlineAudioFile& a) {
        if (finished_) return;
        // Stored even when the connection broke, because a part without an etag cannot be resumed.
        // After an HTTP error the note is deleted again below.
        if (std::string etag = r.header("etag"); !etag.empty())
            WritePartInfo(part, {a.sha256, etag});
        if (r.outcome() == engine::HttpOutcome::ConnectionError) {
            // What arrived stays in the part for the next attempt.
            return Finish(r.failure() == engine::HttpFailure::Broken
                              ? OnlineFailure::Truncated
                              : FailureOfNoAnswer(r.failure()),
                          a.fileId + ": " + r.error());
        }
        if (r.outcome() == engine::HttpOutcome::HttpStatusError) {
            DeletePart(part);
            // 416 answers a range the server cannot satisfy. With the part deleted, NextTrack asks
            // from byte 0. retried_ belongs to the whole job, so a second 416, on this track or a
            // later one, ends the download.
            if (r.status() == 416 && !retried_) {  // the part no longer fits: once from the top
                retried_ = true;
                return NextTrack();
            }
            return Finish(r.status() >= 500 ? OnlineFailure::ServerError : OnlineFailure::Refused,
                          a.fileId + ": HTTP " + std::to_string(r.status()));
        }
        Check(part);
    }

    // Size, checksum, then the decoded length.
    void Check(const std::string& part) {
        // Reached after a transfer, or directly from NextTrack when an earlier run left the whole
        // file. The cheap size test goes first, so a file of the wrong length is not hashed.
        const OnlineAudioFile& a = info.audio[track_];
        auto size = Files::Size(part);
        if (!size || *size != a.size) {
            DeletePart(part);
            return Finish(OnlineFailure::Truncated,
                          fmt::format("{}: {} bytes arrived, the list says {}", a.fileId,
                                      size.value_or(0), a.size));
        }
        auto sha = engine::Sha256FileHex(part);
        if (!sha || *sha != a.sha256) {
            DeletePart(part);
            return Finish(OnlineFailure::BadReply, a.fileId + ": not the file the list names");
        }
        progress.checking = true;
        auto self = shared_from_this();
        engine::AudioClip::LoadAsync(
            part, [self, part](std::shared_ptr<engine::AudioClip> clip, std::string error) {
                self->Decoded(part, std::move(clip), error);
            });
    }

    void Decoded(const std::string& part, std::shared_ptr<engine::AudioClip> clip,
                 const std::string& error) {
        // The job can end while the clip is still decoding. The clip is released here, and the
        // part stays on disk, where the next attempt finds it whole and goes straight to Check.
        if (finished_) {
            if (clip) clip->Unload();
            return;
        }
        const OnlineAudioFile& a = info.audio[track_];
        if (!clip) {
            DeletePart(part);
            return Finish(OnlineFailure::Truncated, a.fileId + " does not decode: " + error);
        }
        // The listed length is in samples at the listed rate, the clip's in samples at its own, so
        // the first is converted. 441000 samples at 44100 Hz are expected as 480000 in a 48000 Hz
        // clip, and 478848 to 481152 pass. The max keeps a rate of 0 from dividing by zero.
        const double expected = static_cast<double>(info.lengthSamples) * clip->frequency() /
                                std::max(1, info.sampleRate);
        const double diff = static_cast<double>(clip->samples()) - expected;
        const int64_t got = clip->samples();
        clip->Unload();
        if (diff > SongDownloads::MP3_FRAME_SAMPLES || diff < -SongDownloads::MP3_FRAME_SAMPLES) {
            DeletePart(part);
            return Finish(OnlineFailure::Truncated,
                          fmt::format("{} decodes to {} samples, the list says {}", a.fileId, got,
                                      info.lengthSamples));
        }
        progress.checking = false;
        doneTracks_ += a.size;
        ++track_;
        progress.done = ChartBytes() + doneTracks_;
        NextTrack();
    }

    // Everything arrived and passed: the charts, then the audio, into the places the game reads.
    void Commit() {
        // Reached only after every chart and track has passed, so a failed check leaves the files
        // the game reads untouched. charts_[i] is the text of info.charts[i].
        for (size_t i = 0; i < info.charts.size(); ++i) {
            const std::string file = Persistent(SongDownloads::ChartFile(info.charts[i]));
            if (!Files::WriteText(file, charts_[i]))
                return Finish(OnlineFailure::WriteFailed, "cannot write " + file);
        }
        for (const auto& a : info.audio) {
            const std::string part = PartPath(a);
            if (!MoveIntoPlace(part, Persistent(SongDownloads::AudioFile(a))))
                return Finish(OnlineFailure::WriteFailed, "cannot store " + a.fileId);
            Files::Delete(part + ".json");
        }
        progress.done = progress.total;
        Finish(OnlineFailure::None, "");
    }

    void Finish(OnlineFailure f, const std::string& why);

    uint64_t ChartBytes() const {
        uint64_t n = 0;
        for (const auto& c : charts_) n += c.size();
        return n;
    }

    static std::string ServiceBase() {
        GSRestAPI* api = GSRestAPI::Ensure();
        api->LoadSettings();
        return api->ServiceAddress();
    }

    SongDownloads::Done done;
    SongDownloadProgress progress;
    engine::HttpRequest request;
    std::vector<std::string> charts_;  // the texts, in info.charts order
    size_t track_ = 0;
    uint64_t doneTracks_ = 0;
    bool retried_ = false;
    bool finished_ = false;
};

// An entry here is what "downloading" means: Start adds it and Finish removes it. The map has no
// lock, so it must be used from one thread.
std::map<std::string, std::shared_ptr<Job>>& Jobs() {
    static std::map<std::string, std::shared_ptr<Job>> jobs;
    return jobs;
}

// Defined below Jobs() because it needs the map. finished_ is set first, so a second call does
// nothing and `done` cannot run twice. The entry is erased before `done` runs, so the callback may
// start the same song again.
void Job::Finish(OnlineFailure f, const std::string& why) {
    if (finished_) return;
    finished_ = true;
    auto self = shared_from_this();  // alive until the callback has run
    Jobs().erase(info.songId);
    if (f == OnlineFailure::None)
        Log::Info("Song download " + info.songId + ": done");
    else
        Log::Warning("Song download " + info.songId + " failed (" + OnlineFailureName(f) +
                     "): " + why);
    if (done) done(f, why);
}

bool IsBuiltInName(const std::string& name) {
    for (const SongRef& s : SongData::BuiltIn().listSong)
        if (s && (s->id == name || s->GetFileID() == name)) return true;
    return false;
}

}  // namespace

// The division is done in double, as a float cannot hold large byte counts exactly; a total of 0
// gives 0.
float SongDownloadProgress::Fraction() const {
    if (total == 0) return 0;
    return static_cast<float>(static_cast<double>(done) / static_cast<double>(total));
}

// Held at 99 until the bytes are complete and no check is running: 999 of 1000 gives 99, and so
// does 1000 of 1000 while a track is being checked.
int SongDownloadProgress::Percent() const {
    const int p = static_cast<int>(Fraction() * 100);
    return done >= total && !checking ? 100 : std::min(p, 99);
}

std::string SongDownloads::ChartFile(const OnlineChartFile& chart) {
    return chart.songId + ".json";
}

std::string SongDownloads::AudioFile(const OnlineAudioFile& audio) {
    return "MusicData/" + audio.fileId + ".mp3";
}

// Compares sizes only and reads no content, so it is cheap enough for cells; a listed size of 0
// accepts a file of whatever length.
bool SongDownloads::IsDownloaded(const OnlineSongInfo& info) {
    if (!info.downloadable) return false;
    auto sized = [](const std::string& rel, uint64_t want) {
        auto size = Files::Size(Persistent(rel));
        return size && (want == 0 || *size == want);
    };
    for (const auto& c : info.charts)
        if (!sized(ChartFile(c), c.size)) return false;
    for (const auto& a : info.audio)
        if (!sized(AudioFile(a), a.size)) return false;
    return true;
}

// A running job wins over files already in place.
SongDownloadState SongDownloads::StateOf(const OnlineSongInfo& info) {
    if (IsDownloading(info.songId)) return SongDownloadState::Downloading;
    return IsDownloaded(info) ? SongDownloadState::Downloaded : SongDownloadState::NotDownloaded;
}

bool SongDownloads::IsDownloading(const std::string& songId) {
    return Jobs().count(songId) > 0;
}

bool SongDownloads::AnyRunning() {
    return !Jobs().empty();
}

std::optional<SongDownloadProgress> SongDownloads::ProgressOf(const std::string& songId) {
    auto it = Jobs().find(songId);
    if (it == Jobs().end()) return std::nullopt;
    return it->second->Progress();
}

std::string SongDownloads::Refusal(const OnlineSongInfo& info) {
    if (!info.downloadable)
        return info.notDownloadableWhy.empty() ? "nothing to download" : info.notDownloadableWhy;
    if (IsBuiltInName(info.songId) || IsBuiltInName(info.fileId))
        return "it has the name of a built-in song";
    return {};
}

bool SongDownloads::Start(const OnlineSongInfo& info, Done done) {
    if (IsDownloading(info.songId)) return false;
    if (std::string why = Refusal(info); !why.empty()) {
        Log::Error("Song download " + info.songId + " refused: " + why);
        if (auto* runner = DelayedCallRunner::Instance())
            runner->PlayAfterTime(0, [done = std::move(done), why] {
                if (done) done(OnlineFailure::BadReply, why);
            });
        return true;
    }
    auto job = std::make_shared<Job>(info, std::move(done));
    // Registered before Run, which can finish at once, for example without a backend helper.
    // Finish would then find no entry to erase, and adding it afterwards would show the song as
    // downloading for good.
    Jobs()[info.songId] = job;
    Log::Info("Song download " + info.songId + ": started");
    job->Run();
    return true;
}

void SongDownloads::Cancel(const std::string& songId) {
    auto it = Jobs().find(songId);
    if (it != Jobs().end()) it->second->Cancel();
}

// Each Cancel erases its own entry through Finish, so the loop takes the first one again instead
// of walking an iterator that would become invalid. A download started by a `done` callback
// meanwhile is cancelled too.
void SongDownloads::CancelAll() {
    while (!Jobs().empty()) Jobs().begin()->second->Cancel();
}

}  // namespace brindle
