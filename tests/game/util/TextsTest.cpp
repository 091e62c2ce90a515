// The tables of texts: Vietnamese built in, the other languages from the assets, every key in
// every language with the same blanks to fill.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/testing/Harness.h"
#include "game/util/Texts.h"

namespace brindle {
namespace {

// The assets folder must be given when the harness is built, since the tables are read from it.
engine::HarnessOptions WithAssets() {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    return o;
}

struct TextsTest : ::testing::Test {
    // The harness member is built before this body runs, so the assets path is already set when
    // the tables are read.
    TextsTest() { Texts::Reload(); }
    // Language and tables outlive a single test. The path is put back before the reload, because
    // one test points it at a folder of its own and the next would otherwise see those tables.
    ~TextsTest() override {
        Texts::SetLanguage(Texts::DEFAULT_LANGUAGE);
        engine::Paths::SetAssetsPath(BRINDLE_TEST_ASSETS_DIR);
        Texts::Reload();
    }
    engine::Harness h{WithAssets()};
};

// Collects the numbered blanks such as {0} with their repeats but without their order. "{0} of
// {1}" and "{1} of {0}" count as equal, since a translation may reorder them, while using {0}
// twice differs from using it once.
std::multiset<std::string> Blanks(const std::string& text) {
    static const std::regex blank(R"(\{\d+\})");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), blank);
         it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

// The conversations are the stages' own texts in Vietnamese ("maps/<id>Dialogue"); the other
// languages carry them as "dialogue.<id>Dialogue".
bool IsDialogue(const std::string& key) {
    // Looking backwards from position 0 can match only at the start, so this is a prefix test.
    return key.rfind("dialogue.", 0) == 0;
}

TEST_F(TextsTest, EveryKeyIsInEveryLanguageWithTheSameBlanks) {
    const auto languages = Texts::Languages();
    ASSERT_GE(languages.size(), 2u);
    EXPECT_EQ(languages[0].code, "vi");
    EXPECT_EQ(languages[0].name, "Tiếng Việt");
    const std::vector<std::string> vi = Texts::Keys("vi");
    ASSERT_FALSE(vi.empty());
    for (const auto& lang : languages) {
        SCOPED_TRACE(lang.code);
        std::vector<std::string> keys = Texts::Keys(lang.code);
        // The Vietnamese table has no conversations, so they are taken out before the key sets are
        // compared. The next test covers them.
        std::erase_if(keys, IsDialogue);
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()),
                  std::set<std::string>(vi.begin(), vi.end()));
        for (const std::string& key : vi) {
            const std::string* text = Texts::Find(lang.code, key);
            if (!text) continue;  // reported above
            EXPECT_FALSE(text->empty()) << key;
            EXPECT_EQ(Blanks(*text), Blanks(*Texts::Find("vi", key))) << key;
        }
    }
}

// Every stage conversation has its translation in every other language, line for line, each
// line spoken by the same character.
TEST_F(TextsTest, EveryConversationIsTranslatedLineForLine) {
    // Splits a text into lines and drops the empty ones, so blank lines between speeches may
    // differ.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(line);
        return out;
    };
    // Takes the start of a line up to and including its colon, so "An: hello" gives "An:". The
    // search begins at the second character. Without a colon, npos + 1 wraps to 0 and the result
    // is empty, so two lines without a speaker agree.
    auto speaker = [](const std::string& line) { return line.substr(0, line.find(':', 1) + 1); };
    int conversations = 0;
    const std::string maps = engine::Paths::Join(engine::Paths::AssetsPath(), "maps");
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        const std::string file = entry.path().filename().string();
        // "Dialogue.txt" has 12 characters. The length is tested first, because for a shorter name
        // the subtraction would wrap and substr would throw.
        if (file.size() < 12 || file.substr(file.size() - 12) != "Dialogue.txt") continue;
        ++conversations;
        const auto vi = lines(*engine::Files::ReadText(entry.path().string()));
        for (const auto& lang : Texts::Languages()) {
            if (lang.code == Texts::DEFAULT_LANGUAGE) continue;
            // The last four characters, ".txt", are cut off: "3Dialogue.txt" becomes the key
            // "dialogue.3Dialogue".
            const std::string key = "dialogue." + file.substr(0, file.size() - 4);
            const std::string* text = Texts::Find(lang.code, key);
            ASSERT_NE(text, nullptr) << lang.code << " lacks " << key;
            const auto other = lines(*text);
            // This has to stop the test on a mismatch, as the loop below uses one index for both
            // lists.
            ASSERT_EQ(other.size(), vi.size()) << key;
            for (size_t i = 0; i < vi.size(); ++i)
                EXPECT_EQ(speaker(other[i]), speaker(vi[i])) << key << " line " << i + 1;
        }
    }
    // Without a minimum, a folder with no conversations would pass without checking anything.
    EXPECT_GE(conversations, 8);
}

TEST_F(TextsTest, ALanguageSwitchesEveryTextAndALackingOneFallsBack) {
    EXPECT_EQ(Texts::Get("settings.title"), "Cài đặt");
    int changed = 0;
    // The callback refers to a local counter, so it has to be unsubscribed before the test ends.
    // The count stays at 1 because the refused language raises no event.
    auto token = Texts::onLanguageChanged.Subscribe([&] { ++changed; });
    EXPECT_TRUE(Texts::SetLanguage("en"));
    EXPECT_EQ(Texts::Get("settings.title"), "Settings");
    EXPECT_EQ(Texts::Format("settings.lane", {"3"}), "Lane 3");
    EXPECT_FALSE(Texts::SetLanguage("xx"));  // no table: nothing changes
    EXPECT_EQ(Texts::language(), "en");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Texts::Get("no.such.key"), "no.such.key");
    Texts::onLanguageChanged.Unsubscribe(token);
}

TEST_F(TextsTest, TheDesktopsLocalePicksALanguageTheGameSpeaks) {
    // The part before the underscore or dot picks the language, in either letter case. A locale
    // with no table, and an empty one, lead to Vietnamese.
    const std::pair<const char*, const char*> cases[] = {
        {"vi_VN.UTF-8", "vi"}, {"en_GB.UTF-8", "en"}, {"en", "en"}, {"EN_us", "en"},
        {"fr_FR.UTF-8", "vi"}, {"C", "vi"},           {"", "vi"},   {"C.UTF-8", "vi"}};
    for (auto [locale, code] : cases) EXPECT_EQ(Texts::LanguageForLocale(locale), code) << locale;
}

// A third language is a file in the texts folder: no code.
TEST_F(TextsTest, ANewLanguageIsANewFile) {
    // The new file goes into the harness's own data folder, which leaves the real assets
    // untouched.
    const std::string assets = h.dataDir() + "/assets";
    ASSERT_TRUE(engine::Files::WriteText(
        assets + "/texts/de.json",
        R"({"_language": {"code": "de", "name": "Deutsch"}, "settings.title": "Einstellungen"})"));
    engine::Paths::SetAssetsPath(assets);
    // Changing the path alone does not read the new file; the tables have to be loaded again.
    Texts::Reload();
    ASSERT_TRUE(Texts::SetLanguage("de"));
    EXPECT_EQ(Texts::Get("settings.title"), "Einstellungen");
    EXPECT_EQ(Texts::Get("settings.done"), "Xong");  // not translated yet: the default's
    EXPECT_EQ(Texts::LanguageForLocale("de_AT"), "de");
}

}  // namespace
}  // namespace brindle
