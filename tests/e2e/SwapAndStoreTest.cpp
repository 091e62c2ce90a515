// Singing the opponent's part, the ball store and the nickname, from the entry screen,
// in-process on the harness clock with the real scenes, short simulated ads the test closes
// like a player, and the session bot:
//   the tutorial (its three stars pay three diamonds) → free play → "Chiếc Xe Đạp Xanh" opened
//   by its ad and played (three more) → its opponent part, locked, opened by a rewarded ad and
//   chosen at once → played swapped: the stage's singers change places and the player's tiles
//   are the other side's → a nickname refused at 4 letters, taken with its marks → the store:
//   a ball bought with the earned diamonds, another selected, the bought one selected again →
//   a song played: that ball pops at the tap line, the result shows the nickname → the program
//   started again on the same data has all of it.
//
// Pictures (the build's e2e-pictures/swap-and-store/): the swap picker locked and open, the
// swapped stage, the nickname panel with its toast, the store with locked, bought and selected
// balls, the ball at the tap line, the result with the nickname.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/GameStatic.h"
#include "game/progress/SwapUnlock.h"
#include "game/progress/store/BallInfo.h"
#include "game/progress/store/StoreController.h"
#include "game/progress/store/SwapCharacterSelect.h"
#include "game/progress/store/UserUpdateController.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/ToastManager.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/SongListSteps.h"

namespace {

using brindle::GameStatic;
using brindle::StoreController;
using brindle::SwapCharacterSelect;
using e2e::Cell;
using e2e::GameController;
using e2e::Played;
using e2e::Program;

constexpr const char* kSuite = "swap-and-store";
const std::string kSong = "be-soc-nau_chiec-xe-dap-xanh";  // locked, its opponent part too
const std::string kNickname = "Nguyễn Linh";               // 11 letters, 14 bytes

SwapCharacterSelect* Picker(const std::string& song) {
    brindle::SongUI* cell = Cell(song);
    return cell ? dynamic_cast<SwapCharacterSelect*>(cell->swapCharacterSelect.get()) : nullptr;
}
bool PickerShowsOpen(const SwapCharacterSelect& p) {
    return !p.gLockChar2->activeSelf() && p.char2Image->color == engine::Color::White();
}
std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    for (auto* t : engine::FindObjectsOfType<brindle::Toast>())
        if (!t->infoText.empty()) out.push_back(t->infoText);
    return out;
}
// A ball of the player's popping at the tap line now, or null.
const engine::ParticleSystem* BallShown() {
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>())
        if (ps->gameObject()->name() == "BallEffect" && ps->particleCount() > 0) return ps;
    return nullptr;
}
// What a store cell shows: its status text, and its price when shown.
std::string Shown(const StoreController& store, int id) {
    const brindle::BallInfo* b = store.CellOf(id);
    if (!b) return "(none)";
    std::string s = b->selectedText->text;
    if (b->priceObj->activeSelf()) s += " " + b->priceText->text;
    return s;
}
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sides of a session: for each tile, in the order they are made (its boxID), whether the
// chart gives its group to the player's turn, and which side the session made the tile for.
struct Sides {
    std::vector<bool> playerTurn;        // by group, in chart order
    std::map<int, bool> tileIsOpponent;  // by boxID (from 1), every tile seen so far

