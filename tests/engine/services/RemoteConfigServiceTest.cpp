/*
 * Checks how FileRemoteConfigService turns a JSON file into string values. Start begins the load,
 * a later frame makes the service ready and fires onReady, and until then lookups return the
 * caller's default. A bad file is logged as an error but still leads to readiness, with no values,
 * so code waiting for the service is not left hanging.
 */
#include "engine/services/RemoteConfigService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using RemoteConfigServiceTest = ServicesTest;

TEST_F(RemoteConfigServiceTest, ReadyOnALaterFrameWithTheFilesValues) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no such file
        std::map<std::string, std::string> values;
        bool error;
    };
    const Case cases[] = {
        {"strings",
         R"({"MAXHEL":"40","DBSIZE":"abc","maColor":"#FF0000"})",
         {{"MAXHEL", "40"}, {"DBSIZE", "abc"}, {"maColor", "#FF0000"}},
         false},
        {"numbers and flags as their text",
         R"({"TBTAVIDEO":5,"OBOXT":2.5,"on":true})",
         {{"TBTAVIDEO", "5"}, {"OBOXT", "2.5"}, {"on", "true"}},
         false},
        {"nested values skipped",
         R"({"a":"1","b":{"c":"2"},"d":[1],"e":null})",
         {{"a", "1"}},
         false},
        {"empty object", "{}", {}, false},
        {"malformed", R"({"MAXHEL": "40",)", {}, true},
        {"not an object", R"(["MAXHEL","40"])", {}, true},
        {"missing file", nullptr, {}, true},
    };
    // Gives each case its own path, so the missing-file case cannot find a file written earlier in
    // the loop.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = h.dataDir() + "/remote-" + std::to_string(n++) + ".json";
        if (c.file) {
            ASSERT_TRUE(Files::WriteText(path, c.file));
        }
        Settings::Override(FileRemoteConfigService::SETTING, path);
        // Cleared so that the error count below belongs to this case alone.
        h.log().Clear();
        FileRemoteConfigService remote;
        int ready = 0;
        remote.onReady.Subscribe([&] { ++ready; });
        remote.Start();
        // A second Start must not fire onReady twice; the three extra frames below would reveal a
        // late second call.
        remote.Start();
        EXPECT_FALSE(remote.IsReady());
        EXPECT_EQ(remote.GetString("MAXHEL", "def"), "def");
        h.Step();
        EXPECT_TRUE(remote.IsReady());
        h.Step(3);
        EXPECT_EQ(ready, 1);
        // The count catches keys that should have been skipped: with a, b, d and e in the file,
        // just a is kept.
        EXPECT_EQ(remote.Count(), c.values.size());
        for (auto& [k, v] : c.values) {
            EXPECT_TRUE(remote.HasKey(k)) << k;
            EXPECT_EQ(remote.GetString(k, "def"), v);
        }
        EXPECT_FALSE(remote.HasKey("absent"));
        EXPECT_EQ(remote.GetString("absent", "def"), "def");
        EXPECT_EQ(h.log().Count(LogLevel::Error), c.error ? 1 : 0);
    }
}

// Having no path is not an error, unlike a path whose file is missing.
TEST_F(RemoteConfigServiceTest, NoFileGivenMeansReadyWithNothing) {
    FileRemoteConfigService remote;
    remote.Start();
    h.Step();
    EXPECT_TRUE(remote.IsReady());
    EXPECT_EQ(remote.Count(), 0u);
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(RemoteConfigServiceTest, RefusesAnOversizedFile) {
    std::string path = h.dataDir() + "/huge.json";
    // Valid JSON, 8 bytes over the limit: MAX_FILE_BYTES of x plus 6 bytes before and 2 after. Its
    // size is thus the one reason to refuse it.
    std::string big =
        "{\"k\":\"" + std::string(FileRemoteConfigService::MAX_FILE_BYTES, 'x') + "\"}";
    ASSERT_TRUE(Files::WriteText(path, big));
    FileRemoteConfigService remote(path);
    remote.Start();
    h.Step();
    EXPECT_TRUE(remote.IsReady());
    EXPECT_FALSE(remote.HasKey("k"));
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "larger than"));
}

}  // namespace
