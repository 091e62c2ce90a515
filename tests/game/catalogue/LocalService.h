/*
 * Serves song lists, charts and audio from memory over a loopback HTTP server. List entries carry
 * sizes and hashes computed from the same bytes the handlers send, so a client's checks pass
 * unless a test sets a Fault. Faults are keyed by song id for charts and by file name for media,
 * and handlers look them up for each request. Handlers run on server threads, so faults and
 * recorded range headers share one mutex, and changing a fault wakes the handlers that wait on it.
 */
#pragma once
// A local stand-in for the backend service, for the download and song list screen tests: the
// callback endpoint and the media folder on a LoopbackServer, answering as a test tells it.
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/io/Digest.h"
#include "tests/engine/net/LoopbackServer.h"

namespace brindle::test {

// The id is part of the text, so each chart has its own hash. It is inserted as it stands and must
// not contain characters that JSON would need escaped.
inline std::string Chart(const std::string& id) {
    return R"({"song":")" + id + R"(","bpm":120,"g1":[{"f1":true,"o1":[]}]})";
}

inline std::string Mp3(double seconds, double hz) {
    auto pcm = engine::MakeTone(seconds, 1, 22050, hz);
    auto bytes = engine::EncodeMp3(pcm, 1, 22050, 64);
    return {bytes.begin(), bytes.end()};
}

// What the local service does wrong, per file ("" : nothing).
enum class Fault { None, Status500, HtmlPage, CutShort, WrongLength, Slow, Stall };

// A small stand-in for brindle-backend: the callback endpoint and the media folder, with the
// song "onl" (a voice track) in its list, and any others named in `songs` (the same audio).
// Stall: half of a media file, then the rest once the fault is lifted.
class LocalService {
public:
    LocalService() {
        // Two pitches of equal duration give two different files, so mixing up the tracks shows in
        // the hash.
        inst = Mp3(1.5, 440);
        voices = Mp3(1.5, 660);
        // The length is measured by decoding the file, not calculated as 1.5 * 22050 = 33075,
        // because MP3 encoding can add padding samples.
        lengthSamples = engine::AudioClip::DecodeMemory(
                            {reinterpret_cast<const uint8_t*>(inst.data()), inst.size()}, "inst")
                            .clip->samples();
        AddSong("onl");
        auto& s = server.server();
        s.Post(R"(/callback/([^/]+)/([^/]+)/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   auto body = nlohmann::json::parse(req.body);
                   // The list is answered before any fault is looked up, so faults affect only
                   // charts and media.
                   if (body.contains("get_all_song_data")) {
                       res.set_content(List().dump(), "application/json");
                       return;
                   }
                   const std::string id = body.value("song_id", "");
                   switch (FaultOf(id)) {
                       case Fault::Status500:
                           res.status = 500;
                           return;
                       case Fault::HtmlPage:
                           res.set_content("<html>maintenance</html>", "text/html");
                           return;
                       case Fault::Slow: {
                           // Answers once the fault is lifted: long after the client gave up.
                           std::unique_lock lock(mutex);
                           // wait releases the mutex while it sleeps, which lets SetFault and
                           // LiftAll in. After LiftAll has emptied the map, faults[id] creates an
                           // entry with the value None, and that ends the wait.
                           lifted.wait(lock, [&] { return faults[id] != Fault::Slow; });
                           break;
                       }
                       default:
                           break;
                   }
                   res.set_content(charts.at(id), "application/json");
               });
        s.Get(R"(/media/songs/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // httplib would cut the response to the requested range by itself. Clearing its parsed
            // ranges leaves that to the code below; the Range header can still be read.
            const_cast<httplib::Request&>(req).ranges.clear();
            const std::string name = req.matches[1].str();
            {
                std::lock_guard lock(mutex);
                ranges[name] = req.get_header_value("Range");
                ifRanges[name] = req.get_header_value("If-Range");
            }
            // Only the "_Inst" part of the name selects the audio, which is how every song shares
            // the same two files.
            std::string bytes = name.find("_Inst") != std::string::npos ? inst : voices;
            res.set_header("ETag", "\"" + name + "-1\"");
            switch (FaultOf(name)) {
                case Fault::Status500:
                    res.status = 500;
                    res.set_content("oops", "text/plain");
                    return;
                case Fault::HtmlPage:
                    res.set_content("<html>not found</html>", "text/html");
                    return;
                case Fault::WrongLength:
                    // The Content-Length matches the shortened body, so the transfer itself
                    // completes normally. Only a check against the listed size or hash shows the
                    // missing 500 bytes.
                    res.set_content(bytes.substr(0, bytes.size() - 500), "audio/mpeg");
                    return;
                default:
                    break;
            }
            size_t from = 0;
            std::string range = req.get_header_value("Range");
            // A range is honoured only when If-Range repeats the ETag set above. Otherwise the
            // whole file goes out from byte 0, as when no range is asked for.
            if (!range.empty() && req.get_header_value("If-Range") == "\"" + name + "-1\"") {
                // For "bytes=1000-", substr(6) drops "bytes=" and stoul stops at the dash, giving
                // 1000. With a file of 12000 bytes the header below becomes "bytes
                // 1000-11999/12000".
                from = std::stoul(range.substr(6));
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                    std::to_string(bytes.size() - 1) + "/" +
                                                    std::to_string(bytes.size()));
            }
            // The provider gets this value as a copy, so a fault lifted during the transfer does
            // not change which branch it takes. The wait for Stall reads the map instead.
            const Fault fault = FaultOf(name);
            const std::string rest = bytes.substr(from);
            res.set_content_provider(
                rest.size(), "audio/mpeg",
                [this, rest, fault, name](size_t offset, size_t, httplib::DataSink& sink) {
                    // Cut short: half the file, then the connection goes. Stalled: half, then
                    // the rest once the fault is lifted.
                    const size_t half = rest.size() / 2;
                    // Only the first call, at offset 0, takes this path. With 10001 bytes left it
                    // sends 5000; after a stall the provider is called again at offset 5000 and
                    // sends the other 5001.
                    if (offset == 0 && (fault == Fault::CutShort || fault == Fault::Stall)) {
                        sink.write(rest.data(), half);
                        // The full length was already announced, so ending here leaves the client
                        // with fewer bytes than promised.
                        if (fault == Fault::CutShort) return false;
                        std::unique_lock lock(mutex);
                        lifted.wait(lock, [&] { return faults[name] != Fault::Stall; });
                        return true;
                    }
                    if (offset >= rest.size()) return false;
                    sink.write(rest.data() + offset, rest.size() - offset);
                    return true;
                });
        });
    }

    // The id must have gone through AddSong first, since charts.at throws for an unknown one.
    nlohmann::json Entry(const std::string& id = "onl") const {
        auto chart = [this](const char* difficulty, const std::string& id) {
            const std::string& text = charts.at(id);
            return nlohmann::json{{"difficulty", difficulty},
                                  {"song_id", id},
                                  {"file", id + ".json"},
                                  {"size", text.size()},
                                  {"sha256", engine::Sha256Hex(text)}};
        };
        auto audio = [](const char* track, const std::string& name, const std::string& bytes) {
            return nlohmann::json{{"track", track},          {"url", "/media/songs/" + name},
                                  {"path", "songs/" + name}, {"file", "MusicData/" + name},
                                  {"size", bytes.size()},    {"sha256", engine::Sha256Hex(bytes)}};
        };
        return {
            {"song_id", id},
            {"song_name", id == "onl" ? "Bài Mạng" : "Bài Mạng " + id},
            {"singer_name", "Ca Sĩ"},
            {"cost", cost},
            {"is_online_song", true},
            {"has_song_data", true},
            {"file_id", id},
            {"has_vocal", true},
            {"length_samples", lengthSamples + listedLengthOffset},
            {"sample_rate", 22050},
            {"charts",
             {chart("easy", id + "-easy"), chart("normal", id), chart("hard", id + "-hard")}},
            {"audio",
             {audio("inst", id + "_Inst.mp3", inst), audio("voices", id + "_Voices.mp3", voices)}}};
    }
    // The handlers read the members below: they finish (a slow one let go) before those go.
    ~LocalService() {
        // Must come before Stop: a handler still waiting on a fault would otherwise never finish.
        LiftAll();
        server.Stop();
    }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    void AddSong(const std::string& id) {
        // One song has three charts: for "onl" they are "onl", "onl-easy" and "onl-hard". Adding
        // an id again rewrites the same texts and does not list the song twice.
        for (const char* suffix : {"", "-easy", "-hard"}) charts[id + suffix] = Chart(id + suffix);
        if (std::find(songs.begin(), songs.end(), id) == songs.end()) songs.push_back(id);
    }
    nlohmann::json List() const {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& id : songs) entries.push_back(Entry(id));
        return {{"new_version", 1}, {"list_songs", entries}, {"list_ids", nlohmann::json::array()}};
    }
    Fault FaultOf(const std::string& name) {
        // Takes the mutex itself, so it must not be called with the mutex already held.
        std::lock_guard lock(mutex);
        auto it = faults.find(name);
        return it == faults.end() ? Fault::None : it->second;
    }
    void SetFault(const std::string& name, Fault f) {
        {
            std::lock_guard lock(mutex);
            faults[name] = f;
        }
        lifted.notify_all();
    }
    void LiftAll() {
        {
            std::lock_guard lock(mutex);
            faults.clear();
        }
        lifted.notify_all();
    }
    // Gives the headers of the latest request for this file as "Range|If-Range", or just "|" when
    // the file was not asked for or neither header was sent.
    std::string RangeAsked(const std::string& name) {
        std::lock_guard lock(mutex);
        return ranges[name] + "|" + ifRanges[name];
    }

    brindle_test::LoopbackServer server;
    std::string inst, voices;
    int64_t lengthSamples = 0;
    // Shifts only the length stated in the list, so a test can make it disagree with the audio
    // actually served.
    int64_t listedLengthOffset = 0;
    int cost = 0;  // rewarded ads each song costs
    std::vector<std::string> songs;
    std::map<std::string, std::string> charts;
    std::mutex mutex;
    std::condition_variable lifted;
    std::map<std::string, Fault> faults;
    std::map<std::string, std::string> ranges, ifRanges;
};

}  // namespace brindle::test
