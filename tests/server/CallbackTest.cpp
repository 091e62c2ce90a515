// The callback endpoint over HTTP: every operation and its replies, the difficulty suffixes,
// unknown operations, wrong credentials, and bodies the service must refuse and survive.
#include "engine/core/Log.h"
#include "server/Digest.h"
#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

using nlohmann::json;

TEST_F(ServerTest, FullSongListSaysHowToDownloadAndPlayEverySong) {
    Start();
    json reply = PostJson(R"({"get_all_song_data": true, "version": 0, "id": 0})");
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(reply["new_version"], 1);
    ASSERT_EQ(reply["list_songs"].size(), 2u);
    EXPECT_EQ(reply["list_ids"], json::parse(R"([{"id": 0, "list_id": ["alpha", "beta"]}])"));
    const std::string base = "http://127.0.0.1:" + std::to_string(service_->Port());
    EXPECT_EQ(reply["media_base"], base + "/media");

    const json& alpha = reply["list_songs"][0];
    EXPECT_EQ(alpha["song_id"], "alpha");
    EXPECT_EQ(alpha["song_name"], "Bài alpha");
    EXPECT_EQ(alpha["singer_name"], "Ca sĩ alpha");
    EXPECT_EQ(alpha["is_online_song"], true);
    EXPECT_EQ(alpha["has_song_data"], true);
    EXPECT_EQ(alpha["has_vocal"], true);
    EXPECT_EQ(alpha["start_time"], 1.5);
    EXPECT_EQ(alpha["cost"], 2);
    EXPECT_EQ(alpha["speed_multiple_easy"], 0.8);
    EXPECT_EQ(alpha["speed_multiple"], 1.0);
    EXPECT_EQ(alpha["length_seconds"], 61.0);
    // 61 seconds at 44100 samples a second is 2,690,100 samples, so both length fields describe
    // the same duration.
    EXPECT_EQ(alpha["length_samples"], 44100 * 61);
    // The order is part of the check: easy first, then the normal chart under the bare song id,
    // then hard.
    ASSERT_EQ(alpha["charts"].size(), 3u);
    EXPECT_EQ(alpha["charts"][0]["song_id"], "alpha-easy");
    EXPECT_EQ(alpha["charts"][1]["song_id"], "alpha");
    EXPECT_EQ(alpha["charts"][2]["file"], "alpha-hard.json");
    // The second track holds the voices, which agrees with has_vocal above; beta, checked at the
    // end, has only its main track.
    ASSERT_EQ(alpha["audio"].size(), 2u);
    EXPECT_EQ(alpha["audio"][1]["file"], "MusicData/alpha_Voices.mp3");

    // Every address given downloads exactly the bytes the entry's size and checksum describe.
    auto client = Client();
    for (const auto& song : reply["list_songs"]) {
        for (const auto& a : song["audio"]) {
            auto got = client.Get(a["url"].get<std::string>().c_str());
            // The result is empty when the request itself fails, so it is tested before the status
            // is read.
            ASSERT_TRUE(got && got->status == 200) << a["url"];
            EXPECT_EQ(got->body.size(), a["size"].get<size_t>());
            EXPECT_EQ(Sha256Hex(got->body), a["sha256"]);
        }
        for (const auto& c : song["charts"]) {
            // ordered_json keeps the keys as written, so the key that names the operation goes out
            // first.
            auto got = Post(
                nlohmann::ordered_json{{"get_song_data", true}, {"song_id", c["song_id"]}}.dump());
            ASSERT_TRUE(got && got->status == 200);
            // The checksum covers the body exactly as received, so a chart that was parsed and
            // written out again with other spacing would fail here.
            EXPECT_EQ(Sha256Hex(got->body), c["sha256"]);
        }
    }
    const json& beta = reply["list_songs"][1];
    ASSERT_EQ(beta["audio"].size(), 1u);
    EXPECT_EQ(beta["audio"][0]["track"], "main");
    EXPECT_EQ(beta["audio"][0]["file"], "MusicData/beta.mp3");
}

