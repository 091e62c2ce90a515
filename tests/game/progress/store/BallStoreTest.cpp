// The ball store panel: a cell per ball with its real status (selected, bought or free,
// locked with its price), the balance, buying and selecting with a tap, all of it stored at
// once; the panel gone when closed.
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/StoreRules.h"
#include "game/progress/store/BallInfo.h"
#include "game/progress/store/StoreController.h"
#include "tests/game/progress/store/StoreFixture.h"

namespace store_test {
namespace {

using brindle::BallInfo;
using brindle::GameStatic;
using brindle::StoreController;

class BallStoreTest : public StoreTest {
protected:
    StoreController* Open() {
        engine::GameObject* go =
            engine::Templates::Instantiate(brindle::StoreKit::STORE_PANEL_TEMPLATE, Canvas());
        h.Step();
        store = go ? go->GetComponent<StoreController>() : nullptr;
        return store;
    }
    BallInfo& Ball(int id) {
        BallInfo* cell = store->CellOf(id);
        EXPECT_NE(cell, nullptr) << id;
        return *cell;
    }
    // What a cell shows: its status text, and its price when the price is shown.
    std::string Shown(int id) {
        BallInfo& b = Ball(id);
        std::string s = b.selectedText->text;
        if (b.priceObj->activeSelf()) s += " " + b.priceText->text;
        return s;
    }
    std::string Balance() const { return store->diamondText->text; }
    StoreController* store = nullptr;
};

// The cells of a player who bought ball 3 and plays with ball 2 (bought too): each shows
// what it really is — a bought ball no longer shows "Locked" and its price.
TEST_F(BallStoreTest, EveryCellShowsItsRealStatus) {
    engine::Prefs::SetInt(brindle::PrefKeys::NUM_DIAMOND, 4);
    GameStatic::unLockBall(2);
    GameStatic::unLockBall(3);
    GameStatic::saveBallSelected(2);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GameStatic::storeController.get(), store);
    EXPECT_EQ(Balance(), "4");
    ASSERT_EQ(brindle::StoreRules::NUM_BALL, 7);
    const std::vector<std::string> shown = {"",          "",          "Selected", "",
                                            "Locked 10", "Locked 15", "Locked 20"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Shown(i), shown[static_cast<size_t>(i)]) << "ball " << i;
        EXPECT_EQ(Ball(i).gameObject()->name(), "BallSelected" + std::to_string(i));
        EXPECT_EQ(Ball(i).img->sprite()->texture(),
                  brindle::ScreenKit::Art("art/balls/ball_" + std::to_string(i))->texture());
    }
    EXPECT_EQ(Ball(5).img->color, brindle::StoreRules::DefaultBallColors()[5]);
    EXPECT_TRUE(Ball(2).selectedMark->activeSelf());
    EXPECT_FALSE(Ball(3).selectedMark->activeSelf());
    EXPECT_EQ(store->ballContainer->ChildCount(), 7);
}

TEST_F(BallStoreTest, TapsBuyAndSelectAndAreStoredAtOnce) {
    engine::Prefs::SetInt(brindle::PrefKeys::NUM_DIAMOND, 7);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Shown(0), "Selected");

    // Tapping the selected ball again changes nothing.
    ASSERT_TRUE(Press("BallSelected0"));
    EXPECT_EQ(Shown(0), "Selected");
    EXPECT_EQ(Balance(), "7");

    // A free ball: selected, the balance kept.
    ASSERT_TRUE(Press("BallSelected1"));
    EXPECT_EQ(Shown(1), "Selected");
    EXPECT_EQ(Shown(0), "");
    EXPECT_EQ(GameStatic::getBallSelected(), 1);
    EXPECT_EQ(Balance(), "7");

    // Too dear: nothing changes, nothing is said.
    ASSERT_TRUE(Press("BallSelected4"));
    EXPECT_EQ(Shown(4), "Locked 10");
    EXPECT_EQ(GameStatic::getBallSelected(), 1);
    EXPECT_TRUE(Toasts().empty());

    // Bought: the price leaves the balance, the ball is in play, all of it on disk.
    ASSERT_TRUE(Press("BallSelected3"));
    EXPECT_EQ(Shown(3), "Selected");
    EXPECT_EQ(Shown(1), "");
    EXPECT_EQ(Balance(), "1");
    EXPECT_EQ(GameStatic::getNumDiamond(), 1);
    EXPECT_TRUE(GameStatic::isUnlockBall(3));
    EXPECT_EQ(engine::Prefs::PendingChangeCount(), 0u);

    // Back to the free ball and again to the bought one: it costs nothing the second time.
    ASSERT_TRUE(Press("BallSelected1"));
    EXPECT_EQ(Shown(3), "") << "bought: no lock, no price";
    ASSERT_TRUE(Press("BallSelected3"));
    EXPECT_EQ(Shown(3), "Selected");
    EXPECT_EQ(Balance(), "1");

    // Closed: the panel is gone, the choice stays.
    ASSERT_TRUE(Press("CloseButton"));
    h.Step();
    EXPECT_EQ(engine::FindObjectOfType<StoreController>(), nullptr);
    EXPECT_FALSE(GameStatic::storeController);
    EXPECT_EQ(GameStatic::getBallSelected(), 3);
}

// A store whose price list is shorter than its balls: the balls past the end are free.
TEST_F(BallStoreTest, BallsPastTheEndOfThePriceListAreFree) {
    engine::GameObject* go =
        engine::Templates::Instantiate(brindle::StoreKit::STORE_PANEL_TEMPLATE, Canvas());
    store = go->GetComponent<StoreController>();
    store->ballsPrice = {0, 4};
    store->numBall = 4;
    h.Step();
    EXPECT_EQ(Shown(1), "Locked 4");
    EXPECT_EQ(Shown(2), "");
    EXPECT_EQ(Shown(3), "");
    ASSERT_TRUE(Press("BallSelected3"));
    EXPECT_EQ(GameStatic::getBallSelected(), 3);
    EXPECT_EQ(GameStatic::getNumDiamond(), 0);
}

}  // namespace
}  // namespace store_test
