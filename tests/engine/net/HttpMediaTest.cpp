/*
 * Checks that HTTP answers become textures and audio clips, and that failures reach the callback
 * without one. The fixture serves a small PNG saved by the engine and a WAV file assembled by
 * hand, along with a page that is no picture and an error page that is one. Pictures need only
 * stepped frames. Sounds are decoded in the background after the download, so those tests also
 * wait for pending loads before they expect a callback.
 */
#include "engine/net/HttpMedia.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"
#include "tests/engine/net/LoopbackServer.h"

using namespace engine;
using brindle_test::LoopbackServer;

namespace {

// Upper bound on stepped frames, so that a callback that never comes fails the test instead of
// hanging it.
constexpr int kMaxFrames = 2'000'000;

// 0.1 s of 16-bit mono silence at 8000 Hz, as a WAV file.
std::string Wav() {
    const uint32_t frames = 800, rate = 8000, dataBytes = frames * 2;
    std::string w;
    // Copies the number in the machine's own byte order. WAV is little-endian, so this needs a
    // little-endian host.
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    w += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 36 + 1600 = 1636 for a file of 1644
    // bytes.
    u32(36 + dataBytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: 8000 frames of 2 bytes make 16,000. The next field is the size of one
    // frame.
    u32(rate * 2);
    u16(2);
    u16(16);
    w += "data";
    u32(dataBytes);
    w.append(dataBytes, '\0');
    return w;
}

class HttpMediaTest : public ::testing::Test {
protected:
    HttpMediaTest() {
        PixelImage img(3, 2, Color(0, 0, 1));
        // One red corner on a blue picture shows a flipped image or swapped red and blue when the
        // pixel is read back.
        img.Set(0, 0, Color(1, 0, 0));
        std::string path = h.dataDir() + "/banner.png";
        EXPECT_TRUE(img.SavePNG(path));
        // Filled before the server's routes are added and not changed afterwards, so the handlers
        // can read it from the server's threads.
        png = *Files::ReadText(path);
        auto& s = server.server();
        s.Get("/banner.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png, "image/png");
        });
        s.Get("/song.wav", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Wav(), "audio/wav");
        });
        s.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        s.Get("/gone.png", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(png, "image/png");  // even a picture-shaped error page is an error
        });
    }
    ~HttpMediaTest() override { h.engine().Shutdown(); }

    Harness h;
    LoopbackServer server;
    std::string png;
};

TEST_F(HttpMediaTest, PicturesDecodeOnlyFromOkAnswers) {
    // The outcome describes the transfer and the flag the decoding: /garbage arrives with Ok but
    // gives no texture, while /gone.png holds a valid picture and gives none because of its 404.
    struct Case {
        std::string url;
        bool texture;
        HttpOutcome outcome;
    } cases[] = {
        {server.Url("/banner.png"), true, HttpOutcome::Ok},
        {"file://" + h.dataDir() + "/banner.png", true, HttpOutcome::Ok},
        {server.Url("/garbage"), false, HttpOutcome::Ok},
        {server.Url("/gone.png"), false, HttpOutcome::HttpStatusError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        bool called = false;
        TexturePtr got;
        HttpRequest r = GetTexture(c.url, [&](TexturePtr t, const HttpRequest&) {
            called = true;
            got = t;
        });
        ASSERT_TRUE(h.StepUntil([&] { return called; }, kMaxFrames));
        EXPECT_EQ(r.outcome(), c.outcome);
        ASSERT_EQ(got != nullptr, c.texture);
        if (got) {
            EXPECT_EQ(got->width(), 3);
            EXPECT_EQ(got->height(), 2);
            EXPECT_EQ(got->ReadPixels().At(0, 0), Color(1, 0, 0));
        }
    }
}

TEST_F(HttpMediaTest, SoundsDecodeOffTheMainThreadAndSkipGoneOwners) {
    std::shared_ptr<AudioClip> clip;
    // A start value that tells "no callback yet" from the empty error of a success.
    std::string error = "not called";
    GetAudioClip(server.Url("/song.wav"), [&](std::shared_ptr<AudioClip> c, std::string e) {
        clip = std::move(c);
        error = std::move(e);
    });
    ASSERT_TRUE(h.StepUntil(
        [&] {
            // Waits for a running decode on each pass, so the frames that follow can deliver its
            // result.
            AudioClip::WaitForPendingLoads();
            return error != "not called";
        },
        kMaxFrames));
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 800);

    // The owner goes while the sound is being decoded: nothing calls back.
    auto* owner = GameObject::Create("Cell")->AddComponent<Component>();
    int calls = 0;
    HttpRequest r = GetAudioClip(
        server.Url("/song.wav"), [&](std::shared_ptr<AudioClip>, std::string) { ++calls; }, owner);
    // Done means only that the download has ended; decoding and the callback come later.
    ASSERT_TRUE(h.StepUntil([&] { return r.Done(); }, kMaxFrames));
    // Removes the owner now instead of at the end of a frame, before a step can deliver the clip.
    DestroyImmediate(owner->gameObject());
    AudioClip::WaitForPendingLoads();
    h.Step(3);
    EXPECT_EQ(calls, 0);

    std::string failure;
    GetAudioClip(server.Url("/garbage"), [&](std::shared_ptr<AudioClip> c, std::string e) {
        // The question mark stands for a callback without an error text, so the loop below still
        // ends once the call has come.
        failure = e.empty() ? "?" : e;
    });
    ASSERT_TRUE(h.StepUntil(
        [&] {
            AudioClip::WaitForPendingLoads();
            return !failure.empty();
        },
        kMaxFrames));
}

}  // namespace
