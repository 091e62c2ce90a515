// Online song downloads against a local service that answers as told: right, slowly, with a
// 500, an HTML page, a body cut short or a file of the wrong length. Whatever it does, the
// game's folders hold either the whole checked song or none of it, and a good chart stays.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEncode.h"
#include "engine/io/Digest.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/catalogue/SongDownload.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/game/catalogue/BackendFixture.h"

namespace brindle::test {
namespace {

constexpr int kMaxFrames = 3'000'000;

std::string Chart(const std::string& id) {
    return R"({"song":")" + id + R"(","bpm":120,"g1":[{"f1":true,"o1":[]}]})";
}

std::string Mp3(double seconds, double hz) {
    auto pcm = engine::MakeTone(seconds, 1, 22050, hz);
    auto bytes = engine::EncodeMp3(pcm, 1, 22050, 64);
    return {bytes.begin(), bytes.end()};
}

// What the local service does wrong, per file ("" : nothing).
enum class Fault { None, Status500, HtmlPage, CutShort, WrongLength, Slow };

// A small stand-in for brindle-backend: the callback endpoint and the media folder, with the
// song "onl" (a voice track) in its list.
class LocalService {
public:
    LocalService() {
        inst = Mp3(1.5, 440);
        voices = Mp3(1.5, 660);
        lengthSamples = engine::AudioClip::DecodeMemory(
                            {reinterpret_cast<const uint8_t*>(inst.data()), inst.size()}, "inst")
                            .clip->samples();
        for (const char* suffix : {"", "-easy", "-hard"})
            charts[std::string("onl") + suffix] = Chart(std::string("onl") + suffix);
        auto& s = server.server();
        s.Post(R"(/callback/([^/]+)/([^/]+)/([^/]+))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   auto body = nlohmann::json::parse(req.body);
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
                           lifted.wait(lock, [&] { return faults[id] != Fault::Slow; });
                           break;
                       }
                       default:
                           break;
                   }
                   res.set_content(charts.at(id), "application/json");
               });
        s.Get(R"(/media/songs/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const_cast<httplib::Request&>(req).ranges.clear();
            const std::string name = req.matches[1].str();
            {
                std::lock_guard lock(mutex);
                ranges[name] = req.get_header_value("Range");
                ifRanges[name] = req.get_header_value("If-Range");
            }
            std::string bytes = name == "onl_Inst.mp3" ? inst : voices;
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
                    res.set_content(bytes.substr(0, bytes.size() - 500), "audio/mpeg");
                    return;
                default:
                    break;
            }
            size_t from = 0;
            std::string range = req.get_header_value("Range");
            if (!range.empty() && req.get_header_value("If-Range") == "\"" + name + "-1\"") {
                from = std::stoul(range.substr(6));
                res.status = 206;
                res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                    std::to_string(bytes.size() - 1) + "/" +
                                                    std::to_string(bytes.size()));
            }
            const bool cut = FaultOf(name) == Fault::CutShort;
            const std::string rest = bytes.substr(from);
            res.set_content_provider(rest.size(), "audio/mpeg",
                                     [rest, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Cut short: half the file, then the connection goes.
                                         const size_t end = cut ? rest.size() / 2 : rest.size();
                                         if (offset >= end) return false;
                                         sink.write(rest.data() + offset, end - offset);
                                         return !cut;
                                     });
        });
    }

    nlohmann::json Entry() const {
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
        return {{"song_id", "onl"},
                {"song_name", "Bài Mạng"},
                {"singer_name", "Ca Sĩ"},
                {"is_online_song", true},
                {"has_song_data", true},
                {"file_id", "onl"},
                {"has_vocal", true},
                {"length_samples", lengthSamples + listedLengthOffset},
                {"sample_rate", 22050},
                {"charts",
                 {chart("easy", "onl-easy"), chart("normal", "onl"), chart("hard", "onl-hard")}},
                {"audio",
                 {audio("inst", "onl_Inst.mp3", inst), audio("voices", "onl_Voices.mp3", voices)}}};
    }
    nlohmann::json List() const {
        return {
            {"new_version", 1}, {"list_songs", {Entry()}}, {"list_ids", nlohmann::json::array()}};
    }
    Fault FaultOf(const std::string& name) {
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
    std::string RangeAsked(const std::string& name) {
        std::lock_guard lock(mutex);
        return ranges[name] + "|" + ifRanges[name];
    }

    brindle_test::LoopbackServer server;
    std::string inst, voices;
    int64_t lengthSamples = 0;
    int64_t listedLengthOffset = 0;
    std::map<std::string, std::string> charts;
    std::mutex mutex;
    std::condition_variable lifted;
    std::map<std::string, Fault> faults;
    std::map<std::string, std::string> ranges, ifRanges;
};

class SongDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Settings::Reset();
        GSRestAPI::DeclareSettings();
        engine::Settings::Override(GSRestAPI::SETTING_BASE_URL, service.server.Url(""));
        engine::Settings::Override(GSRestAPI::SETTING_API_KEY, kKey);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL, kCredential);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL_SECRET, kSecret);
        engine::Settings::Override(GSRestAPI::SETTING_TIMEOUT, "0.3");
        GSRestAPI::Ensure();
        SongDownloads::mediaBase.clear();
        h.Step();
    }
    void TearDown() override {
        SongDownloads::CancelAll();
        service.LiftAll();
        h.engine().Shutdown();
        engine::Settings::Reset();
    }
    std::string Data(const std::string& rel) const { return engine::Paths::Join(h.dataDir(), rel); }
    OnlineSongInfo Info() {
        auto info = ParseSongEntry(service.Entry(), nullptr);
        EXPECT_TRUE(info && info->downloadable) << (info ? info->notDownloadableWhy : "");
        return *info;
    }
    // Runs a download to its end; the percentages seen on the way.
    OnlineFailure Run(std::vector<int>* percents = nullptr) {
        std::optional<OnlineFailure> result;
        OnlineSongInfo info = Info();
        EXPECT_TRUE(
            SongDownloads::Start(info, [&](OnlineFailure f, const std::string&) { result = f; }));
        EXPECT_EQ(SongDownloads::StateOf(info), SongDownloadState::Downloading);
        EXPECT_TRUE(h.StepUntil(
            [&] {
                if (auto p = SongDownloads::ProgressOf("onl");
                    p && percents && (percents->empty() || percents->back() != p->Percent()))
                    percents->push_back(p->Percent());
                return result.has_value();
            },
            kMaxFrames));
        return result.value_or(OnlineFailure::None);
    }
    // Nothing of the song where the game reads: no chart, no track.
    void ExpectNothingPlaced() {
        for (const char* f : {"onl-easy.json", "onl-hard.json", "MusicData/onl_Inst.mp3",
                              "MusicData/onl_Voices.mp3"})
            EXPECT_FALSE(engine::Files::Exists(Data(f))) << f;
        EXPECT_EQ(SongDownloads::StateOf(Info()), SongDownloadState::NotDownloaded);
    }

    engine::Harness h;
    LocalService service;
};

TEST_F(SongDownloadTest, WholeSongArrivesCheckedWithProgressAndLandsWhereTheGameReads) {
    std::vector<int> percents;
    ASSERT_EQ(Run(&percents), OnlineFailure::None);
    EXPECT_EQ(ReadFile(Data("onl.json")), service.charts["onl"]);
    EXPECT_EQ(ReadFile(Data("onl-easy.json")), service.charts["onl-easy"]);
    EXPECT_EQ(ReadFile(Data("onl-hard.json")), service.charts["onl-hard"]);
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Inst.mp3")) == service.inst);
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Voices.mp3")) == service.voices);
    EXPECT_TRUE(engine::Files::List(Data(SongDownloads::CACHE_DIR)).empty());
    EXPECT_EQ(SongDownloads::StateOf(Info()), SongDownloadState::Downloaded);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.front(), 100);
}

TEST_F(SongDownloadTest, FaultyAnswersLeaveNoFileAndKeepTheGoodChart) {
    struct Case {
        const char* name;
        const char* file;
        Fault fault;
        OnlineFailure want;
    } cases[] = {
        {"chart 500", "onl-hard", Fault::Status500, OnlineFailure::ServerError},
        {"chart HTML page", "onl-easy", Fault::HtmlPage, OnlineFailure::BadReply},
        {"chart too slow", "onl-hard", Fault::Slow, OnlineFailure::ServerDown},
        {"audio 500", "onl_Voices.mp3", Fault::Status500, OnlineFailure::ServerError},
        {"audio HTML page", "onl_Inst.mp3", Fault::HtmlPage, OnlineFailure::Truncated},
        {"audio of the wrong length", "onl_Voices.mp3", Fault::WrongLength,
         OnlineFailure::Truncated},
        {"audio cut short", "onl_Inst.mp3", Fault::CutShort, OnlineFailure::Truncated},
    };
    const std::string good = Chart("onl") + " ";  // an earlier download of the normal chart
    WriteFile(Data("onl.json"), good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.SetFault(c.file, c.fault);
        EXPECT_EQ(Run(), c.want);
        service.SetFault(c.file, Fault::None);
        ExpectNothingPlaced();
        EXPECT_EQ(ReadFile(Data("onl.json")), good);
        engine::Files::Delete(Data(std::string(SongDownloads::CACHE_DIR) + "/onl_Inst.mp3.part"));
    }
}