    void See(const GameController& gc) {
        if (playerTurn.empty())
            if (const auto* mc = gc.musicController.get())
                for (const auto& segment : mc->levelData.listSegments)
                    for (const auto& row : segment.listNotes)
                        for (const auto& group : row) playerTurn.push_back(group.mustHitSection);
        for (const brindle::BoxBase* tile : gc.TilesInUse())
            tileIsOpponent[tile->boxID] = tile->isOpponent;
    }
    int PlayerTiles() const {
        int n = 0;
        for (const auto& [id, opponent] : tileIsOpponent) n += opponent ? 0 : 1;
        return n;
    }
    // Tiles made for the side the chart does not give them to (swapped: none may be).
    int OnTheChartsSide() const {
        int n = 0;
        for (const auto& [id, opponent] : tileIsOpponent)
            if (id >= 1 && static_cast<size_t>(id) <= playerTurn.size())
                n += playerTurn[static_cast<size_t>(id - 1)] == !opponent ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(SwapAndStore, OpponentPartByAnAdPlayedSwappedABallBoughtWithDiamondsAllKept) {
    const e2e::DataDir folder("store");
    ASSERT_FALSE(folder.path.empty());
    e2e::ProgramOptions options;
    options.ads = "simulated";
    options.pictures = true;
    std::vector<Played> played;
    int swappedBest = 0;
    {
        Program p(folder.path, options);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));

        // ---- (1) the tutorial: three new stars, three diamonds ----
        ASSERT_TRUE(e2e::PlayTheTutorialFromHome(p, played)) << Program::State();
        ASSERT_EQ(GameStatic::getHighScoreStar("tutorial"), 3);
        EXPECT_EQ(GameStatic::getNumDiamond(), 3);

        // ---- (2) free play: the open parts, and a song opened by its ad (three more) ----
        ASSERT_TRUE(e2e::OpenSongList(p)) << Program::State();
        for (const char* open : {"tutorial", "may-trang_nang-som-ben-hien"}) {
            SwapCharacterSelect* picker = Picker(open);
            ASSERT_NE(picker, nullptr) << open;
            EXPECT_TRUE(PickerShowsOpen(*picker)) << open << ": open from the start";
        }
        ASSERT_NE(Cell(kSong), nullptr);
        ASSERT_TRUE(p.Press("UnlockButton", Cell(kSong)->gameObject()));
        const Played opened = e2e::PlayAndComeBack(p, played);
        EXPECT_EQ(opened.song, kSong);
        EXPECT_EQ(opened.stars, 3);
        EXPECT_EQ(GameStatic::getNumDiamond(), 6);
        if (e2e::Screen().isShowingUnlockSong()) {
            ASSERT_TRUE(p.Press("CloseUnlockSongButton"));
        }

        // ---- (3) its opponent part: locked; the rewarded ad, watched, opens and chooses it ----
        SwapCharacterSelect* picker = Picker(kSong);
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(PickerShowsOpen(*picker));
        EXPECT_TRUE(picker->gLockChar2->activeInHierarchy());
        EXPECT_FALSE(picker->isSwapCharacter());
        EXPECT_TRUE(p.Picture(kSuite, "01-swap-picker-locked"));
        ASSERT_TRUE(p.Press("Char2Button", Cell(kSong)->gameObject()));
        ASSERT_TRUE(p.Until([&] { return !picker->isWaitingForAd(); })) << Program::State();
        h.Step(2);
        EXPECT_TRUE(brindle::SwapUnlock::IsUnlockSwap(kSong));
        EXPECT_TRUE(PickerShowsOpen(*picker));
        EXPECT_TRUE(picker->isSwapCharacter()) << "watched to the end: chosen at once";
        EXPECT_TRUE(Toasts().empty());
        EXPECT_NE(FileText(folder.path + "/analytics.jsonl").find("SwapCharacter:Unlock:" + kSong),
                  std::string::npos);
        h.StepSeconds(1);
        EXPECT_EQ(brindle::AlphaLoading::Current(), nullptr) << "the ad's overlay is gone";
        EXPECT_TRUE(p.Picture(kSuite, "02-swap-picker-open"));

        // ---- (4) played swapped: the singers change places, the player sings the other side ----
        ASSERT_TRUE(p.Press("PlayButton", Cell(kSong)->gameObject()));
        ASSERT_TRUE(p.UntilScene(brindle::GAME_SCENE)) << Program::State();
        GameController* gc = GameController::THIS.get();
        ASSERT_NE(gc, nullptr);
        EXPECT_TRUE(Program::Level().isSwapCharacter);
        ASSERT_TRUE(gc->mapData);
        EXPECT_EQ(gc->mapData->myPlayer->gameObject()->name(), "Papa");
        EXPECT_EQ(gc->mapData->opPlayer->gameObject()->name(), "Bim");
        EXPECT_GT(gc->mapData->myPlayer->transform()->Position().x, 0) << "on the player's side";
        EXPECT_LT(gc->mapData->opPlayer->transform()->Position().x, 0);
        Sides sides;
        ASSERT_TRUE(p.Until(
            [&] {
                GameController* g = GameController::THIS.get();
                if (g) sides.See(*g);
                return g && g->gameState == GameController::PLAYING && sides.PlayerTiles() >= 6;
            },
            e2e::kMaxFramesPerLeg))
            << Program::State();
        EXPECT_TRUE(p.Picture(kSuite, "03-swapped-session"));
        ASSERT_TRUE(p.Play(
            [&] {
                if (GameController* g = GameController::THIS.get(); g && g->songID == kSong)
                    sides.See(*g);
                return Program::Active() == brindle::LEVEL_SELECT_SCENE_NAME;
            },
            played))
            << Program::State();
        ASSERT_TRUE(p.UntilScene(brindle::LEVEL_SELECT_SCENE_NAME));
        EXPECT_EQ(played.back().song, kSong);
        EXPECT_EQ(played.back().misses, 0);
        // Every tile seen was made for the other side than the chart's turn: the player's are
        // the opponent's lines and the opponent sings the player's.
        EXPECT_GT(sides.tileIsOpponent.size(), sides.playerTurn.size() * 9 / 10);
        EXPECT_EQ(sides.OnTheChartsSide(), 0);
        EXPECT_GT(sides.PlayerTiles(), 0);
        swappedBest = GameStatic::getHighScore(kSong);
        EXPECT_GE(swappedBest, played.back().score) << "the result is stored";
        EXPECT_EQ(GameStatic::getNumDiamond(), 6) << "no new stars, no new diamonds";
        h.StepSeconds(1);
        if (e2e::Screen().isShowingUnlockSong()) {
            ASSERT_TRUE(p.Press("CloseUnlockSongButton"));
        }
        picker = Picker(kSong);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(PickerShowsOpen(*picker)) << "a later visit shows it open";
        EXPECT_FALSE(picker->isSwapCharacter()) << "and the player's own part chosen again";

        // ---- (5) the nickname: 4 letters refused with the toast, a name with marks taken ----
        ASSERT_TRUE(p.Press("NicknameButton"));
        h.Step(2);
        auto* nick = engine::FindObjectOfType<brindle::UserUpdateController>();
        ASSERT_NE(nick, nullptr);
        nick->inputText->SetText("Linh");
        ASSERT_TRUE(p.Press("ConfirmNicknameButton"));
        h.Step(10);  // the toast laid out
        EXPECT_EQ(Toasts(), std::vector<std::string>{
                                "Nick name phải từ 5 đến 20 ký tự, vui lòng chọn nick name khác!"});
        EXPECT_TRUE(p.Picture(kSuite, "04-nickname-toast"));
        nick->inputText->SetText(kNickname);
        ASSERT_TRUE(p.Press("ConfirmNicknameButton"));
        h.Step(2);
        EXPECT_EQ(GameStatic::getUserName(), kNickname);
        EXPECT_EQ(engine::FindObjectOfType<brindle::UserUpdateController>(), nullptr);
        h.StepSeconds(4);  // the toasts gone

        // ---- (6) the store: six diamonds; ball 2 bought (3), ball 1 chosen, ball 2 again ----
        ASSERT_TRUE(p.Press("StoreButton"));
        h.Step(2);
        auto* store = engine::FindObjectOfType<StoreController>();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->diamondText->text, "6");
        EXPECT_EQ(Shown(*store, 0), "Selected");
        EXPECT_EQ(Shown(*store, 2), "Locked 3");
        ASSERT_TRUE(p.Press("BallSelected2"));
        EXPECT_EQ(store->diamondText->text, "3");
        ASSERT_TRUE(p.Press("BallSelected1"));
        EXPECT_EQ(Shown(*store, 1), "Selected");
        EXPECT_EQ(Shown(*store, 2), "") << "bought: no lock, no price";
        EXPECT_EQ(Shown(*store, 3), "Locked 6");
        EXPECT_TRUE(p.Picture(kSuite, "05-store-locked-bought-selected"));
        ASSERT_TRUE(p.Press("BallSelected2"));
        EXPECT_EQ(Shown(*store, 2), "Selected");
        EXPECT_EQ(store->diamondText->text, "3") << "a ball bought before costs nothing";
        ASSERT_TRUE(p.Press("CloseButton"));
        h.Step(2);
        EXPECT_EQ(GameStatic::getBallSelected(), 2);

