// The ball store's rules without a scene: each cell's real status, prices past the end of the
// list, buying and selecting (what the store holds afterwards), the diamonds a result pays,
// the nickname's length in letters, and whose opponent part is open on a fresh install.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Prefs.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoreRules.h"
#include "game/progress/SwapUnlock.h"
#include "game/util/StringUtils.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;
using GS = GameStatic;
using Choice = StoreRules::Choice;

class StoreRulesTest : public ProgressTest {};

// Every cell shows what the ball is to the player: the store used to build every cell locked,
// so a bought ball showed "Locked" and its price until it was selected.
TEST_F(StoreRulesTest, EachCellShowsItsRealStatus) {
    struct Case {
        const char* what;
        int id, price, selected;
        bool bought;
        BALL_STATUS status;
    } cases[] = {
        {"the selected ball", 2, 3, 2, true, SELECTED},
        {"the selected ball, free", 0, 0, 0, false, SELECTED},
        {"bought, not selected", 3, 6, 0, true, UNSELECTED},
        {"free, not selected", 1, 0, 0, false, UNSELECTED},
        {"priced and not bought", 4, 10, 0, false, LOCKED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreRules::StatusOf(c.id, c.price, c.selected, c.bought), c.status) << c.what;

    // From the store: a fresh install has ball 0 in play, ball 1 free, the rest to buy.
    const auto& prices = StoreRules::DefaultBallPrices();
    EXPECT_EQ(StoreRules::StoredStatus(0, StoreRules::PriceOf(prices, 0)), SELECTED);
    EXPECT_EQ(StoreRules::StoredStatus(1, StoreRules::PriceOf(prices, 1)), UNSELECTED);
    EXPECT_EQ(StoreRules::StoredStatus(2, StoreRules::PriceOf(prices, 2)), LOCKED);
    GS::unLockBall(2);
    EXPECT_EQ(StoreRules::StoredStatus(2, StoreRules::PriceOf(prices, 2)), UNSELECTED);
}

TEST_F(StoreRulesTest, APriceMissingFromTheListIsZero) {
    const std::vector<int> prices = {0, 5, -2};
    EXPECT_EQ(StoreRules::PriceOf(prices, 1), 5);
    EXPECT_EQ(StoreRules::PriceOf(prices, 2), 0) << "a negative price would pay the player";
    EXPECT_EQ(StoreRules::PriceOf(prices, 3), 0);
    EXPECT_EQ(StoreRules::PriceOf(prices, 99), 0);
    EXPECT_EQ(StoreRules::PriceOf({}, 0), 0);
    EXPECT_EQ(StoreRules::PriceOf(prices, -1), 0);
    EXPECT_EQ(StoreRules::BallSpriteName(13), "art/balls/ball_3");
    EXPECT_EQ(StoreRules::ArtIndex(-1), 9);
}

TEST_F(StoreRulesTest, BuyingAndSelectingLeaveTheStoreAsAPlayerExpects) {
    struct Case {
        const char* what;
        int balance, selected;
        bool bought;
        int id, price;
        Choice choice;
        int balanceAfter, selectedAfter;
        bool boughtAfter;
    } cases[] = {
        {"tapping the selected ball again", 9, 2, true, 2, 3, Choice::AlreadySelected, 9, 2, true},
        {"a free ball keeps the balance", 9, 0, false, 1, 0, Choice::Selected, 9, 1, false},
        {"a ball bought before costs nothing", 9, 0, true, 3, 6, Choice::Selected, 9, 3, true},
        {"enough diamonds: bought and selected", 9, 0, false, 3, 6, Choice::Bought, 3, 3, true},
        {"exactly the price", 6, 0, false, 3, 6, Choice::Bought, 0, 3, true},
        {"one diamond short: nothing changes", 5, 0, false, 3, 6, Choice::NotEnoughDiamond, 5, 0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        Prefs::SetInt(PrefKeys::NUM_DIAMOND, c.balance);
        Prefs::SetInt(PrefKeys::BALL_ID, c.selected);
        if (c.bought) GS::unLockBall(c.id);
        Prefs::Save();
        const StoreRules::ChoiceResult r = StoreRules::SelectBall(c.id, c.price);
        EXPECT_EQ(r.choice, c.choice);
        EXPECT_EQ(r.previous, c.selected);
        EXPECT_EQ(r.balance, c.balanceAfter);
        EXPECT_EQ(GS::getNumDiamond(), c.balanceAfter);
        EXPECT_EQ(GS::getBallSelected(), c.selectedAfter);
        EXPECT_EQ(GS::isUnlockBall(c.id), c.boughtAfter);
        EXPECT_EQ(Prefs::PendingChangeCount(), 0u) << "saved at once, in one commit";
    }
}

// A diamond for each star a song earns the first time: better results pay the difference,
// the same stars again pay nothing.
TEST_F(StoreRulesTest, NewStarsPayOneDiamondEach) {
    struct Case {
        int oldBest, stars, diamonds;
    } cases[] = {{0, 0, 0}, {0, 2, 2}, {2, 3, 1}, {3, 3, 0}, {3, 1, 0}, {0, 5, 3}, {-1, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(StoreRules::DiamondsForStars(c.oldBest, c.stars), c.diamonds)
            << c.oldBest << " -> " << c.stars;

    // One song played three times: 2 stars, 3 stars, 3 stars again.
    EXPECT_EQ(GS::saveResultStars("s1", 2), 2);
    EXPECT_EQ(GS::saveResultStars("s1", 3), 1);
    EXPECT_EQ(GS::saveResultStars("s1", 3), 0);
    EXPECT_EQ(GS::saveResultStars("s2", 1), 1);
    EXPECT_EQ(GS::getHighScoreStar("s1"), 3);
    EXPECT_EQ(GS::getNumDiamond(), 4);
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u);
    // Spent diamonds stay spent: the star best is what pays, not the balance.
    GS::addDiamond(-4);
    EXPECT_EQ(GS::saveResultStars("s1", 3), 0);
    EXPECT_EQ(GS::getNumDiamond(), 0);
}

// The nickname's length counts letters, however they were typed: a Vietnamese name with its
// marks (precomposed, or the mark typed after its letter) counts each letter once.
TEST_F(StoreRulesTest, NicknameLengthIsCountedInLetters) {
    const std::string e_hook_acute = "e\xCC\x82\xCC\x81";  // "ế" as e + circumflex + acute
    struct Case {
        std::string typed;
        int letters;
        bool ok;
    } cases[] = {
        {"Minh", 4, false},
        {"MinhA", 5, true},
        {"abcdefghijklmnopqrst", 20, true},
        {"abcdefghijklmnopqrstu", 21, false},
        {"Đức", 3, false},
        {"Ngọc", 4, false},                     // 4 letters, 6 bytes
        {"Tuấn1", 5, true},                     // 5 letters, 7 bytes
        {"Ti" + e_hook_acute + "n", 4, false},  // "Tiến" typed with separate marks
        {"Nguy" + e_hook_acute + "n", 6, true},
        {"Nguyễn Thị Ánh Tuyết", 20, true},  // 20 letters, 27 bytes
        {"Nguyễn Thị Ánh Tuyếtt", 21, false},
        {"   Minh   ", 4, false},  // spaces at the ends do not count
        {"  Mai Anh ", 7, true},
        {"", 0, false},
    };
    for (const auto& c : cases) {
        const std::string clean = StringUtils::CleanTypedText(c.typed);
        EXPECT_EQ(StringUtils::CountCharacters(clean), c.letters) << c.typed;
        EXPECT_EQ(StoreRules::IsNicknameLengthOk(clean), c.ok) << c.typed;
    }
}

TEST_F(StoreRulesTest, TheTutorialAndTheFirstSongHaveTheirOpponentPartOpenFromTheStart) {
    for (const char* open : {"tutorial", "may-trang_nang-som-ben-hien"})
        EXPECT_TRUE(SwapUnlock::IsUnlockSwap(open)) << open;
    for (const char* locked : {"be-soc-nau_chiec-xe-dap-xanh", "dom-dom-dem_binh-minh-vo-tan"})
        EXPECT_FALSE(SwapUnlock::IsUnlockSwap(locked)) << locked;

    SwapUnlock::UnlockSwapChar("be-soc-nau_chiec-xe-dap-xanh");
    EXPECT_TRUE(SwapUnlock::IsUnlockSwap("be-soc-nau_chiec-xe-dap-xanh"));
    EXPECT_EQ(Prefs::GetInt("IsUnlockChar2be-soc-nau_chiec-xe-dap-xanh", 0), 1);
    EXPECT_EQ(Prefs::PendingChangeCount(), 0u) << "an unlock paid with an ad is saved at once";
    // Any value above 0 counts, as the store's flags do.
    Prefs::SetInt("IsUnlockChar2s9", 2);
    EXPECT_TRUE(SwapUnlock::IsUnlockSwap("s9"));
}

}  // namespace
}  // namespace brindle::test
