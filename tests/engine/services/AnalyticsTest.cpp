/*
 * Sends events through FileAnalytics and then reads its output file back as JSON, so what is
 * checked is the text on disk and not the calls. A table pairs a call with the line it must leave,
 * or with null when the call must be refused. Lines() does the reading and strips the timestamp,
 * while the fixture's harness h supplies the data folder and the captured log. A second test
 * covers appending by another instance and the number of errors for a path that cannot be written.
 */
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

class AnalyticsTest : public ServicesTest {
protected:
    // Each line of analytics.jsonl as JSON, without its "time".
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        // A file that was never made gives an empty list, so a test in which nothing was written
        // compares against no lines instead of failing here.
        auto text = Files::ReadText(Paths::Join(h.dataDir(), FileAnalytics::FILE_NAME));
        if (!text) return out;
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            EXPECT_NE(end, std::string::npos) << "every line ends with a newline";
            // Without the break, npos + 1 would wrap start to 0 and the loop would read the file
            // from the beginning for ever.
            if (end == std::string::npos) break;
            auto j = Json::Parse(std::string_view(*text).substr(start, end - start));
            EXPECT_TRUE(j && j->is_object());
            if (j) {
                // The time differs from run to run, so its type is checked and the key removed
                // before the exact comparison.
                EXPECT_TRUE((*j)["time"].is_number());
                j->erase("time");
                out.push_back(*j);
            }
            start = end + 1;
        }
        return out;
    }
    FileAnalytics analytics;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLine) {
    using nlohmann::json;
    struct Case {
        std::function<void()> send;
        json line;  // null: nothing written
    };
    const Case cases[] = {
        {[&] { analytics.Progression(ProgressionStatus::Start, "tutorial0"); },
         {{"event", "progression"}, {"status", "Start"}, {"name", "tutorial0"}}},
        {[&] { analytics.Progression(ProgressionStatus::Complete, "tutorial0", 1200); },
         {{"event", "progression"},
          {"status", "Complete"},
          {"name", "tutorial0"},
          {"score", 1200}}},
        {[&] { analytics.Progression(ProgressionStatus::Fail, "bopeebo2", 0); },
         {{"event", "progression"}, {"status", "Fail"}, {"name", "bopeebo2"}, {"score", 0}}},
        {[&] { analytics.Design("FreePlay:PlaySong:chạy-ngay-đi"); },
         {{"event", "design"}, {"id", "FreePlay:PlaySong:chạy-ngay-đi"}}},
        {[&] { analytics.Design("Ads:ShowAds:NotMain", 1); },
         {{"event", "design"}, {"id", "Ads:ShowAds:NotMain"}, {"value", 1.0}}},
        {[&] { analytics.Design("Odd:\"quote\"\n", NAN); },  // value dropped, text escaped
         {{"event", "design"}, {"id", "Odd:\"quote\"\n"}}},
        {[&] { analytics.Ad(AdAction::FailedShow, AdType::RewardedVideo, "NetworkA", "unit-7"); },
         {{"event", "ad"},
          {"action", "FailedShow"},
          {"type", "RewardedVideo"},
          {"network", "NetworkA"},
          {"placement", "unit-7"}}},
        {[&] { analytics.AppStart("0.1.0"); },
         {{"event", "app_start"}, {"version", "0.1.0"}, {"platform", Application::platform()}}},
        {[&] {
             analytics.Custom("share", {{"screen", "result"}, {"stars", "3"}});
         },
         {{"event", "custom"},
          {"name", "share"},
          {"params", {{"screen", "result"}, {"stars", "3"}}}}},
        {[&] { analytics.Custom("opened", {}); },
         {{"event", "custom"}, {"name", "opened"}, {"params", json::object()}}},
        {[&] {
             analytics.Custom("", {{"a", "b"}});
         },
         nullptr},
        {[&] { analytics.Design(""); }, nullptr},
        {[&] { analytics.Progression(ProgressionStatus::Start, ""); }, nullptr},
    };
    std::vector<json> expected;
    for (const auto& c : cases) {
        c.send();
        if (!c.line.is_null()) expected.push_back(c.line);
    }
    // Compares whole vectors, so order, missing lines and extra lines matter too: thirteen calls
    // must leave ten lines.
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(h.log().Count(LogLevel::Warning), 4);  // three unnamed events, one bad value
}

TEST_F(AnalyticsTest, AppendsAcrossServicesAndReportsAnUnwritableFileOnce) {
    analytics.Design("A");
    FileAnalytics().Design("B");  // a second service (next run) appends, never truncates
    EXPECT_EQ(Lines().size(), 2u);

    FileAnalytics broken(h.dataDir() + "/no-such-folder/analytics.jsonl");
    // The parent folder does not exist, so all five events are lost, yet one error is expected: a
    // broken file must not flood the log.
    for (int i = 0; i < 5; ++i) broken.Design("Lost");
    EXPECT_EQ(h.log().Count(LogLevel::Error), 1);
}

}  // namespace
