// brindle-backend as the operator runs it: init, import, banner, serve and a signal to stop.
#include <sys/stat.h>

#include <functional>
#include <regex>

#include "tests/server/Child.h"
#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

using nlohmann::json;

// A data folder made by init, with the fixture's songs imported when `songs` is set.
std::string NewDataFolder(const TempFolder& dir, bool songs) {
    const std::string data = dir / "data";
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a string. A failed step is reported, but the path is still returned
    // and the calling test goes on.
    EXPECT_EQ(RunBackend({"init", data}), 0);
    if (songs) {
        MakeImportFolder(dir / "songs", 1);
        EXPECT_EQ(RunBackend({"import", data, dir / "songs"}), 0);
    }
    return data;
}

bool IsAlnum(const std::string& s) {
    // isalnum is defined only for EOF and values that fit an unsigned char, so each char, which
    // may be negative, is cast before the call.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    // An empty string is rejected; otherwise a blank key would pass because no character was ever
    // looked at.
    return !s.empty();
}

TEST(CommandLine, InitWritesFreshKeysOnlyTheOwnerCanReadAndNeverOverwritesThem) {
    TempFolder dir;
    const std::string data = dir / "data";
    std::string out;
    ASSERT_EQ(RunBackend({"init", data}, &out), 0);
    struct stat st {};
    ASSERT_EQ(::stat((data + "/backend.json").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 is read and write for the
    // owner and nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const json keys = json::parse(ReadFile(data + "/backend.json"));
    const std::string key = keys["api_key"], secret = keys["credential_secret"];
    EXPECT_EQ(key.size(), 12u);
    EXPECT_TRUE(IsAlnum(key));
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_TRUE(IsAlnum(secret));
    EXPECT_FALSE(keys["credential"].get<std::string>().empty());
    EXPECT_EQ(out.find(secret), std::string::npos) << "the secret is not printed";
    EXPECT_TRUE(fs::is_directory(data + "/media"));

    // A second init on the same folder must fail and leave the keys as they were, since new ones
    // would lock out clients that hold the old.
    EXPECT_EQ(RunBackend({"init", data}), 1);
    EXPECT_EQ(json::parse(ReadFile(data + "/backend.json")), keys);

    // A second folder must get a different secret, which a fixed built-in value would not pass.
    TempFolder other;
    ASSERT_EQ(RunBackend({"init", other / "data"}), 0);
    EXPECT_NE(json::parse(ReadFile(other / "data/backend.json"))["credential_secret"], secret);
}

TEST(CommandLine, BannerCommandsAddListAndRemove) {
    TempFolder dir;
    const std::string data = NewDataFolder(dir, false);
    // The \x89PNG start followed by plain text is enough here; the command accepts it without a
    // complete picture.
    WriteFile(dir / "pic.png", "\x89PNG picture");
    ASSERT_EQ(RunBackend({"banner", data, "add", "home", "--url", "https://brindle.example/a",
                          "--image", dir / "pic.png", "--text", "Chào"}),
              0);
    ASSERT_EQ(RunBackend({"banner", data, "add", "result", "--url", "https://brindle.example/b",
                          "--image", "https://cdn.brindle.example/b.png", "--game", "brindle"}),
              0);
    std::string out;
    ASSERT_EQ(RunBackend({"banner", data, "list"}, &out), 0);
    // The columns are slot, game, link, picture and text, separated by tabs. No --game was given,
    // so that column shows *, and the local picture is listed under its stored name: the slot, 12
    // hex digits and the extension.
    EXPECT_TRUE(std::regex_search(out, std::regex("home\t\\*\thttps://brindle.example/a\t"
                                                  "banners/home\\.[0-9a-f]{12}\\.png\tChào\n")))
        << out;
    // A picture given as a web address is listed unchanged. No --text was given, so the last
    // column is empty and the tab is followed directly by the newline.
    EXPECT_NE(out.find("result\tbrindle\thttps://brindle.example/b\thttps://cdn.brindle.example/"
                       "b.png\t\n"),
              std::string::npos)
        << out;
    // This looks at the first entry of the folder; only the home banner brought a local file to
    // put there.
    EXPECT_EQ(fs::directory_iterator(data + "/media/banners")->path().extension(), ".png");

    for (const std::vector<std::string>& bad : {
             // The type is spelled out on the first entry because a braced list has none of its
             // own; the entries after it take theirs from this one.
             std::vector<std::string>{"banner", data, "add", "x", "--url", "javascript:alert(1)"},
             {"banner", data, "add", "../x", "--url", "https://brindle.example"},
             {"banner", data, "add", "x", "--url", "https://a.example", "--image", "/etc/passwd"},
             {"banner", data, "remove", "nothing"},
             {"banner", dir / "missing", "list"},
         })
        EXPECT_EQ(RunBackend(bad), 1) << bad[2] << " " << bad[3];

    ASSERT_EQ(RunBackend({"banner", data, "remove", "home"}), 0);
    // RunBackend replaces the contents of out, so the earlier listing, which did contain "home",
    // cannot affect the search below.
    ASSERT_EQ(RunBackend({"banner", data, "list"}, &out), 0);
    EXPECT_EQ(out.find("home"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(data + "/media/banners")) << "the picture went with its banner";
    // Mistakes in the command line itself, a missing argument or an unknown command, exit with 2,
    // while well-formed commands that are refused exit with 1 as above.
    EXPECT_EQ(RunBackend({"serve"}), 2);
    EXPECT_EQ(RunBackend({"frobnicate"}), 2);
}

TEST(CommandLine, ImportRefusesABrokenFolderAndChangesNothing) {
    TempFolder dir;
    const std::string data = NewDataFolder(dir, true);
    // The database is kept as raw bytes, so even a write that left the same songs in place would
    // show up in the comparison.
    const std::string before = ReadFile(data + "/backend.db");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> breakIt;
    };
    // Rewrites the index through the JSON parser, so it stays well formed and the edited value is
    // the only thing wrong with it.
    auto editIndex = [](const std::string& folder, const std::function<void(json&)>& edit) {
        json index = json::parse(ReadFile(folder + "/online.json"));
        edit(index);
        WriteFile(folder + "/online.json", index.dump());
    };
    for (const Case& c : std::vector<Case>{
             {"a chart is missing",
              [](const std::string& f) { fs::remove(f + "/Level/beta-easy.json"); }},
             {"a chart is not JSON",
              [](const std::string& f) { WriteFile(f + "/Level/alpha.json", "{"); }},
             {"an audio file is missing",
              [](const std::string& f) { fs::remove(f + "/MusicData/alpha_Voices.mp3"); }},
             {"an id with a path in it",
              [&](const std::string& f) {
                  editIndex(f, [](json& j) { j["songs"][0]["id"] = "../x"; });
              }},
             {"a song listed twice",
              [&](const std::string& f) {
                  // The second entry becomes a full copy of the first, so the same id appears
                  // twice while every file it names still exists.
                  editIndex(f, [](json& j) { j["songs"][1] = j["songs"][0]; });
              }},
             {"an absurd speed",
              [&](const std::string& f) {
                  // 1e9 is a valid JSON number, so the import has to check the range and not just
                  // the type.
                  editIndex(f, [](json& j) { j["songs"][0]["speedMultiple"] = 1e9; });
              }},
             {"no length",
              [&](const std::string& f) {
                  editIndex(f, [](json& j) { j["songs"][0].erase("lengthSamples"); });
              }},
             {"a banner link that is not http",
              [&](const std::string& f) {
                  editIndex(f, [](json& j) { j["banners"][0]["url"] = "file:///etc/passwd"; });
              }},
             {"a banner picture outside the folder",
              [&](const std::string& f) {
                  // The name still ends in .png, so a check of the extension alone would let it
                  // through; the path is what must be refused.
                  editIndex(f, [](json& j) { j["banners"][0]["image"] = "../../etc/passwd.png"; });
              }},
             {"not an index", [](const std::string& f) { WriteFile(f + "/online.json", "[]"); }},
         }) {
        // Each case gets its own intact folder, so the damage from one case cannot be the reason
        // another is refused.
        TempFolder broken;
        // Generation 2 differs from the generation 1 content already in the store, so a partly
        // applied import would change the database.
        MakeImportFolder(broken.Path(), 2);
        c.breakIt(broken.Path());
        std::string err;
        EXPECT_EQ(RunBackend({"import", data, broken.Path()}, nullptr, &err), 1) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both databases
        // in full.
        EXPECT_TRUE(ReadFile(data + "/backend.db") == before) << c.what;
    }
}

TEST(CommandLine, ServeAnnouncesItsAddressAnswersAndStopsCleanlyOnSigterm) {
    TempFolder dir;
    const std::string data = NewDataFolder(dir, true);
    const json keys = json::parse(ReadFile(data + "/backend.json"));
    const std::string path = "/callback/" + keys["api_key"].get<std::string>() + "/" +
                             keys["credential"].get<std::string>() + "/" +
                             keys["credential_secret"].get<std::string>();

    // Port 0 makes the system pick a free port, so the test cannot clash with a port already in
    // use; the real number is read from the first line of output.
    Child serve({"serve", "--data", data, "--port", "0", "--threads", "4"});
    ASSERT_TRUE(serve.Started());
    // This blocks until the child prints a line, so no request is sent before the address is
    // known. If the child dies first, the line comes back empty or cut short and the match below
    // fails.
    const std::string ready = serve.ReadLine();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ready, m, std::regex("serving http://127\\.0\\.0\\.1:([0-9]+)")))
        << ready;
    httplib::Client client("127.0.0.1", std::stoi(m[1]));
    auto r = client.Post(path.c_str(), R"({"get_all_song_data": true})", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(json::parse(r->body)["list_songs"].size(), 2u);
    // Asking for a file that does not exist also puts a 404 line in the log, which the last check
    // looks for.
    auto media = client.Get("/media/nothing.mp3");
    ASSERT_TRUE(media);
    EXPECT_EQ(media->status, 404);

    serve.Signal(SIGTERM);
    // ExitCode reads both outputs to their end before it waits, and gives -1 for a process killed
    // by a signal. A 0 therefore means the child handled SIGTERM and exited by itself.
    EXPECT_EQ(serve.ExitCode(), 0) << serve.Stderr();
    EXPECT_NE(serve.Stdout().find("stopped"), std::string::npos);
    // ReadLine has already taken the address line from the pipe, so this text holds only what was
    // written after it.
    const std::string log = serve.Stdout() + serve.Stderr();
    EXPECT_EQ(log.find(keys["credential_secret"].get<std::string>()), std::string::npos) << log;
    const std::string masked = "POST /callback/" + keys["api_key"].get<std::string>() + "/" +
                               keys["credential"].get<std::string>() + "/*** 200 ";
    EXPECT_TRUE(std::regex_search(
        log, std::regex(std::regex_replace(masked, std::regex("[.*+?]"), "\\$&") + "[0-9.]+ ms")))
        << log;
    EXPECT_NE(log.find("GET /media/nothing.mp3 404"), std::string::npos) << log;
}

// The songs songforge composes for the service, imported as scripts/backend does: the game's
// built-in online list names exactly these songs.
TEST(CommandLine, TheComposedOnlineSongsImportAndMatchTheGamesOnlineList) {
    const std::string online = BRINDLE_ONLINE_DIR;
    // The songs come from a separate build target, so a build without them skips this test and
    // does not fail it.
    if (!fs::exists(online + "/online.json"))
        GTEST_SKIP() << "the online songs are not built here (target online_songs)";
    TempFolder dir;
    const std::string data = NewDataFolder(dir, false);
    std::string out;
    ASSERT_EQ(RunBackend({"import", data, online}, &out), 0) << out;
    Config config;
    std::string error;
    auto loaded = LoadConfig(data, error);
    ASSERT_TRUE(loaded) << error;
    RunningService service(data);
    httplib::Client client("127.0.0.1", service.Port());
    const std::string path =
        "/callback/" + loaded->apiKey + "/" + loaded->credential + "/" + loaded->credentialSecret;
    auto r = client.Post(path.c_str(), R"({"get_all_song_data": true, "version": 1, "id": 0})",
                         "application/json");
    ASSERT_TRUE(r && r->status == 200);
    const json list = json::parse(r->body)["list_songs"];
    const json builtIn = json::parse(ReadFile(std::string(BRINDLE_SOURCE_DIR) +
                                              "/content/list_songs_youtube.json"))["list_songs"];
    // The lower bound matters because two empty lists would be equal in size and the loop below
    // would then check nothing.
    ASSERT_GE(list.size(), 6u);
    ASSERT_EQ(list.size(), builtIn.size());
    // Songs are compared by position, so the order must match as well. The two lists use different
    // field names: youtube_id in the game's list corresponds to song_id in the reply.
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]["song_id"], builtIn[i]["youtube_id"]);
        EXPECT_EQ(list[i]["song_name"], builtIn[i]["songName"]);
        EXPECT_EQ(list[i]["singer_name"], builtIn[i]["singer"]);
        EXPECT_EQ(list[i]["start_time"], builtIn[i]["start_time"]);
        EXPECT_EQ(list[i]["cost"], builtIn[i]["cost"]);
        for (const auto& c : list[i]["charts"]) {
            auto chart = client.Post(
                path.c_str(),
                nlohmann::ordered_json{{"get_song_data", true}, {"song_id", c["song_id"]}}.dump(),
                "application/json");
            ASSERT_TRUE(chart && chart->status == 200);
            EXPECT_EQ(chart->body.size(), c["size"].get<size_t>());
            EXPECT_NE(chart->body.find("g1"), std::string::npos) << "a chart in short keys";
        }
        for (const auto& a : list[i]["audio"]) {
            // Three bytes are enough to check the size without downloading the track: a partial
            // reply gives the full length after the slash, so a 1000-byte file answers "bytes
            // 0-2/1000".
            auto head = client.Get(a["url"].get<std::string>().c_str(), {{"Range", "bytes=0-2"}});
            ASSERT_TRUE(head && head->status == 206);
            EXPECT_EQ(head->get_header_value("Content-Range"),
                      "bytes 0-2/" + std::to_string(a["size"].get<size_t>()));
        }
    }
    for (const char* slot : {"home", "levelselect", "result"}) {
        // The key order matters here: plain json would sort adsId to the front, and the first key
        // is what names the operation.
        auto b = client.Post(
            path.c_str(),
            nlohmann::ordered_json{{"get_banner_ads", true}, {"gameId", "brindle"}, {"adsId", slot}}
                .dump(),
            "application/json");
        ASSERT_TRUE(b && b->status == 200);
        // value() falls back to an empty string, so a slot with no banner, answered by an empty
        // object, fails just like one whose picture address is blank.
        EXPECT_NE(json::parse(b->body).value("imageUrl", ""), "") << slot;
    }
}

}  // namespace
}  // namespace backend::test
