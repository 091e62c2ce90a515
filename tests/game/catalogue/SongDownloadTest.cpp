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
#include "tests/game/catalogue/BackendFixture.h"
#include "tests/game/catalogue/LocalService.h"

namespace brindle::test {
namespace {

// Upper limit on the frames a test waits, so a download that never reports ends as a failed check
// and not as a hang.
constexpr int kMaxFrames = 3'000'000;

// Each test gets its own engine harness and local service. The settings point the client at that
// service, Info parses the service's current entry, and Run steps frames until the callback
// reports. Settings and SongDownloads are class-wide, so they are reset around each test.
class SongDownloadTest : public ::testing::Test {
protected:
    // Settings are declared before they are overridden, and the overrides are in place before
    // Ensure and the first frame.
    void SetUp() override {
        engine::Settings::Reset();
        GSRestAPI::DeclareSettings();
        engine::Settings::Override(GSRestAPI::SETTING_BASE_URL, service.server.Url(""));
        engine::Settings::Override(GSRestAPI::SETTING_API_KEY, kKey);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL, kCredential);
        engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL_SECRET, kSecret);
        // Kept short so that an answer held back by Fault::Slow soon counts as a timeout; the
        // "chart too slow" case depends on it.
        engine::Settings::Override(GSRestAPI::SETTING_TIMEOUT, "0.3");
        GSRestAPI::Ensure();
        SongDownloads::mediaBase.clear();
        h.Step();
    }
    // Downloads are cancelled first, then answers still held back are let go, and only then does
    // the engine shut down. Both members still exist at this point.
    void TearDown() override {
        SongDownloads::CancelAll();
        service.LiftAll();
        h.engine().Shutdown();
        engine::Settings::Reset();
    }
    std::string Data(const std::string& rel) const { return engine::Paths::Join(h.dataDir(), rel); }
    // Parses the entry anew on each call, so a change to the service, such as listedLengthOffset,
    // takes effect in the next download.
    OnlineSongInfo Info() {
        auto info = ParseSongEntry(service.Entry(), nullptr);
        EXPECT_TRUE(info && info->downloadable) << (info ? info->notDownloadableWhy : "");
        return *info;
    }
    // Runs a download to its end; the percentages seen on the way.
    OnlineFailure Run(std::vector<int>* percents = nullptr) {
        // Empty until the callback runs. That keeps "not finished yet" apart from
        // OnlineFailure::None, which means success.
        std::optional<OnlineFailure> result;
        OnlineSongInfo info = Info();
        EXPECT_TRUE(
            SongDownloads::Start(info, [&](OnlineFailure f, const std::string&) { result = f; }));
        // Asked before any frame is stepped: Start itself has to switch the state.
        EXPECT_EQ(SongDownloads::StateOf(info), SongDownloadState::Downloading);
        EXPECT_TRUE(h.StepUntil(
            [&] {
                // Notes a percentage only when it differs from the last one noted: frames showing
                // 0, 0, 12, 12 give {0, 12}.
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
        // The normal chart "onl.json" is left out on purpose, because one caller has put an
        // earlier good copy there. Callers that expect it gone check it themselves.
        for (const char* f : {"onl-easy.json", "onl-hard.json", "MusicData/onl_Inst.mp3",
                              "MusicData/onl_Voices.mp3"})
            EXPECT_FALSE(engine::Files::Exists(Data(f))) << f;
        // Holds even when "onl.json" is present: one chart alone doesn't make the song downloaded.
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
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the audio bytes on a mismatch.
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Inst.mp3")) == service.inst);
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Voices.mp3")) == service.voices);
    EXPECT_TRUE(engine::Files::List(Data(SongDownloads::CACHE_DIR)).empty());
    EXPECT_EQ(SongDownloads::StateOf(Info()), SongDownloadState::Downloaded);
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    // The first value seen lies below 100, so progress was visible while the download ran and not
    // just at its end.
    EXPECT_LT(percents.front(), 100);
}

TEST_F(SongDownloadTest, FaultyAnswersLeaveNoFileAndKeepTheGoodChart) {
    // The file is the service's key for the fault: charts go by song id, audio by file name with
    // extension. The same fault can give different results: an HTML page is BadReply for a chart
    // but Truncated for audio.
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
    // The extra space is harmless in JSON but makes this copy differ from the plain chart text, so
    // an overwrite would show.
    const std::string good = Chart("onl") + " ";  // an earlier download of the normal chart
    WriteFile(Data("onl.json"), good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.SetFault(c.file, c.fault);
        EXPECT_EQ(Run(), c.want);
        // Lifted again so that the next case meets only its own fault.
        service.SetFault(c.file, Fault::None);
        ExpectNothingPlaced();
        EXPECT_EQ(ReadFile(Data("onl.json")), good);
        // A cut-off track is kept for resuming, so it is deleted here; otherwise a later case
        // could continue from it instead of starting at zero.
        engine::Files::Delete(Data(std::string(SongDownloads::CACHE_DIR) + "/onl_Inst.mp3.part"));
    }
}

TEST_F(SongDownloadTest, ACutOffDownloadResumesWhereItStopped) {
    service.SetFault("onl_Inst.mp3", Fault::CutShort);
    EXPECT_EQ(Run(), OnlineFailure::Truncated);
    const std::string part = Data(std::string(SongDownloads::CACHE_DIR) + "/onl_Inst.mp3.part");
    auto kept = engine::Files::Size(part);
    ASSERT_TRUE(kept);
    // The service sends half of the track before it breaks off, and all that arrived is kept.
    EXPECT_EQ(*kept, service.inst.size() / 2);
    ExpectNothingPlaced();

    service.SetFault("onl_Inst.mp3", Fault::None);
    ASSERT_EQ(Run(), OnlineFailure::None);
    // Byte ranges count from zero, so with 1000 bytes kept the next one needed is number 1000 and
    // the request says "bytes=1000-".
    EXPECT_EQ(service.RangeAsked("onl_Inst.mp3"),
              "bytes=" + std::to_string(*kept) + "-|\"onl_Inst.mp3-1\"");
    EXPECT_TRUE(ReadFile(Data("MusicData/onl_Inst.mp3")) == service.inst);
    EXPECT_FALSE(engine::Files::Exists(part));
}

TEST_F(SongDownloadTest, AudioThatDecodesShortOfTheListedLengthIsRefused) {
    // The entry now lists three MP3 frames more than the track holds, which is beyond the
    // tolerance of less than one frame tested below.
    service.listedLengthOffset = 3 * SongDownloads::MP3_FRAME_SAMPLES;
    EXPECT_EQ(Run(), OnlineFailure::Truncated);
    ExpectNothingPlaced();
    // Truncated is also the result for a wrong byte length, so the log shows that the decoding
    // check was the one that refused.
    EXPECT_TRUE(h.log().Contains("decodes to"));
    // Within one frame of the listed length is the same song.
    service.listedLengthOffset = SongDownloads::MP3_FRAME_SAMPLES - 1;
    EXPECT_EQ(Run(), OnlineFailure::None);
}

TEST_F(SongDownloadTest, CancelStopsWithoutPlacingAnything) {
    std::optional<OnlineFailure> result;
    // Holds one chart back so the download can't finish before it is cancelled.
    service.SetFault("onl-hard", Fault::Slow);
    ASSERT_TRUE(
        SongDownloads::Start(Info(), [&](OnlineFailure f, const std::string&) { result = f; }));
    EXPECT_FALSE(SongDownloads::Start(Info(), nullptr));  // one at a time per song
    h.Step(5);
    SongDownloads::Cancel("onl");
    // No frame is stepped in between: Cancel itself runs the callback.
    EXPECT_EQ(result, OnlineFailure::Cancelled);
    EXPECT_FALSE(SongDownloads::IsDownloading("onl"));
    // Lets the held answer go and steps on, so a reply that comes after the cancel gets its chance
    // to place files. It must not.
    service.LiftAll();
    h.Step(30);
    ExpectNothingPlaced();
    EXPECT_FALSE(engine::Files::Exists(Data("onl.json")));
}

TEST(SongEntryTest, FilesMustBeTheNamesTheReadersLookFor) {
    LocalService service;
    // The unedited entry has to pass first, so that a refusal below can only come from the edit.
    auto ok = ParseSongEntry(service.Entry(), nullptr);
    ASSERT_TRUE(ok && ok->downloadable);
    EXPECT_EQ(ok->ToSong()->GetAudioFileIDInst(), "onl_Inst");
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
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
        // A fresh copy for each case, so edits don't add up.
        nlohmann::json e = service.Entry();
        c.edit(e);
        auto info = ParseSongEntry(e, nullptr);
        // A faulty entry still parses: it stays known as a song, marked as not downloadable and
        // with the reason given.
        ASSERT_TRUE(info) << c.name;
        EXPECT_FALSE(info->downloadable) << c.name;
        EXPECT_FALSE(info->notDownloadableWhy.empty()) << c.name;
    }
}

}  // namespace
}  // namespace brindle::test
