#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/services/ServicesTestFixture.h"

using namespace engine;
using brindle_test::ServicesTest;

namespace {

using UrlOpenerTest = ServicesTest;

TEST_F(UrlOpenerTest, OnlyCleanWebAddressesReachTheLauncher) {
    std::vector<std::vector<std::string>> launched;
    SystemUrlOpener opener([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.brindle.game&hl=vi", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM:8443/a/b_c-d.e~f/?q=1+2,3#top", true},
        {"https://[2001:db8::1]:443/x", true},
        {"https://example.com/%E1%BA%A1", true},
        {"https://medium.com/@brindle/post", true},
        {"javascript:alert(1)", false},
        {"javascript://example.com/%0Aalert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan#Intent;scheme=zxing;end", false},
        {"data:text/html,<script>", false},
        {"ftp://example.com/song.mp3", false},
        {"https://example.com/a b", false},
        {"https://example.com/a\tb", false},
        {"https://example.com/\n", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/;rm -rf", false},
        {"https://example.com/a|b", false},
        {"https://example.com/\"x\"", false},
        {"https://example.com/'x'", false},
        {"https://example.com/<x>", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/ạ", false},
        {"https://bank.example@evil.example/", false},
        {"https://-bad.example/", false},
        {"https://a..b/", false},
        {"https://example.com:0/", false},
        {"https://example.com:99999/", false},
        {"https:///path", false},
        {"https://", false},
        {"", false},
        {"-https://example.com", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        EXPECT_EQ(UrlOpener::IsSafeWebAddress(c.url), c.opens);
        EXPECT_EQ(opener.Open(c.url), c.opens);
        if (c.opens) {
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST_F(UrlOpenerTest, ALauncherThatCannotStartIsAFailure) {
    SystemUrlOpener opener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(opener.Open("https://example.com/"));
    SystemUrlOpener missing([](const std::vector<std::string>&) {
        return SystemUrlOpener::SpawnDetached({"brindle-no-such-program-xyz", "https://x.y/"});
    });
    EXPECT_FALSE(missing.Open("https://example.com/"));
    EXPECT_TRUE(SystemUrlOpener::SpawnDetached({"true"}));  // a real spawn, reaped in the back
}

}  // namespace
