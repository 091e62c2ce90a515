/*
 * Checks how settings rank their sources, turn text into typed values, hide secrets in output and
 * cope with a malformed file. Tests write a settings file into a temporary folder that the fixture
 * has made the persistent data path, add defaults and overrides, then read back through static
 * calls. The settings and the path are shared by the whole process, so the fixture resets both
 * before and after a test. The file has to be written before the first lookup, because that lookup
 * must already see its values without an explicit Load.
 */
#include "engine/io/Settings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

namespace engine {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::Reset();
        Paths::SetPersistentDataPath(dir_.Path());
    }
    void TearDown() override {
        Settings::Reset();
        Paths::SetPersistentDataPath("");
    }
    void WriteFile(const std::string& text) {
        // ASSERT_TRUE returns from the function it stands in, so a failed write marks the test as
        // failed but ends only this helper.
        ASSERT_TRUE(Files::WriteText(dir_ / Settings::FILE_NAME, text));
    }
    // GoogleTest builds a new fixture for each test, so the folder is new too. It is removed after
    // TearDown, when the data path no longer points to it.
    test::TempDir dir_;
};

TEST_F(SettingsTest, OverrideBeatsFileBeatsDeclaredDefaultBeatsCallerDefault) {
    WriteFile(R"({"backend.host": "file.example", "ads.fill": 0.5, "ads.delay": 2,
                  "debug": "yes", "port": "not a number"})");
    Settings::SetDefault("backend.host", "default.example");
    Settings::SetDefault("backend.stage", "LIVE");
    Settings::SetDefault("port", 8080);
    // The override arrives as text but is read as an integer below; 7 must win over the file's 2.
    Settings::Override("ads.delay", "7");

    EXPECT_EQ(Settings::GetString("backend.host"), "file.example");
    EXPECT_EQ(Settings::GetString("backend.stage"), "LIVE");
    EXPECT_EQ(Settings::GetString("missing", "caller"), "caller");
    EXPECT_EQ(Settings::GetInt("ads.delay", 0), 7);
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads.fill", 1.f), 0.5f);
    EXPECT_EQ(Settings::GetString("ads.fill"), "0.5");
    EXPECT_TRUE(Settings::GetBool("debug", false));
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("port", 1), 8080);  // the file's text does not fit: default
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "port"));

    // An override made after the key was already read from the file must still take effect.
    Settings::Override("backend.host", "localhost:8080");
    EXPECT_EQ(Settings::GetString("backend.host"), "localhost:8080");
}

TEST_F(SettingsTest, BoolAndNumberTexts) {
    struct Case {
        const char* text;
        int asBool;  // -1: not a flag
    };
    for (const Case& c :
         {Case{"true", 1}, Case{"ON", 1}, Case{"1", 1}, Case{"Yes", 1}, Case{"false", 0},
          Case{"off", 0}, Case{"0", 0}, Case{"maybe", -1}, Case{"", -1}}) {
        Settings::Override("flag", c.text);
        // Both fallbacks are tried, which tells a parsed flag from a fallback: "off" gives false
        // even when the fallback is true, while "maybe" gives back whichever fallback was passed.
        EXPECT_EQ(Settings::GetBool("flag", true), c.asBool == -1 ? true : c.asBool == 1) << c.text;
        EXPECT_EQ(Settings::GetBool("flag", false), c.asBool == -1 ? false : c.asBool == 1)
            << c.text;
    }
    Settings::Override("n", "99999999999");  // beyond int32
    EXPECT_EQ(Settings::GetInt("n", -1), -1);
    // Trailing letters reject the whole text; reading just the leading 12 would be wrong. The
    // spaces around -12 below are accepted.
    Settings::Override("n", "12abc");
    EXPECT_EQ(Settings::GetInt("n", -1), -1);
    Settings::Override("n", " -12 ");
    EXPECT_EQ(Settings::GetInt("n", -1), -12);
}

TEST_F(SettingsTest, SecretsNeverReachTheLogOrTheDump) {
    // api_key is secret by its name alone: nothing has declared it when the file is read.
    WriteFile(R"({"backend.api_key": "k3yFromTheFile", "backend.credential": "brindle"})");
    ASSERT_TRUE(Settings::Load());
    Settings::SetDefault("backend.credential_secret", "s3cretDefault0123456789", true);
    Settings::Override("backend.credential_secret", "s3cretFromCommandLine");

    LogCapture log;
    // The secrets sit inside a longer string here, so masking must find their values within a
    // message instead of relying on the key.
    std::string url = "https://" + Settings::GetString("backend.api_key") + ".LIVE.example/" +
                      Settings::GetString("backend.credential_secret");
    Log::Infof("POST {}", url);
    EXPECT_FALSE(log.Contains("k3yFromTheFile"));
    EXPECT_FALSE(log.Contains("s3cretFromCommandLine"));
    EXPECT_TRUE(log.Contains("https://***.LIVE.example/***"));

    std::string dump = Settings::Dump();
    EXPECT_EQ(dump.find("k3yFromTheFile"), std::string::npos);
    // The declared default and the override both begin with s3cret, so one search covers the two.
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
    EXPECT_NE(dump.find("backend.api_key = *** (settings.json)"), std::string::npos);
    EXPECT_NE(dump.find("backend.credential = \"brindle\" (settings.json)"), std::string::npos);
}

TEST_F(SettingsTest, BadJsonUsesDefaultsAndLeavesTheFileAlone) {
    // The double comma breaks the JSON after two well-formed members. Neither may be used: port
    // gives 8080, not 80, and the key gives the caller's "none".
    const std::string broken = R"({"backend.api_key": "abcdef123456", "port": 80,,})";
    WriteFile(broken);
    Settings::SetDefault("port", 8080);
    LogCapture log;
    EXPECT_EQ(Settings::GetInt("port", 0), 8080);
    EXPECT_EQ(Settings::GetString("backend.api_key", "none"), "none");
    EXPECT_TRUE(log.Contains(LogLevel::Error, Settings::FILE_NAME));
    EXPECT_FALSE(log.Contains("abcdef123456"));  // the file's text is never quoted
    EXPECT_EQ(Files::ReadText(dir_ / Settings::FILE_NAME), broken);

    // This is valid JSON, but its root is an array instead of an object, so Load must fail and log
    // exactly one error.
    WriteFile(R"(["not", "an", "object"])");
    log.Clear();
    EXPECT_FALSE(Settings::Load());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