TEST_F(ServerTest, SongDataAnswersEachDifficultyByItsSuffix) {
    Start();
    for (const char* name : {"alpha", "alpha-easy", "alpha-hard", "beta-hard"}) {
        auto r = Post(nlohmann::ordered_json{{"get_song_data", true}, {"song_id", name}}.dump());
        ASSERT_TRUE(r) << name;
        EXPECT_EQ(r->status, 200) << name;
        // The reply must equal the imported file byte for byte. The requested id is also the file
        // name: "alpha-easy" is compared with Level/alpha-easy.json, and plain "alpha" with
        // Level/alpha.json.
        EXPECT_EQ(r->body, ReadFile(import_ / (std::string("Level/") + name + ".json"))) << name;
    }
    // Unknown songs and ids that could never name a chart get an empty body, which the client
    // counts as a failure (any non-empty text would be written as the chart).
    struct Case {
        std::string body;
        int status;
    };
    // The first two ids are well formed but name no chart, so they get 404. The others are
    // malformed, empty, not a string or absent, and get 400 instead.
    for (const Case& c : std::vector<Case>{
             {R"({"get_song_data": true, "song_id": "gamma"})", 404},
             {R"({"get_song_data": true, "song_id": "alpha-medium"})", 404},
             {R"({"get_song_data": true, "song_id": "../alpha"})", 400},
             {R"({"get_song_data": true, "song_id": ".alpha"})", 400},
             {R"({"get_song_data": true, "song_id": ""})", 400},
             {R"({"get_song_data": true, "song_id": 7})", 400},
             {R"({"get_song_data": true})", 400},
         }) {
        auto r = Post(c.body);
        ASSERT_TRUE(r) << c.body;
        EXPECT_EQ(r->status, c.status) << c.body;
        EXPECT_EQ(r->body, "") << c.body;
    }
}

TEST_F(ServerTest, BannerAdsGiveAnAddressThePictureDownloadsFrom) {
    std::string error;
    // This banner shares the "home" slot but belongs to other-game and has no picture, so the same
    // slot must give different answers to the two games asking below.
    ASSERT_TRUE(AddBanner(
        data_.Path(), {"home", "other-game", "https://brindle.example/other", "", "Khác"}, error))
        << error;
    Start();
    json banner = PostJson(R"({"get_banner_ads": true, "gameId": "brindle", "adsId": "home"})");
    EXPECT_EQ(banner["url"], "https://brindle.example/promo");
    EXPECT_EQ(banner["text"], "Bài mới!");
    const std::string image = banner["imageUrl"];
    const std::string base = "http://127.0.0.1:" + std::to_string(service_->Port()) + "/media/";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    ASSERT_EQ(image.rfind(base, 0), 0u) << image;
    // The base ends in "/media/", which is 7 characters, so cutting 7 before its end leaves just
    // the path on the server. An address of base + "banners/p.png" is requested as
    // "/media/banners/p.png".
    auto picture = Client().Get(image.substr(base.size() - 7).c_str());
    ASSERT_TRUE(picture && picture->status == 200);
    EXPECT_EQ(picture->body, ReadFile(import_ / "pictures/home.png"));
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");

    // A banner made for the asking game wins over the one for every game.
    json other = PostJson(R"({"get_banner_ads": true, "gameId": "other-game", "adsId": "home"})");
    EXPECT_EQ(other["url"], "https://brindle.example/other");
    EXPECT_EQ(other["imageUrl"], "");

    // An unused slot, a slot with a path in it and a request without either id all get status 200
    // and an empty object. This differs from song data, where a bad id gives an error status and
    // an empty body.
    for (const char* body : {R"({"get_banner_ads": true, "gameId": "brindle", "adsId": "none"})",
                             R"({"get_banner_ads": true, "gameId": "x", "adsId": "../home"})",
                             R"({"get_banner_ads": true})"}) {
        auto r = Post(body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, "{}") << body;
    }
}

TEST_F(ServerTest, OperationsWithoutAHandlerSayNoHaveFunction) {
    Start();
    for (const char* body : {
             R"({"get_leaderboard": true})",
             R"({})",
             // The first key names the operation, even when a known one follows.
             R"({"song_id": "alpha", "get_song_data": true})",
         }) {
        auto r = Post(body);
        ASSERT_TRUE(r);
        // Only the text of the reply is checked here, not its status.
        EXPECT_NE(r->body.find("No have function"), std::string::npos) << body;
    }
}

