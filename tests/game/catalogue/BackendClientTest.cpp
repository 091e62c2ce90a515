// The backend client against a fake transport: the reply table of every operation, the bodies
// in their key order, the address, and what a bad reply must never do to a stored chart.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "game/catalogue/BackendReplies.h"
#include "game/catalogue/ImageDownloader.h"
#include "game/catalogue/OnlineSongList.h"
#include "tests/game/catalogue/BackendFixture.h"

namespace brindle::test {
namespace {

// The short chart form with its track list under g1. kLongChart uses track_1 instead, so the two
// texts differ and a test can tell which one a file holds.
constexpr const char* kChart = R"({"song":"x","bpm":120,"g1":[{"f1":true,"o1":[]}]})";
constexpr const char* kLongChart = R"({"song":"x","track_1":[]})";

// The three operations are judged separately because one reply can suit one and not another: "{}"
// counts as a list, but neither as a chart nor as a banner.
struct Outcome {
    bool chart;   // RQGetSongData reported true and wrote the file
    bool list;    // RQGetAllSongData reported true
    bool banner;  // RQGetAdsData gave a banner
};

// The same text goes to all three operations, except in the first case, where the test swaps in a
// good reply for each.
struct ReplyCase {
    const char* name;
    long status;  // 0: no answer at all
    std::string text;
    Outcome want;
};

TEST_F(BackendTest, EveryOperationReadsTheReplyTable) {
    const std::string list = R"({"new_version":3,"list_songs":[],"list_ids":[]})";
    const std::string banner =
        R"({"url":"https://b.example","imageUrl":"https://b/i.png","text":"Hi"})";
    const ReplyCase cases[] = {
        {"a chart, a list, a banner", 200, "", {true, true, true}},
        {"'No have function' inside a longer text",
         200,
         "Error: No have function for this request",
         {false, false, false}},
        {"'No have function' with 404", 404, "No have function", {false, false, false}},
        {"{}", 200, "{}", {false, true, false}},
        {"JSON that is not an object", 200, "[1,2,3]", {false, false, false}},
        {"an HTML page",
         200,
         "<html><body>Service Unavailable</body></html>",
         {false, false, false}},
        {"empty", 200, "", {false, false, false}},
        {"500 with a good body", 500, "", {false, false, false}},
        {"403 with a good body", 403, "", {false, false, false}},
        {"no answer", 0, "", {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a chart that an earlier case may have stored, so the file check below speaks for
        // this case alone.
        engine::Files::Delete(Data("song-a.json"));
        std::optional<bool> chartOk, listOk;
        // The outer optional says whether the callback ran, the inner one whether it brought a
        // banner. "Called with no banner" is therefore distinct from "never called".
        std::optional<std::optional<BannerData>> got;
        // The order chart, list, banner matters: the fake answers the oldest request first, and
        // the reply loop below supplies its texts in this same order.
        helper().RQGetSongData("song-a", [&](bool ok) { chartOk = ok; });
        helper().RQGetAllSongData(1, 0, [&](bool ok) { listOk = ok; });
        helper().RQGetAdsData("brindle", "home", [&](std::optional<BannerData> b) { got = b; });
        // Each answer removes its request from the queue, so exactly three also shows that the
        // previous case left nothing waiting.
        ASSERT_EQ(fake->sent.size(), 3u);
        // The first case answers each operation with its own good reply.
        const bool good = std::string(c.name) == "a chart, a list, a banner";
        for (const std::string& text :
             {good ? std::string(kChart) : c.text, good ? list : c.text, good ? banner : c.text}) {
            if (c.status == 0)
                fake->NoAnswer(engine::HttpFailure::Refused);
            else
                fake->Answer(c.status, text);
        }
        // Stops the test before an unset optional is dereferenced. No frame is stepped after the
        // answers, so all three callbacks must have run while the replies were being delivered.
        ASSERT_TRUE(chartOk && listOk && got);
        EXPECT_EQ(*chartOk, c.want.chart);
        // The reported result and the file must agree: a chart reported as failed may not leave a
        // file behind.
        EXPECT_EQ(engine::Files::IsFile(Data("song-a.json")), c.want.chart);
        EXPECT_EQ(*listOk, c.want.list);
        EXPECT_EQ(got->has_value(), c.want.banner);
    }
}

TEST_F(BackendTest, BodiesKeepTheirKeyOrderAndGoToTheCallbackAddress) {
    // These requests are left unanswered, since only what goes out is of interest, so no callback
    // is needed.
    helper().RQGetSongData("song-a-hard", nullptr);
    helper().RQGetAllSongData(5, 2, nullptr);
    helper().RQGetAdsData("brindle", "home", nullptr);
    ASSERT_EQ(fake->bodies.size(), 3u);
    // Compared as text and not as parsed JSON, so a changed key order fails even when the content
    // is equal.
    EXPECT_EQ(fake->bodies[0], R"({"get_song_data":true,"song_id":"song-a-hard"})");
    EXPECT_EQ(fake->bodies[1], R"({"get_all_song_data":true,"version":5,"id":2})");
    EXPECT_EQ(fake->bodies[2], R"({"get_banner_ads":true,"gameId":"brindle","adsId":"home"})");
    const auto& ask = fake->sent[0].ask;
    EXPECT_EQ(ask.method, engine::HttpMethod::Post);
    EXPECT_EQ(ask.url, std::string("http://127.0.0.1:9/callback/") + kKey + "/" + kCredential +
                           "/" + kSecret);
    ASSERT_EQ(ask.headers.size(), 1u);
    EXPECT_EQ(ask.headers[0].second, "application/json;charset=utf-8");
    EXPECT_GT(ask.totalTimeout, 0);  // every request has a time limit
    // The key and the secret never reach a log line, even inside the address.
    engine::Log::Info("address " + ask.url);
    EXPECT_FALSE(h.log().Contains(kSecret));
    EXPECT_FALSE(h.log().Contains(kKey));
    // Key and secret are each masked as ***, while the credential name between them stays
    // readable.
    EXPECT_TRUE(h.log().Contains("address http://127.0.0.1:9/callback/***/brindle-game/***"));
}

TEST_F(BackendTest, StageAddressWithoutABaseAndNothingSentWithoutKeys) {
    engine::Settings::Override(GSRestAPI::SETTING_BASE_URL, "");
    engine::Settings::Override(GSRestAPI::SETTING_DOMAIN, "games.example");
    engine::Settings::Override(GSRestAPI::SETTING_STAGE, "PREVIEW");
    GSRestAPI* api = GSRestAPI::Instance.get();
    // The client already exists from SetUp, so it has to read the settings again to pick up the
    // overrides made above.
    api->LoadSettings();
    // Here the address is put together from the settings: the key is the first host label, then
    // come stage and domain, and the path ends in key, credential and secret as before.
    EXPECT_EQ(api->EndpointAddress(), std::string("https://") + kKey +
                                          ".PREVIEW.games.example/callback/" + kKey + "/" +
                                          kCredential + "/" + kSecret);

    engine::Settings::Override(GSRestAPI::SETTING_CREDENTIAL_SECRET, "");
    std::optional<bool> ok;
    helper().RQGetAllSongData(1, 0, [&](bool r) { ok = r; });
    EXPECT_TRUE(fake->sent.empty());
    // ok is an optional, so this checks that it holds no value yet. The comparison after the two
    // steps checks that it then holds false: the refusal arrives on a later frame.
    EXPECT_FALSE(ok);  // never from inside the call
    h.Step(2);
    EXPECT_EQ(ok, false);
}

TEST_F(BackendTest, SongListStoresObjectEntriesWithSafeIdsBeforeItReportsTrue) {
    std::optional<bool> ok;
    size_t storedWhenCalled = 0;
    // Notes how many songs were stored at the moment of the callback. Checking the map only
    // afterwards would not show that storing came first.
    helper().RQGetAllSongData(1, 0, [&](bool r) {
        ok = r;
        storedWhenCalled = stored.size();
    });
    // Eight entries, of which two survive. The number, the string and the array are not objects,
    // two ids could lead to a path outside the folder or a hidden file, and one object has no
    // song_id.
    fake->Answer(200, R"({"new_version":4,"list_songs":[
        {"song_id":"first","song_name":"Một"}, 7, "text", [1],
        {"song_id":"../../prefs"}, {"song_id":".hidden"}, {"song_name":"no id"},
        {"song_id":"second","singer_name":"Hai"}],"list_ids":[{"id":0,"list_id":["first"]}]})");
    ASSERT_EQ(ok, true);
    EXPECT_EQ(storedWhenCalled, 2u);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored["first"]["song_name"], "Một");
    EXPECT_EQ(stored["second"]["singer_name"], "Hai");
    // The logged count is that of the stored songs, 2, not of the 8 entries received.
    EXPECT_TRUE(h.log().Contains("ALL SONG DATA DOWNLOAD new song count  : 2 new version 4"));