        // ---- (7) a song: ball 2 pops at the tap line, the result shows the nickname ----
        ASSERT_NE(Cell("may-trang_nang-som-ben-hien"), nullptr);
        ASSERT_TRUE(p.Press("PlayButton", Cell("may-trang_nang-som-ben-hien")->gameObject()));
        ASSERT_TRUE(p.UntilScene(brindle::GAME_SCENE));
        ASSERT_TRUE(p.Until([] { return BallShown() != nullptr; }, e2e::kMaxFramesPerLeg))
            << Program::State();
        const engine::ParticleSystem* ball = BallShown();
        ASSERT_NE(ball->sprite, nullptr);
        EXPECT_EQ(ball->sprite->name(), "ball_2");
        EXPECT_TRUE(p.Picture(kSuite, "06-ball-at-the-tap-line"));
        brindle::GameResult* result = nullptr;
        ASSERT_TRUE(p.Until(
            [&] {
                GameController* g = GameController::THIS.get();
                result = g && g->gameUI ? g->gameUI->gameResult.get() : nullptr;
                return result && result->isShowGameResult();
            },
            e2e::kMaxFramesPerLeg))
            << Program::State();
        h.StepSeconds(1.5);  // the stars grown
        EXPECT_TRUE(result->playerNameObj->activeInHierarchy());
        EXPECT_EQ(result->playerNameText->text, kNickname);
        EXPECT_TRUE(result->diamondsEarnedObj->activeInHierarchy()) << "its first three stars";
        EXPECT_EQ(result->diamondsEarnedText->text, "+3");
        EXPECT_TRUE(p.Picture(kSuite, "07-result-with-nickname"));
        ASSERT_TRUE(
            p.Play([] { return Program::Active() == brindle::LEVEL_SELECT_SCENE_NAME; }, played));
        EXPECT_EQ(GameStatic::getNumDiamond(), 6);
    }

    // ---- (8) the program started again on the same data: all of it kept ----
    {
        Program p(folder.path, options);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
        ASSERT_TRUE(e2e::OpenSongList(p)) << Program::State();
        EXPECT_TRUE(brindle::SwapUnlock::IsUnlockSwap(kSong));
        EXPECT_EQ(GameStatic::getHighScore(kSong), swappedBest);
        EXPECT_EQ(GameStatic::getUserName(), kNickname);
        EXPECT_EQ(GameStatic::getNumDiamond(), 6);
        EXPECT_EQ(GameStatic::getBallSelected(), 2);
        if (e2e::Screen().isShowingUnlockSong()) {
            ASSERT_TRUE(p.Press("CloseUnlockSongButton"));
        }
        SwapCharacterSelect* picker = Picker(kSong);
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(PickerShowsOpen(*picker));
        ASSERT_TRUE(p.Press("StoreButton"));
        h.Step(2);
        auto* store = engine::FindObjectOfType<StoreController>();
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->diamondText->text, "6");
        EXPECT_EQ(Shown(*store, 2), "Selected");
        EXPECT_EQ(Shown(*store, 1), "");
        EXPECT_EQ(Shown(*store, 3), "Locked 6");
    }
}
