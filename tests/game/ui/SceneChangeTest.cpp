/*
 * Checks how a screen hands over to the next scene: the overlay and one-second wait of Load, and
 * the ad step of LoadWithAds. A fake mediation is hooked into SceneChange, and the fixture's
 * registered scenes append their names to Loads(), which the tests read after stepping the
 * harness. Time moves only through those steps, so a load that is still waiting shows as an empty
 * list.
 */
#include "game/ui/SceneChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/progress/GameConfig.h"
#include "game/progress/UserLocalData.h"
#include "game/ui/AlphaLoading.h"
#include "tests/game/ui/ScreenFixture.h"

using brindle::AlphaLoading;
using brindle::SceneChange;
using Ads = brindle::SceneChange::Ads;

namespace {

// A mediation that answers as told: `show` says whether an ad is shown; a shown ad closes
// when the test calls Close().
class FakeAds : public engine::Component, public brindle::IInterstitialAds {
public:
    // Keeps cbClose before calling cb, so the close is already in place while the answer is
    // handled. With closeAfterNoAd set, one call delivers both cb(false) and the close.
    void ShowAdsAndLoading(bool isMain, std::function<void(bool)> cb,
                           std::function<void()> cbClose) override {
        ++asked;
        lastMain = isMain;
        close = std::move(cbClose);
        if (cb) cb(show);
        if (!show && closeAfterNoAd && close) close();
    }
    void Close() {
        // Runs a copy, so a callback that replaces `close` does not destroy the function being
        // executed.
        if (auto c = close) c();
    }
    bool show = false;
    bool closeAfterNoAd = false;
    int asked = 0;
    bool lastMain = false;
    std::function<void()> close;
};

class SceneChangeTest : public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        h.LoadScene("Home");
        screen = engine::GameObject::Create("Screen")->AddComponent<engine::Component>();
        auto* adsObject = engine::GameObject::Create("Ads");
        // The mediation has to outlive scene loads, because tests go on using `ads` after a load.
        engine::DontDestroyOnLoad(adsObject);
        ads = adsObject->AddComponent<FakeAds>();
        SceneChange::SetInterstitialAds(ads, ads);
        Loads().clear();
    }
    std::vector<std::string>& Loads() { return screens_test::Loads(); }
    engine::Component* screen = nullptr;
    FakeAds* ads = nullptr;
};

}  // namespace

TEST_F(SceneChangeTest, TheOverlayComesUpAndTheSceneLoadsOneSecondLater) {
    ASSERT_TRUE(SceneChange::Load(screen, "ModeSelect", Ads::None));
    ASSERT_NE(AlphaLoading::Current(), nullptr);
    // 0.9 s and then 1.1 s in total bracket the one-second wait from both sides.
    h.StepSeconds(0.9);
    EXPECT_TRUE(Loads().empty());
    h.StepSeconds(0.2);
    EXPECT_EQ(Loads(), std::vector<std::string>{"ModeSelect"});
    EXPECT_EQ(ads->asked, 0);
    EXPECT_FALSE(AlphaLoading::Current()->isEnding()) << "the arriving screen ends it";
}

TEST_F(SceneChangeTest, TheAdStepDecidesWhenTheSceneLoads) {
    struct Case {
        const char* name;
        Ads ads;
        int playCounter;
        bool adShown;
        bool closeAfterNoAd;
        int asked;
        bool loadedBeforeClose;
    };
    const int due = brindle::GameConfig::TIME_PLAY_GAME_SHOW_CHANGE_SCREEN_ADS;
    // With the counter at due - 1, WhenDue skips the mediation even though an ad is ready; at due
    // it asks. Always asks even at 0. In the last row cb(false) and the close both arrive, yet
    // "Game" may load once.
    const std::vector<Case> cases = {
        {"not due yet: no ad asked", Ads::WhenDue, due - 1, true, false, 0, true},
        {"due, no ad shown: at once", Ads::WhenDue, due, false, false, 1, true},
        {"due, an ad shown: when it closes", Ads::WhenDue, due, true, false, 1, false},
        {"always: asked however new the player", Ads::Always, 0, true, false, 1, false},
        {"no ad and a close as well: one load", Ads::Always, 0, false, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        brindle::UserLocalData::SetNumberTimePlayGame(c.playCounter);
        ads->show = c.adShown;
        ads->closeAfterNoAd = c.closeAfterNoAd;
        ads->asked = 0;
        // Dropped between rows so that Close() below cannot run a callback left by an earlier row.
        ads->close = nullptr;
        Loads().clear();
        SceneChange::LoadWithAds("Game", c.ads, false);
        h.Step();
        EXPECT_EQ(ads->asked, c.asked);
        EXPECT_EQ(Loads().size(), c.loadedBeforeClose ? 1u : 0u);
        // Runs in rows that have already loaded too, where a late close must not add a second
        // load.
        ads->Close();
        h.Step();
        EXPECT_EQ(Loads(), std::vector<std::string>{"Game"});
    }
}

TEST_F(SceneChangeTest, WithoutAMediationTheSceneLoadsAsIfNoAdWasShown) {
    SceneChange::SetInterstitialAds(nullptr, nullptr);
    SceneChange::LoadWithAds("Home", Ads::Always, true);
    h.Step();
    EXPECT_EQ(Loads(), std::vector<std::string>{"Home"});
}

TEST_F(SceneChangeTest, TheMediationHookEndsWithItsOwner) {
    // The hook must read as null once its component is gone, not point at a destroyed object.
    engine::DestroyImmediate(ads->gameObject());
    EXPECT_EQ(SceneChange::InterstitialAds(), nullptr);
}

TEST_F(SceneChangeTest, NothingLoadsWhenTheLeavingScreenGoesFirst) {
    SceneChange::Load(screen, "Game", Ads::None);
    engine::Destroy(screen->gameObject());
    // Well past the one-second wait, so a load that survived its screen would have been recorded
    // by now.
    h.StepSeconds(1.5);
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(SceneChange::Load(nullptr, "Game", Ads::None));
}