    // A list without songs still counts and stores nothing.
    stored.clear();
    helper().RQGetAllSongData(1, 0, [&](bool r) { ok = r; });
    fake->Answer(200, R"({"new_version":4})");
    EXPECT_EQ(ok, true);
    EXPECT_TRUE(stored.empty());
}

TEST_F(BackendTest, ABadReplyNeverReplacesAGoodChart) {
    // The chart on disk is in the long form and every chart in the replies is in the short one, so
    // any overwrite shows in the text comparison.
    ASSERT_TRUE(ImageDownloader::writeText("/song-a.json", kLongChart));
    // Each reply is bad in its own way: a valid chart under status 500, text that is not JSON, an
    // object without a track list, a g1 that is an object where an array belongs, and a 404.
    for (auto [status, text] :
         std::vector<std::pair<long, std::string>>{{500, kChart},
                                                   {200, "<html>502 Bad Gateway</html>"},
                                                   {200, "{\"song\":1}"},
                                                   {200, "{\"g1\":{}}"},
                                                   {404, ""}}) {
        std::optional<bool> ok;
        helper().RQGetSongData("song-a", [&](bool r) { ok = r; });
        fake->Answer(status, text);
        EXPECT_EQ(ok, false) << text;
        // The whole text is compared, so a truncated or partly written file fails as well as a
        // replaced one.
        EXPECT_EQ(ReadFile(Data("song-a.json")), kLongChart) << text;
    }
    // A good one replaces it, in the short form too.
    std::optional<bool> ok;
    helper().RQGetSongData("song-a", [&](bool r) { ok = r; });
    fake->Answer(200, kChart);
    EXPECT_EQ(ok, true);
    EXPECT_EQ(ReadFile(Data("song-a.json")), kChart);
}

TEST_F(BackendTest, OutsideIdsNeverBecomeFileNames) {
    for (const char* id : {"../prefs", ".hidden", "a/b", "", "x y"}) {
        std::optional<bool> ok;
        helper().RQGetSongData(id, [&](bool r) { ok = r; });
        // The refusal is there as soon as the call returns, with no answer given and no frame
        // stepped, so the id is turned down before a request is made.
        EXPECT_EQ(ok, false) << id;
    }
    EXPECT_TRUE(fake->sent.empty());
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "get_song_data refused"));
}

