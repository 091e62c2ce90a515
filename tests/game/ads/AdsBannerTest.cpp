// The bottom banner and the room BannerArea keeps for it; the tracking-consent component.
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/TrackingConsentRequest.h"
#include "game/ui/ScreenKit.h"
#include "tests/game/ads/AdsFixture.h"

using brindle::BannerArea;
using brindle::ScreenKit;
using engine::RectTransform;

namespace ads_test {
namespace {

// A screen of the reference size laid out the way every screen is: its content in the safe
// area, the banner area along the bottom.
struct BannerScreen {
    RectTransform* content = nullptr;
    RectTransform* area = nullptr;
    float width = 0;  // canvas units
    BannerScreen() {
        auto* canvas = ScreenKit::NewCanvas("Screen", 0)->GetComponent<engine::Canvas>();
        RectTransform* root = canvas->rectTransform();
        content = BannerArea::CreateSafeArea(root);
        area = static_cast<RectTransform*>(BannerArea::ins()->transform());
        canvas->UpdateRoot();
        width = root->rect().width;
    }
};

TEST(AdsBanner, TheLayoutMakesRoomWhileTheBannerShowsAndGivesItBackWhenHidden) {
    AdsWorld w;
    BannerScreen screen;
    ASSERT_GT(screen.width, 0);
    EXPECT_EQ(BannerArea::ins()->gameObject(), screen.area->gameObject());
    EXPECT_EQ(screen.area->GetSiblingIndex(), 1);  // drawn above the content

    w.Start();  // shows the banner once it has loaded
    w.Settle();
    EXPECT_TRUE(w.h.log().Contains("Banner size 1080x168"));
    EXPECT_FLOAT_EQ(BannerArea::heightDevideWidth, 168.0f / 1080.0f);
    const float room = screen.width * 168.0f / 1080.0f;
    EXPECT_NEAR(screen.area->sizeDelta().y, room, 0.01f);
    EXPECT_NEAR(screen.content->offsetMin().y, room, 0.01f);

    w.manager->hideBannerView();
    EXPECT_FLOAT_EQ(BannerArea::heightDevideWidth, 0.0f);
    EXPECT_FALSE(w.manager->isShowBanner);
    w.h.Step();  // the area shrinks back on its next frame
    EXPECT_FLOAT_EQ(screen.area->sizeDelta().y, 0.0f);
    EXPECT_FLOAT_EQ(screen.content->offsetMin().y, 0.0f);

    w.manager->showBannerView();
    w.h.Step();
    EXPECT_NEAR(screen.area->sizeDelta().y, room, 0.01f);
}

TEST(AdsBanner, HiddenBeforeItLoadedStaysHidden) {
    AdsWorld w;
    w.Start();
    w.manager->hideBannerView();
    w.Settle();
    EXPECT_FLOAT_EQ(BannerArea::heightDevideWidth, 0.0f);
    EXPECT_FALSE(w.h.log().Contains("Banner size"));
}

TEST(AdsBanner, AFailedLoadIsLoggedAndAskedForAgainOnlyWhenShownAgain) {
    Networks n;
    n.a = EMPTY;
    AdsWorld w(n);
    BannerScreen screen;
    w.Start();
    w.Settle(3);
    EXPECT_TRUE(w.h.log().Contains("Fail to load banner No fill."));
    EXPECT_FLOAT_EQ(BannerArea::heightDevideWidth, 0.0f);
    EXPECT_FLOAT_EQ(screen.area->sizeDelta().y, 0.0f);

    w.h.log().Clear();
    w.Settle(3);
    EXPECT_FALSE(w.h.log().Contains("Fail to load banner"));  // no retry loop
    w.manager->showBannerView();
    w.Settle();
    EXPECT_TRUE(w.h.log().Contains("Fail to load banner No fill."));
}

TEST(AdsTrackingConsent, DoesNothingWhenCreatedAndAsksOnlyWhenTold) {
    AdsWorld w;
    engine::Settings::Override("tracking.consent", "denied");
    auto* consent =
        engine::GameObject::Create("Consent")->AddComponent<brindle::TrackingConsentRequest>();
    w.h.Step(3);
    EXPECT_FALSE(consent->answered);
    engine::TrackingStatus got = engine::TrackingStatus::NotDetermined;
    consent->Request([&](engine::TrackingStatus s) { got = s; });
    w.h.Step(2);
    EXPECT_TRUE(consent->answered);
    EXPECT_EQ(got, engine::TrackingStatus::Denied);
}

}  // namespace
}  // namespace ads_test
