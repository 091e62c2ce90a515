// The download cache's fetch-and-store by type, its file operations, and the connectivity
// probe's counter. Sources are local files (the HTTP client reads file:// addresses from disk),
// so every outcome is exact and nothing waits on a network.
#include <gtest/gtest.h>

#include <optional>

#include "engine/io/Files.h"
#include "engine/render/PixelImage.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ImageDownloader.h"
#include "game/catalogue/NetworkConnectionStatus.h"
#include "tests/game/catalogue/BackendFixture.h"

namespace brindle::test {
namespace {

class DownloadCacheTest : public ::testing::Test {
protected:
    std::string Data(const std::string& rel) const { return engine::Paths::Join(h.dataDir(), rel); }
    // Runs one download to the end; the callback's value, or none when it never came.
    std::optional<bool> Download(const std::string& source, const std::string& name,
                                 const std::string& type) {
        std::optional<bool> got;
        int calls = 0;
        ImageDownloader::download(source, name, type, [&](bool ok) {
            got = ok;
            ++calls;
        });
        EXPECT_FALSE(got) << "called back from inside download()";
        h.StepUntil([&] { return got.has_value(); }, 600);
        h.Step(3);
        EXPECT_LE(calls, 1);
        return got;
    }

    engine::Harness h;
};

TEST_F(DownloadCacheTest, EachTypeStoresWhatItSaysAndFailuresWriteNothing) {
    engine::PixelImage red(3, 2, engine::Color::Red());
    ASSERT_TRUE(red.SavePNG(Data("src/picture.png")));
    WriteFile(Data("src/list.json"), R"({"a": 1})");
    WriteFile(Data("src/garbage.png"), "this is not a picture");
    struct Case {
        const char* name;
        std::string source, target, type;
        bool ok;
    } cases[] = {
        {"a picture", "file://" + Data("src/picture.png"), "/p.png", "image", true},
        {"JSON as received", Data("src/list.json"), "/l.json", "json", true},
        {"an undecodable picture", Data("src/garbage.png"), "/g.png", "image", false},
        {"an unknown type", Data("src/list.json"), "/u.json", "zip", false},
        {"a failed fetch", Data("src/absent.png"), "/a.png", "image", false},
        {"a name outside the folder", Data("src/list.json"), "/../escape.json", "json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Download(c.source, c.target, c.type), c.ok);
        EXPECT_EQ(engine::Files::IsFile(Data(c.target)), c.ok);
    }
    EXPECT_FALSE(engine::Files::Exists(engine::Paths::Join(h.dataDir(), "../escape.json")));
    auto stored = engine::PixelImage::Load(Data("p.png"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width, 3);
    EXPECT_EQ(stored->At(0, 0), engine::Color::Red());
    EXPECT_EQ(ReadFile(Data("l.json")), R"({"a": 1})");

    // A download over an existing file replaces it.
    WriteFile(Data("src/list.json"), R"({"a": 2})");
    EXPECT_EQ(Download(Data("src/list.json"), "/l.json", "json"), true);
    EXPECT_EQ(ReadFile(Data("l.json")), R"({"a": 2})");
}

TEST_F(DownloadCacheTest, FileOperationsReportErrorsInsteadOfThrowing) {
    EXPECT_TRUE(ImageDownloader::writeText("/notes/a.txt", "xin chào"));
    EXPECT_TRUE(ImageDownloader::isFileExist("/notes/a.txt"));
    EXPECT_EQ(ImageDownloader::loadText("/notes/a.txt"), "xin chào");
    // A folder stands where the file would go: the write fails, is logged, and returns false.
    ASSERT_TRUE(engine::Files::MakeDirs(Data("taken.json")));
    EXPECT_FALSE(ImageDownloader::writeText("/taken.json", "{}"));
    EXPECT_FALSE(ImageDownloader::writeText("../x.json", "{}"));
    EXPECT_EQ(ImageDownloader::loadText("/missing.txt"), "");
    EXPECT_EQ(ImageDownloader::loadSprite("/missing.png"), nullptr);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "missing.png"));
    WriteFile(Data("empty.png"), "");
    EXPECT_EQ(ImageDownloader::loadSprite("/empty.png"), nullptr);

    ASSERT_TRUE(engine::PixelImage(4, 4, engine::Color::White()).SavePNG(Data("test.png")));
    auto sprite = ImageDownloader::loadSprite("/test.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0.5f, 0.5f));
    auto* go = engine::GameObject::Create("raw");
    auto* raw = go->AddComponent<engine::RawImage>();
    EXPECT_TRUE(ImageDownloader::loadImage(raw, "/test.png"));
    EXPECT_NE(raw->texture, nullptr);
    EXPECT_FALSE(ImageDownloader::loadImage(raw, "/garbage.png"));
}

TEST_F(DownloadCacheTest, ProbeTurnsFalseAfterThreeFailuresAndTrueAfterOneSuccess) {
    const std::string target = Data("ping");
    auto* go = engine::GameObject::Create("probe");
    auto* probe = go->AddComponent<NetworkConnectionStatus>();
    probe->checkNetworkURL = target;  // a local file: there = an answer, gone = none
    probe->checkNetworkTime = 1;
    probe->checkNetworkCount = 3;
    NetworkConnectionStatus::setActive(true);
    h.Step();
    EXPECT_EQ(NetworkConnectionStatus::ins.get(), probe);

    // One probe a second (real time): step a second and a bit, then let the probe report.
    auto probeOnce = [&] {
        const int before = probe->numberError;
        h.StepSeconds(1.05);
        h.StepUntil([&] { return probe->numberError != before || probe->numberError == 0; }, 20);
        h.Step(2);
    };
    probeOnce();
    EXPECT_EQ(probe->numberError, 1);
    EXPECT_TRUE(probe->isConnected);
    probeOnce();
    EXPECT_TRUE(probe->isConnected);
    probeOnce();
    EXPECT_EQ(probe->numberError, 3);
    EXPECT_FALSE(probe->isConnected);
    EXPECT_TRUE(h.log().Contains("CHECKED NETWORK ERROR :: PING URL " + target));

    WriteFile(target, "pong");
    probeOnce();
    EXPECT_EQ(probe->numberError, 0);
    EXPECT_TRUE(probe->isConnected);

    // Polling stops with the screen; checkNetwork answers without touching the flag.
    NetworkConnectionStatus::setActive(false);
    engine::Files::Delete(target);
    h.StepSeconds(5);
    EXPECT_TRUE(probe->isConnected);
    std::optional<bool> once;
    probe->checkNetwork([&](bool ok) { once = ok; });
    h.StepUntil([&] { return once.has_value(); }, 20);
    EXPECT_EQ(once, false);
    EXPECT_TRUE(probe->isConnected);
}

}  // namespace
}  // namespace brindle::test