TEST_F(ServerTest, WrongCredentialsGetA403WithNothingElseAndNoSecretIsLogged) {
    // The capture is created before the service starts, so the search for secrets at the end
    // covers the whole run.
    engine::LogCapture log;
    Start();
    const std::string& k = config_.apiKey;
    const std::string& c = config_.credential;
    const std::string& s = config_.credentialSecret;
    // Same length as the real secret and different only in the last character: a secret ending in
    // 'a' gets 'b', one with another ending gets 'a'. The 31 relies on the secret being 32
    // characters long.
    const std::string wrongSecret = s.substr(0, 31) + (s.back() == 'a' ? "b" : "a");
    // Each path is a near miss: the secret's last character changed, the secret one character too
    // long, the credential one too long, the key without its first character, and key and
    // credential swapped.
    for (const std::string& path : {
             "/callback/" + k + "/" + c + "/" + wrongSecret,
             "/callback/" + k + "/" + c + "/" + s + "x",
             "/callback/" + k + "/" + c + "x/" + s,
             "/callback/" + k.substr(1) + "/" + c + "/" + s,
             "/callback/" + c + "/" + k + "/" + s,
         }) {
        auto r = Client().Post(path.c_str(), R"({"get_all_song_data": true})", "application/json");
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 403) << path;
        EXPECT_EQ(r->body, "");
        // Body and header are both checked because neither may tell the caller which part was
        // wrong.
        EXPECT_FALSE(r->has_header("X-Error"));
    }
    // The right credentials must still be accepted after the refusals. This request also produces
    // the 200 line looked for in the log below.
    auto ok = Post(R"({"get_all_song_data": true})");
    ASSERT_TRUE(ok && ok->status == 200);
    // The service is stopped first, so the entries are not read while requests are still being
    // served.
    service_->Stop();
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find(s), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(wrongSecret), std::string::npos) << e.message;
    }
    // The secret is masked as *** in the logged path. The 403 line can come only from the first
    // two paths above, the ones whose key and credential are both right.
    EXPECT_TRUE(log.Contains("POST /callback/" + k + "/" + c + "/*** 403"));
    EXPECT_TRUE(log.Contains("POST /callback/" + k + "/" + c + "/*** 200"));
}

TEST_F(ServerTest, MalformedAndOversizedBodiesGet4xxAndTheServiceKeepsServing) {
    Start();
    struct Case {
        std::string body;
        int status;
    };
    // 300 arrays nested in one another are still well-formed JSON, so the 400 expected for this
    // body cannot be put down to a syntax error.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string deepObject = "{\"get_song_data\":" + deep + "}";
    // The 400 cases go from text that does not parse, through valid JSON that is not an object, to
    // objects with excessive nesting, a value of the wrong type or bytes that are not UTF-8. The
    // last body is well formed, but its filler alone is 71,680 characters, so it is refused for
    // size with 413.
    for (const Case& c : std::vector<Case>{
             {"", 400},
             {"not json", 400},
             {R"({"get_song_data": true)", 400},
             {R"(["get_song_data"])", 400},
             {R"("get_song_data")", 400},
             {deepObject, 400},
             {R"({"get_all_song_data": true, "version": "one"})", 400},
             {"{\"get_song_data\": true, \"song_id\": \"\xff\xfe\"}", 400},
             {"{\"get_banner_ads\": true, \"x\": \"" + std::string(70 * 1024, 'a') + "\"}", 413},
         }) {
        auto r = Post(c.body);
        // A reply is required even for a refused body, so a dropped connection fails the test. The
        // message is cut to 60 characters to keep the oversized body out of the output.
        ASSERT_TRUE(r) << c.body.substr(0, 60);
        EXPECT_EQ(r->status, c.status) << c.body.substr(0, 60);
        EXPECT_EQ(r->body, "") << c.body.substr(0, 60);
    }
    // A request that is not HTTP at all.
    {
        httplib::Client raw("127.0.0.1", service_->Port());
        // A GET on the callback path gets 404, not the 403 that a POST with wrong credentials
        // gets.
        auto r = raw.Get("/callback/x/y/z");  // wrong method
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404);
    }
    // A complete song list after all the refusals shows that the service still works and has kept
    // both songs.
    json reply = PostJson(R"({"get_all_song_data": true})");
    EXPECT_EQ(reply["list_songs"].size(), 2u);
}

}  // namespace
}  // namespace backend::test