TEST_F(BackendTest, FirstRequestWithoutAClientCreatesOneAndFails) {
    engine::Destroy(GSRestAPI::Instance->gameObject());
    // Destroy takes effect during the step; only then does Instance test as empty.
    h.Step();
    ASSERT_FALSE(GSRestAPI::Instance);
    std::optional<bool> first;
    helper().RQGetAllSongData(1, 0, [&](bool r) { first = r; });
    // This differs from the missing-keys case, where the callback waits for a later frame.
    EXPECT_EQ(first, false);  // at once, nothing sent
    EXPECT_TRUE(fake->sent.empty());
    h.Step();
    std::optional<bool> second;
    helper().RQGetAllSongData(1, 0, [&](bool r) { second = r; });
    ASSERT_EQ(fake->sent.size(), 1u);
    // An empty object is a valid list reply, so it is enough to show that the client made by the
    // first call works.
    fake->Answer(200, "{}");
    EXPECT_EQ(second, true);
}

// Only a missing route counts as the player having no network. A refused connection and a timeout
// both mean the machine could be reached for but the service did not answer.
TEST_F(BackendTest, NoAnswerIsToldApartFromServerDown) {
    struct Case {
        engine::HttpFailure why;
        OnlineFailure want;
    } cases[] = {{engine::HttpFailure::NoRoute, OnlineFailure::NoNetwork},
                 {engine::HttpFailure::Refused, OnlineFailure::ServerDown},
                 {engine::HttpFailure::TimedOut, OnlineFailure::ServerDown}};
    for (const auto& c : cases) {
        std::optional<OnlineFailure> got;
        // This call passes on the reason for a failure, where RQGetAllSongData reduces the result
        // to a bool.
        helper().RQGetSongList(1, 0, [&](OnlineFailure f, const SongListReply*) { got = f; });
        fake->NoAnswer(c.why);
        EXPECT_EQ(got, c.want);
    }
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Warning, "Error While Sending: "));
}

