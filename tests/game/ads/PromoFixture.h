#pragma once
// The game's own promotions on the harness clock: the built assets (the content's local
// promotions and art), a recording URL opener and analytics, a local HTTP server for the
// pictures, and the backend client over a fake transport for the banner replies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/io/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/render/PixelImage.h"
#include "engine/services/Services.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/ServiceDoubles.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/progress/GameConfig.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/game/catalogue/BackendFixture.h"

namespace promo_test {

// A small real picture, as the server would send it (PNG bytes).
inline std::string PictureBytes(engine::Color c = engine::Color(0.2f, 0.6f, 1.0f, 1.0f), int w = 64,
                                int h = 10) {
    engine::PixelImage img(w, h, c);
    // A name of this process and call alone: test programs run side by side, and the server's
    // threads may ask for two pictures at once.
    static std::atomic<int> calls{0};
    const std::string tmp = "/tmp/brindle-promo-picture-" + std::to_string(getpid()) + "-" +
                            std::to_string(calls++) + ".png";
    std::string out;
    if (img.SavePNG(tmp)) {
        std::FILE* f = std::fopen(tmp.c_str(), "rb");
        char buf[4096];
        size_t n;
        while (f && (n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        if (f) std::fclose(f);
        std::remove(tmp.c_str());
    }
    return out;
}

class PromoTest : public ::testing::Test {
protected:
    PromoTest() : h(ads_test::AdsWorld::Options()) {
        engine::Services::Reset();
        engine::Settings::Reset();
        brindle::GameConfig::ResetToDefaults();
        engine::Random::InitState(11);
        engine::InstallNullRenderer(h);
        engine::Services::SetUrls(opener);
        engine::Services::SetAnalytics(analytics);
        media.server().Get(
            "/media/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
                ++fetches;
                const std::string name = req.matches[1];
                if (name.rfind("bad", 0) == 0)
                    return res.set_content("<html>not a picture</html>", "image/png");
                res.set_content(PictureBytes(), "image/png");
            });
    }
    ~PromoTest() override {
        brindle::GSRestAPI::transport = nullptr;
        engine::Services::Reset();
        engine::Settings::Reset();
    }
    // The backend over a fake transport that the test answers.
    void UseBackend() {
        brindle::GSRestAPI::DeclareSettings();
        engine::Settings::Override(brindle::GSRestAPI::SETTING_BASE_URL, "http://127.0.0.1:9");
        engine::Settings::Override(brindle::GSRestAPI::SETTING_API_KEY, brindle::test::kKey);
        engine::Settings::Override(brindle::GSRestAPI::SETTING_CREDENTIAL,
                                   brindle::test::kCredential);
        engine::Settings::Override(brindle::GSRestAPI::SETTING_CREDENTIAL_SECRET,
                                   brindle::test::kSecret);
        fake = std::make_shared<brindle::test::FakeTransport>();
        brindle::GSRestAPI::transport = fake;
        brindle::GSRestAPI::Ensure();
        h.Step();
    }
    // Steps until the HTTP work of the pictures is done (the transfers run on real sockets, so
    // a count of frames alone may end before a reply is in), then a few frames more.
    void Settle(int frames = 5) {
        EXPECT_TRUE(h.StepUntil([] { return engine::HttpClient::Get().InFlight() == 0; }));
        h.Step(frames);
    }

    // The picture server outlives the harness: the client's kept-alive connection closes
    // first, so the server stops at once instead of waiting out the connection.
    brindle_test::LoopbackServer media;
    std::atomic<int> fetches{0};
    engine::Harness h;
    std::shared_ptr<engine::RecordingUrlOpener> opener =
        std::make_shared<engine::RecordingUrlOpener>();
    std::shared_ptr<ads_test::RecordedAnalytics> analytics =
        std::make_shared<ads_test::RecordedAnalytics>();
    std::shared_ptr<brindle::test::FakeTransport> fake;
};

}  // namespace promo_test
