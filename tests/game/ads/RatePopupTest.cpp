// The rating prompt: one offer in three, never again once "Rated", and its two steps.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/PromoTexts.h"
#include "game/ads/RatePopup.h"
#include "game/progress/PrefKeys.h"
#include "game/ui/ScreenKit.h"
#include "game/util/Texts.h"
#include "tests/game/ads/PromoFixture.h"

using namespace brindle;

namespace {

// Make and ShowIt put a prompt in a known state, since a single offer may or may not show it.
class RatePopupTest : public promo_test::PromoTest {
protected:
    RatePopup* Make() {
        RatePopup* p = RatePopup::Create(nullptr);
        h.Step();
        return p;
    }
    // Offers until the prompt shows (the draw is one in three).
    void ShowIt(RatePopup* p) {
        // RandomShow is a draw, so the loop retries; a hundred misses in a row have a chance of
        // (2/3)^100, practically nil. The ASSERT below leaves only this helper, not the test that
        // called it.
        for (int i = 0; i < 100 && !p->isShowing(); ++i) p->RandomShow();
        ASSERT_TRUE(p->isShowing());
    }
    // A button without a caption gives "", so the comparison fails with a readable message instead
    // of a null access.
    static std::string Caption(const engine::Ref<engine::Button>& b) {
        engine::Text* t = ScreenKit::CaptionOf(b.get());
        return t ? t->text : "";
    }
};

}  // namespace

TEST_F(RatePopupTest, OffersOnAboutOneCallInThreeAndNeverOnceRated) {
    RatePopup* p = Make();
    EXPECT_FALSE(p->isShowing()) << "prepared hidden";
    int shows = 0;
    for (int i = 0; i < 3000; ++i) {
        if (p->RandomShow()) ++shows;
        // Closes the prompt after each call, shown or not, so every draw starts from a hidden one.
        p->NotRate();
    }
    // 3000 draws at 1/3 average 1000 with a standard deviation of about 26, so 90 is roughly 3.5
    // deviations.
    EXPECT_NEAR(shows, 1000, 90);
    EXPECT_TRUE(h.log().Contains(" Is rate False"));

    engine::Prefs::SetInt(PrefKeys::RATED, 1);
    // Thirty refusals by luck alone would have a chance of (2/3)^30, about 5 in a million, so
    // passing shows that the stored flag decides.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(p->RandomShow());
    EXPECT_TRUE(h.log().Contains(" Is rate True"));
    EXPECT_FALSE(p->isShowing());
}

TEST_F(RatePopupTest, YesTwiceOpensTheStorePageAndStoresRatedOtherAnswersOnlyClose) {
    struct Case {
        const char* name;
        bool first, second;  // yes / no at each step (second unused after a first no)
        bool rated;
    };
    const Case cases[] = {
        {"no", false, false, false},
        {"yes then no", true, false, false},
        {"yes then yes", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag and the list of opened links outlast a row; both are reset so that each row
        // starts unrated and counts only its own links.
        engine::Prefs::DeleteKey(PrefKeys::RATED);
        opener->opened.clear();
        RatePopup* p = Make();
        ShowIt(p);
        EXPECT_EQ(p->status->text, Texts::Get(PromoTexts::RATE_ENJOY));
        EXPECT_EQ(Caption(p->btnYes), "Có chứ <3");
        EXPECT_EQ(Caption(p->btnNo), "Ghét vãi");
        (c.first ? p->btnYes : p->btnNo)->Press();
        // A first yes keeps the prompt and swaps its texts for the second question, using the same
        // two buttons.
        if (c.first) {
            EXPECT_EQ(p->status->text, Texts::Get(PromoTexts::RATE_LIKE));
            EXPECT_EQ(Caption(p->btnYes), "Ngay và luôn");
            EXPECT_EQ(Caption(p->btnNo), "Biến !!!");
            h.StepSeconds(0.3);  // the re-show: away and back
            EXPECT_TRUE(p->isShowing());
            (c.second ? p->btnYes : p->btnNo)->Press();
        }
        EXPECT_FALSE(p->isShowing());
        EXPECT_EQ(RatePopup::isRated(), c.rated);
        EXPECT_EQ(opener->opened.size(), c.rated ? 1u : 0u);
        if (c.rated) {
            EXPECT_EQ(opener->opened[0], GameConfig::GAME_URL);
        }
    }
}