TEST_F(BackendTest, OneSongListFetchAtATimeAndItsSongsAreKeptInOrder) {
    std::vector<std::string> kept;
    OnlineSongList::storeSongs = [&](const std::vector<SongRef>& songs) {
        // Joins id and name into one string, so a single comparison covers content and order.
        for (const auto& s : songs) kept.push_back(s->id + ":" + s->songName);
    };
    OnlineSongList::loadSongInfo = [this](const std::string& id) -> std::optional<nlohmann::json> {
        auto it = stored.find(id);
        if (it == stored.end()) return std::nullopt;
        return it->second;
    };
    std::vector<OnlineFailure> results;
    EXPECT_TRUE(OnlineSongList::Fetch([&](OnlineFailure f) { results.push_back(f); }));
    EXPECT_TRUE(OnlineSongList::IsFetching());
    // A fetch during another one returns false and sends nothing. Its callback is dropped, not
    // queued, which is why results holds one entry after the answer.
    EXPECT_FALSE(OnlineSongList::Fetch([&](OnlineFailure f) { results.push_back(f); }));
    ASSERT_EQ(fake->sent.size(), 1u);
    fake->Answer(200, R"({"list_songs":[{"song_id":"b","song_name":"Bê"},
                                       {"song_id":"a","song_name":"A"}]})");
    EXPECT_EQ(results, std::vector<OnlineFailure>{OnlineFailure::None});
    // The songs keep the order of the reply, b before a; they are not sorted by id.
    EXPECT_EQ(kept, (std::vector<std::string>{"b:Bê", "a:A"}));
    EXPECT_FALSE(OnlineSongList::IsFetching());

    // Found from the stored info too, in a later run that has not fetched.
    auto a = OnlineSongList::Find("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->songName, "A");
    EXPECT_FALSE(OnlineSongList::Find("zz"));

    // A failed fetch keeps nothing new and says why.
    kept.clear();
    EXPECT_TRUE(OnlineSongList::Fetch([&](OnlineFailure f) { results.push_back(f); }));
    fake->NoAnswer(engine::HttpFailure::NoRoute);
    EXPECT_EQ(results.back(), OnlineFailure::NoNetwork);
    EXPECT_TRUE(kept.empty());
    // Both hooks are static and refer to this test's locals or its fixture, so they must be
    // cleared before those go away. TearDown resets only the fixture's own hook.
    OnlineSongList::storeSongs = nullptr;
    OnlineSongList::loadSongInfo = nullptr;
}

}  // namespace
}  // namespace brindle::test
