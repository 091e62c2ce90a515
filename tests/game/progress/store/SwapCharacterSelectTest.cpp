// The character swap picker: the portraits from the song's icons, the opponent white when open
// and a black silhouette under a lock when not, the unlock by a rewarded ad with its three
// outcomes, the choice carried into the level state when the song starts from its cell.
#include <memory>
#include <string>

#include "engine/core/Templates.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Graphic.h"
#include "game/progress/LevelController.h"
#include "game/progress/SwapUnlock.h"
#include "game/progress/store/SwapCharacterSelect.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/ScreenKit.h"
#include "tests/game/progress/store/StoreFixture.h"

namespace store_test {
namespace {

using brindle::SongRef;
using brindle::SwapCharacterSelect;

SongRef MakeSong(const std::string& id) {
    auto s =
        std::make_shared<brindle::Song>(id, "", "Song " + id, "Singer", true, false, true, true);
    s->myCharacterIcon = "art/characters/icon_bim";
    s->opCharacterIcon = "art/characters/icon_meo";
    return s;
}

class SwapPickerTest : public StoreTest {
protected:
    SwapCharacterSelect* Picker() {
        engine::GameObject* go =
            engine::Templates::Instantiate(brindle::SwapCharacterSelectBase::TEMPLATE, Canvas());
        return go ? go->GetComponent<SwapCharacterSelect>() : nullptr;
    }
    // What the player sees of the opponent: open (white, no lock) or locked (black, lock).
    static bool ShowsOpen(const SwapCharacterSelect& p) {
        const engine::Color c = p.char2Image->color;
        const bool white = c.r == 1 && c.g == 1 && c.b == 1;
        const bool black = c.r == 0 && c.g == 0 && c.b == 0;
        EXPECT_NE(white, black);
        EXPECT_EQ(p.gLockChar2->activeSelf(), black) << "the lock goes with the silhouette";
        return white;
    }
    void TapLockedOpponent(const char* ads, bool opened, const char* toast);
    static bool ChoseOpponent(const SwapCharacterSelect& p) {
        EXPECT_EQ(p.gSelect2->activeSelf(), p.isSwapCharacter());
        EXPECT_EQ(p.gSelect1->activeSelf(), !p.isSwapCharacter());
        return p.isSwapCharacter();
    }
};

TEST_F(SwapPickerTest, AFreshInstallOpensTheTutorialAndTheFirstSongOnly) {
    SwapCharacterSelect* picker = Picker();
    ASSERT_NE(picker, nullptr);
    struct Case {
        const char* id;
        bool open;
    } cases[] = {{"tutorial", true},
                 {"may-trang_nang-som-ben-hien", true},
                 {"be-soc-nau_chiec-xe-dap-xanh", false},
                 {"dom-dom-dem_binh-minh-vo-tan", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        picker->Init(MakeSong(c.id));
        EXPECT_EQ(ShowsOpen(*picker), c.open);
        EXPECT_FALSE(ChoseOpponent(*picker)) << "a song is shown with the player's own part";
    }
    // The portraits are the song's singers.
    EXPECT_EQ(picker->char1Image->sprite()->texture(),
              brindle::ScreenKit::Art("art/characters/icon_bim")->texture());
    EXPECT_EQ(picker->char2Image->sprite()->texture(),
              brindle::ScreenKit::Art("art/characters/icon_meo")->texture());
}

TEST_F(SwapPickerTest, AnOpenPartIsChosenAndBackWithoutAnAd) {
    SwapCharacterSelect* picker = Picker();
    picker->Init(MakeSong("tutorial"));
    picker->SelectChar2();
    EXPECT_TRUE(ChoseOpponent(*picker));
    picker->SelectChar1();
    EXPECT_FALSE(ChoseOpponent(*picker));
    picker->SelectChar2();
    picker->Init(MakeSong("tutorial"));  // the song shown again: the player's part
    EXPECT_FALSE(ChoseOpponent(*picker));
    EXPECT_TRUE(events->ids.empty());
}

// The three outcomes of the ad offered for a locked opponent part (one world each, since the
// ad networks are set before the mediation starts).
void SwapPickerTest::TapLockedOpponent(const char* ads, bool opened, const char* toast) {
    const std::string id = "be-soc-nau_chiec-xe-dap-xanh";
    Ads(ads);
    SwapCharacterSelect* picker = Picker();
    picker->Init(MakeSong(id));
    ASSERT_FALSE(ShowsOpen(*picker));
    picker->SelectChar2();
    // The ad, then its outcome.
    EXPECT_TRUE(h.StepUntil([&] { return !picker->isWaitingForAd(); }, 60 * 5));
    h.Step(2);
    EXPECT_EQ(ShowsOpen(*picker), opened);
    EXPECT_EQ(ChoseOpponent(*picker), opened) << "watched to the end: chosen at once";
    EXPECT_EQ(brindle::SwapUnlock::IsUnlockSwap(id), opened);
    const std::vector<std::string> toasts = Toasts();
    h.StepSeconds(1);
    EXPECT_EQ(brindle::AlphaLoading::Current(), nullptr) << "the ad's loading overlay is gone";
    if (toast) {
        EXPECT_EQ(toasts, std::vector<std::string>{toast});
        EXPECT_TRUE(events->ids.empty());
        return;
    }
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(events->ids, std::vector<std::string>{"SwapCharacter:Unlock:" + id});
    // A later visit shows it open, and it is chosen without an ad.
    SwapCharacterSelect* later = Picker();
    later->Init(MakeSong(id));
    EXPECT_TRUE(ShowsOpen(*later));
    later->SelectChar2();
    EXPECT_TRUE(ChoseOpponent(*later));
    EXPECT_EQ(events->ids.size(), 1u);
}

TEST_F(SwapPickerTest, AnAdWatchedToTheEndOpensAndChoosesThePartForGood) {
    TapLockedOpponent("instant", true, nullptr);
}

TEST_F(SwapPickerTest, NoAdLeavesThePartLockedAndSaysSo) {
    TapLockedOpponent("none", false, "No ads! Please try again later!");
}

TEST_F(SwapPickerTest, ASkippedAdLeavesThePartLockedAndSaysSo) {
    TapLockedOpponent("skip", false, "You skip ads! Finish ads to unlock character!");
}

// The list reuses the cell while the ad plays: the unlock is the song's the ad was for, and
// the cell now showing another song keeps that song's own state.
TEST_F(SwapPickerTest, AnAdEndingAfterTheCellMovedOnUnlocksTheSongItWasFor) {
    Ads("instant");
    SwapCharacterSelect* picker = Picker();
    picker->Init(MakeSong("s1"));
    picker->SelectChar2();
    EXPECT_TRUE(picker->isWaitingForAd());
    picker->SelectChar2();  // a second tap while the ad is up: nothing more
    picker->Init(MakeSong("s2"));
    h.StepSeconds(2);
    EXPECT_TRUE(brindle::SwapUnlock::IsUnlockSwap("s1"));
    EXPECT_FALSE(brindle::SwapUnlock::IsUnlockSwap("s2"));
    EXPECT_FALSE(ShowsOpen(*picker));
    EXPECT_FALSE(ChoseOpponent(*picker));
    EXPECT_EQ(events->ids, std::vector<std::string>{"SwapCharacter:Unlock:s1"});
    EXPECT_TRUE(Toasts().empty()) << "the second tap asked for no ad of its own";
}

// In a song cell: the picker sits with the play controls, and the choice goes into the level
// state when the song starts.
TEST_F(SwapPickerTest, TheCellStartsTheSongWithTheOpponentsPart) {
    Ads("instant");
    Songs(3);
    Audio("s0");
    auto* list = MakeList();
    list->loadListSong(brindle::ListSongController::ALL_SONGS, false);
    h.Step();
    brindle::SongUI* open = Cell("s0");
    brindle::SongUI* locked = Cell("s1");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(locked, nullptr);
    auto* picker = dynamic_cast<SwapCharacterSelect*>(open->swapCharacterSelect.get());
    ASSERT_NE(picker, nullptr) << "the cell built the picker into its swap slot";
    EXPECT_TRUE(open->swapSlot->activeInHierarchy());
    EXPECT_FALSE(locked->swapSlot->activeInHierarchy()) << "a locked song offers no swap yet";

    ASSERT_TRUE(Press("Char2Button", open->gameObject()));
    h.StepSeconds(1);
    ASSERT_TRUE(ChoseOpponent(*picker));
    open->PlaySong();
    ASSERT_TRUE(h.StepUntil([] { return !list_test::Loads().empty(); }, 60 * 3));
    EXPECT_TRUE(brindle::LevelController::ins()->isSwapCharacter);
    EXPECT_EQ(brindle::LevelController::ins()->GetCurrentSong()->id, "s0");
}

}  // namespace
}  // namespace store_test
