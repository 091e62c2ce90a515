/*
 * Checks the small helpers of AppUtil by calling them directly with fixed inputs, and under a
 * Harness where they need frames or files. The string, list and path helpers are plain calls with
 * a result to compare. The back key is driven by scripted input and polled from a component's
 * Update, so its result depends on which frames are stepped. Analytics goes through the global
 * service slot and is read back from the file it wrote.
 */
#include "game/util/AppUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScriptedInput.h"

using brindle::AppUtil;

TEST(AppUtilTest, DigitStrings) {
    EXPECT_EQ(AppUtil::getIntFromString("123"), 123);
    EXPECT_EQ(AppUtil::getIntFromString("007"), 7);
    EXPECT_EQ(AppUtil::getIntFromString(""), 0);
    // 4294967296 is 2 to the power 32, so keeping the low 32 bits leaves 0.
    EXPECT_EQ(AppUtil::getIntFromString("4294967296"), 0) << "wraps, no overflow";
}

TEST(AppUtilTest, PointListsPairUpToTheShorterList) {
    std::vector<engine::Vector2> points{{1, 2}, {3, 4}};
    EXPECT_EQ(AppUtil::GetListXFromVector2(points), (std::vector<float>{1, 3}));
    EXPECT_EQ(AppUtil::GetListYFromVector2(points), (std::vector<float>{2, 4}));
    EXPECT_EQ(AppUtil::GetListVector2FromXY({1, 3}, {2, 4}), points);
    engine::LogCapture log;
    // The third x, 5, has no y to pair with and is dropped, leaving the same two points as above.
    EXPECT_EQ(AppUtil::GetListVector2FromXY({1, 3, 5}, {2, 4}), points);
    EXPECT_EQ(AppUtil::GetListVector2FromXY({1}, {2, 4}).size(), 1u);
}

TEST(AppUtilTest, StorageFolderNamesTheApp) {
    EXPECT_EQ(AppUtil::AndroidSdCardFilePath(),
              "/mnt/sdcard/Android/data/com.brindle.rhythm/files");
}

TEST(AppUtilTest, TheBackKeyWaitsForOpenDialogsUnlessToldOtherwise) {
    engine::Harness h;
    auto& input = engine::InstallScriptedInput(h);
    int plain = 0, anyway = 0;
    auto* probe = engine::GameObject::Create("Probe");
    struct Caller : engine::Component {
        int* plain;
        int* anyway;
        void Update() override {
            // Both calls run in the same Update and see the same key. The true argument of the
            // second makes it act even while a dialog is open.
            AppUtil::DeviceBackButton([this] { ++*plain; });
            AppUtil::DeviceBackButton([this] { ++*anyway; }, true);
        }
    };
    auto* caller = probe->AddComponent<Caller>();
    caller->plain = &plain;
    caller->anyway = &anyway;

    input.TapKey(1, engine::KeyCode::Escape);  // up in frame 2
    h.Step(3);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(anyway, 1);

    // Carrying the tag is enough to count as an open dialog; the object has no dialog component.
    engine::GameObject::Create("Popup")->SetTag(AppUtil::DIALOG_TAG);
    // Three frames have already run, so this tap starts in frame 4 and falls inside the next three
    // steps. The plain count stays at 1 while the other rises to 2.
    input.TapKey(4, engine::KeyCode::Escape);
    h.Step(3);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(anyway, 2);
}

TEST(AppUtilTest, AnalyticsEventsKeepTheirParameters) {
    // The desktop service writes each event as a line of analytics.jsonl; the parameters of a
    // custom event go with it.
    engine::Harness h;
    engine::Services::SetAnalytics(std::make_shared<engine::FileAnalytics>());
    const std::map<std::string, std::string> params{{"screen", "result"}, {"stars", "3"}};
    AppUtil::SendAnalyticsEvent("share", &params);
    AppUtil::SendAnalyticsEvent("opened");
    auto text =
        engine::Files::ReadText(engine::Paths::Join(h.dataDir(), engine::FileAnalytics::FILE_NAME));
    ASSERT_TRUE(text);
    // Events are separated by newlines. The first line is parsed alone, because the whole text
    // holds two JSON values, and the second event is searched for from this position on.
    const size_t end = text->find('\n');
    ASSERT_NE(end, std::string::npos);
    auto first = engine::Json::Parse(std::string_view(*text).substr(0, end));
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["name"], "share");
    EXPECT_EQ((*first)["params"], nlohmann::json(params));
    EXPECT_NE(text->find("\"opened\"", end), std::string::npos);
    // The service slot outlives the harness, so it is emptied for the tests that follow.
    engine::Services::SetAnalytics(nullptr);
}
