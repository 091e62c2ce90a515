/*
 * Checks which web addresses and picture paths SystemUrlOpener passes on, and in what form. The
 * launcher is a callable given to the constructor, so tests can record the argument list it
 * receives or make it fail without starting a browser. Open takes web addresses and OpenFile takes
 * local picture paths; for refused input both return false and leave the launcher uncalled.
 * SpawnDetached is also run for real, with a missing program and with a harmless one.
 */
#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/Files.h"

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
    // Near misses sit beside accepted forms. An @ in the path is fine, but before the first slash
    // it makes evil.example the host and bank.example a mere user name. %E1 is a whole escape,
    // while %4 is cut short and %zz is not hexadecimal. Port 8443 passes; 0 and 99999 fall outside
    // 1 to 65535. The last address uses only plain letters after the host, so its 3020 characters
    // are the reason to refuse it.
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
        // All cases share one record; without this, a refused address would still see the launch
        // of the case before it.
        launched.clear();
        // The static check and the opener are held to the same answer, so that neither can change
        // alone.
        EXPECT_EQ(UrlOpener::IsSafeWebAddress(c.url), c.opens);
        EXPECT_EQ(opener.Open(c.url), c.opens);
        if (c.opens) {
            // Exactly one launch, with the address unchanged as a single argument, so characters
            // such as & and ? are not split or interpreted on the way.
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST_F(UrlOpenerTest, ALauncherThatCannotStartIsAFailure) {
    SystemUrlOpener opener([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(opener.Open("https://example.com/"));
    // A program that does not exist must come back as false from SpawnDetached itself, and Open
    // must pass that result on.
    SystemUrlOpener missing([](const std::vector<std::string>&) {
        return SystemUrlOpener::SpawnDetached({"brindle-no-such-program-xyz", "https://x.y/"});
    });
    EXPECT_FALSE(missing.Open("https://example.com/"));
    EXPECT_TRUE(SystemUrlOpener::SpawnDetached({"true"}));  // a real spawn, reaped in the back
}

TEST_F(UrlOpenerTest, OnlyAPictureFileJustWrittenOpensAsAFileAddress) {
    std::vector<std::vector<std::string>> launched;
    SystemUrlOpener opener([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    namespace fs = std::filesystem;
    // Paths that are not canonical are refused, so a temporary folder reached through a link would
    // make even the good cases fail.
    const std::string dir = fs::canonical(h.dataDir()).string();
    const std::string plain = dir + "/Brindle-1.png";
    const std::string spaced = dir + "/My Pictures/Brindle $(x) 'q'.png";
    const std::string folderPng = dir + "/folder.png";
    const std::string linked = dir + "/link.png";
    ASSERT_TRUE(Files::WriteText(plain, "png"));
    // Nothing else here creates "My Pictures", so this relies on WriteText making the missing
    // folder.
    ASSERT_TRUE(Files::WriteText(spaced, "png"));
    ASSERT_TRUE(Files::WriteText(dir + "/notes.txt", "text"));
    // A folder with a picture's ending and a link to an accepted picture: the name alone would let
    // both through, so only a look at the file system can refuse them.
    ASSERT_TRUE(Files::MakeDirs(folderPng));
    fs::create_symlink(plain, linked);
    struct Case {
        std::string path;
        std::string address;  // "" = refused
    };
    // Slashes stay as separators while a space becomes %20, $ becomes %24, brackets %28 and %29,
    // and a quote %27. The path with ".." leads back to the very file accepted in the first case,
    // so its spelling alone gets it refused.
    const Case cases[] = {
        {plain, "file://" + dir + "/Brindle-1.png"},
        // Every byte a viewer or a shell could read as more than a name is encoded.
        {spaced, "file://" + dir + "/My%20Pictures/Brindle%20%24%28x%29%20%27q%27.png"},
        {dir + "/notes.txt", ""},  // not a picture
        {folderPng, ""},           // not a file
        {linked, ""},              // a link points elsewhere
        {dir + "/../" + fs::path(dir).filename().string() + "/Brindle-1.png", ""},  // not canonical
        {"Brindle-1.png", ""},                                                      // not absolute
        {dir + "/missing.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        launched.clear();
        EXPECT_EQ(UrlOpener::PictureFileAddress(c.path), c.address);
        // The expected address also says whether the launch happens: empty means OpenFile returns
        // false.
        EXPECT_EQ(opener.OpenFile(c.path), !c.address.empty());
        if (c.address.empty())
            EXPECT_TRUE(launched.empty());
        else
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.address}}));
    }
    // The web path still refuses file addresses, even of the same picture.
    EXPECT_FALSE(opener.Open("file://" + plain));
}

}  // namespace