TEST_F(SongDownloadTest, ACutOffDownloadResumesWhereItStopped) {
    service.SetFault("onl_Inst.mp3", Fault::CutShort);
    EXPECT_EQ(Run(), OnlineFailure::Truncated);
    const std::string part = Data(std::string(SongDownloads::CACHE_DIR) + "/onl_Inst.mp3.part");
    auto kept = engine::Files::Size(part);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, service.inst.size() / 2);
    ExpectNothingPlaced();

    service.SetFault("onl_Inst.mp3", Fault::None);
    ASSERT_EQ(Run(), OnlineFailure::None);
    EXPECT_EQ(service.RangeAsked("onl_Inst.mp3"),
              "bytes=" + std::to_string(*kept) + "-|\"onl_Inst.mp3-1\"");
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Inst.mp3")) == service.inst);
    EXPECT_FALSE(engine::Files::Exists(part));
}

TEST_F(SongDownloadTest, AudioThatDecodesShortOfTheListedLengthIsRefused) {
    service.listedLengthOffset = 3 * SongDownloads::MP3_FRAME_SAMPLES;
    EXPECT_EQ(Run(), OnlineFailure::Truncated);
    ExpectNothingPlaced();
    EXPECT_TRUE(h.log().Contains("decodes to"));
    // Within one frame of the listed length is the same song.
    service.listedLengthOffset = SongDownloads::MP3_FRAME_SAMPLES - 1;
    EXPECT_EQ(Run(), OnlineFailure::None);
}

TEST_F(SongDownloadTest, CancelStopsWithoutPlacingAnything) {
    std::optional<OnlineFailure> result;
    service.SetFault("onl-hard", Fault::Slow);
    ASSERT_TRUE(
        SongDownloads::Start(Info(), [&](OnlineFailure f, const std::string&) { result = f; }));
    EXPECT_FALSE(SongDownloads::Start(Info(), nullptr));  // one at a time per song
    h.Step(5);
    SongDownloads::Cancel("onl");
    EXPECT_EQ(result, OnlineFailure::Cancelled);
    EXPECT_FALSE(SongDownloads::IsDownloading("onl"));
    service.LiftAll();
    h.Step(30);
    ExpectNothingPlaced();
    EXPECT_FALSE(engine::Files::Exists(Data("onl.json")));
}

TEST(SongEntryTest, FilesMustBeTheNamesTheReadersLookFor) {
    LocalService service;
    auto ok = ParseSongEntry(service.Entry(), nullptr);
    ASSERT_TRUE(ok && ok->downloadable);
    EXPECT_EQ(ok->ToSong()->GetAudioFileIDInst(), "onl_Inst");
    struct Case {
        const char* name;
        void (*edit)(nlohmann::json&);
    } cases[] = {
        {"a chart under another name", [](nlohmann::json& e) { e["charts"][0]["song_id"] = "x"; }},
        {"audio stored elsewhere",
         [](nlohmann::json& e) { e["audio"][0]["file"] = "MusicData/../prefs.db"; }},
        {"an unsafe file id", [](nlohmann::json& e) { e["file_id"] = "../x"; }},
        {"no checksum", [](nlohmann::json& e) { e["audio"][1].erase("sha256"); }},
        {"no address",
         [](nlohmann::json& e) {
             e["audio"][1]["url"] = "http://evil.example/x";
             e["audio"][1]["path"] = "";
         }},
        {"no length", [](nlohmann::json& e) { e["length_samples"] = 0; }},
        {"a missing difficulty", [](nlohmann::json& e) { e["charts"].erase(2); }},
    };
    for (const auto& c : cases) {
        nlohmann::json e = service.Entry();
        c.edit(e);
        auto info = ParseSongEntry(e, nullptr);
        ASSERT_TRUE(info) << c.name;
        EXPECT_FALSE(info->downloadable) << c.name;
        EXPECT_FALSE(info->notDownloadableWhy.empty()) << c.name;
    }
}

}  // namespace
}  // namespace brindle::test
