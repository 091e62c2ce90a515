// The promotion banner of a slot: the backend's reply table, the picture put in place (and the
// previous one serving when a download fails), the room it takes only while it shows, and a tap
// that opens the link through the URL opener with its analytics event.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/BannerAds.h"
#include "game/ui/ScreenKit.h"
#include "tests/game/ads/PromoFixture.h"

using namespace brindle;

namespace {

class BannerAdsTest : public promo_test::PromoTest {
protected:
    BannerAdsTest() { UseBackend(); }
    // A banner under a list area whose bottom edge sits 215 units up.
    BannerAds* Make() {
        area = ScreenKit::NewRect("ListArea", nullptr);
        area->SetAnchors({0, 0}, {1, 1});
        area->SetOffsetMin({10, 215});
        BannerAds* b = BannerAds::Create(nullptr, "levelselect");
        b->listReposition.emplace_back(area);
        h.Step();  // Start: the request goes out
        return b;
    }
    std::string Reply(const std::string& image,
                      const std::string& url = "https://brindle.example/x") {
        return nlohmann::json{{"url", url}, {"imageUrl", image}, {"text", "Bài mới trên mạng"}}
            .dump();
    }
    engine::RectTransform* area = nullptr;
};

}  // namespace

TEST_F(BannerAdsTest, WhatEachReplyShows) {
    struct Case {
        const char* name;
        long status;
        std::string text;
        bool shows;
    };
    const Case cases[] = {
        {"empty banner {}", 200, "{}", false},
        {"server error", 500, "", false},
        {"not json", 200, "<html>", false},
        {"link that is not http(s)", 200, Reply("", "javascript:alert(1)"), false},
        {"caption only, no picture", 200, Reply(""), true},
        {"picture that does not decode", 200, Reply(media.Url("/media/bad.png")), false},
        {"picture", 200, Reply(media.Url("/media/levelselect.png")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BannerAds* b = Make();
        ASSERT_EQ(fake->sent.size(), 1u);
        EXPECT_NE(fake->bodies.back().find(
                      R"("get_banner_ads":true,"gameId":"brindle","adsId":"levelselect")"),
                  std::string::npos)
            << fake->bodies.back();
        fake->Answer(c.status, c.text);
        const int before = fetches;
        const std::string name = c.name;
        if (name.find("picture") != std::string::npos &&
            name.find("no picture") == std::string::npos) {
            ASSERT_TRUE(h.StepUntil([&] { return fetches > before; }));
        }
        Settle();
        EXPECT_EQ(b->isShowing(), c.shows);
        // The list ends above the banner exactly while it shows.
        EXPECT_EQ(area->offsetMin().y, c.shows ? 215 + b->roomHeight : 215);
        if (c.shows) {
            EXPECT_EQ(b->text->text, "Bài mới trên mạng");
        }
        engine::DestroyImmediate(b->gameObject());
        engine::DestroyImmediate(area->gameObject());
        engine::Files::Delete(engine::Paths::Join(h.dataDir(), "banner_levelselect.png"));
    }
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(BannerAdsTest, ATapOpensTheLinkAndAFailedDownloadKeepsTheLastPicture) {
    BannerAds* b = Make();
    fake->Answer(200,
                 Reply(media.Url("/media/levelselect.png"), "https://brindle.example/online/song"));
    ASSERT_TRUE(h.StepUntil([&] { return b->isShowing(); }));
    EXPECT_TRUE(b->image->gameObject()->activeSelf());
    EXPECT_TRUE(engine::Files::IsFile(engine::Paths::Join(h.dataDir(), "banner_levelselect.png")));
    b->button->Press();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://brindle.example/online/song"}));
    EXPECT_EQ(analytics->designs, (std::vector<std::string>{"BannerAds:Click-levelselect="}));
    engine::DestroyImmediate(b->gameObject());
    engine::DestroyImmediate(area->gameObject());

    // Next time the picture cannot be fetched: the copy from before serves.
    BannerAds* again = Make();
    fake->Answer(200, Reply(media.Url("/media/bad.png")));
    ASSERT_TRUE(h.StepUntil([&] { return again->isShowing(); }));
    EXPECT_TRUE(again->image->sprite());

    // The switch off: no request at all.
    GameConfig::IS_SHOW_MY_ADS_POPUP = 0;
    const size_t asked = fake->bodies.size();
    BannerAds* off = BannerAds::Create(nullptr, "home");
    h.Step();
    EXPECT_EQ(fake->bodies.size(), asked);
    EXPECT_FALSE(off->isShowing());
}
