// Free play from the entry screen, in-process on the harness clock with the real scenes, the
// loopback audio, short simulated ads that the test closes like a player and the session bot:
// the tutorial first (as on a phone), then mode select → free play → a search for "dem" → the
// first song found opens with its one rewarded ad and the bot plays it → back in the list where
// it was, with the new best and stars on the cell, and the song the result's stars opened
// announced → a song that costs three ads: x3, x2, x1, open, each ad playing it → a favourite →
// the favourites tab. The program started again on the same data has all of it.
//
// Pictures of the list (the build's e2e-pictures/free-play/): all songs, the notice with
// locked cells, the search, the unlock panel, a locked cell at x1, the favourites, settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameStatic.h"
#include "game/progress/UserLocalData.h"
#include "game/progress/home/HomeScenes.h"
#include "game/session/gameplay/Scoring.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/songlist/LevelSelectScene.h"
#include "game/ui/songlist/MainUI.h"
#include "tests/e2e/E2eProgram.h"
#include "tests/e2e/SongListSteps.h"

namespace {

using brindle::GameStatic;
using brindle::ListSongController;
using brindle::MainUI;
using brindle::SongUI;
using e2e::Cell;
using e2e::List;
using e2e::OpenSongList;
using e2e::PlayAndComeBack;
using e2e::Played;
using e2e::Program;
using e2e::Rows;
using e2e::Screen;
using Ids = std::vector<std::string>;
using LSC = ListSongController;

constexpr const char* kSuite = "free-play";
// "dem" finds "Đêm Vũ Hội Đom Đóm" by its name, the online "Chuyến Tàu Đêm Cuối", and
// "Bình Minh Vô Tận" by its singer "Đom Đóm Đêm".
const std::string kFound = "oc-buou_dem-vu-hoi-dom-dom";
const std::string kOnline = "song-bien_chuyen-tau-dem-cuoi";
const std::string kBySinger = "dom-dom-dem_binh-minh-vo-tan";
const std::string kOpenedByStars = "be-soc-nau_chiec-xe-dap-xanh";  // the first locked song

int StarsShown(const SongUI& cell) {
    int n = 0;
    for (const auto& s : cell.Stars) n += s->activeSelf() ? 1 : 0;
    return n;
}
std::string BestShown(const SongUI& cell) {
    const brindle::HighScore* best = cell.highScore.get();
    if (!best || !best->gameObject()->activeInHierarchy()) return "";
    return best->text ? best->text->text : "";
}

}  // namespace

TEST(FreePlay, SearchPlayUnlockAndFavouriteFromHomeAllKeptAfterARestart) {
    const e2e::DataDir folder("freeplay");
    ASSERT_FALSE(folder.path.empty());
    e2e::ProgramOptions options;
    options.ads = "simulated";
    options.pictures = true;
    std::vector<Played> played;
    int foundBest = 0, bySingerBest = 0;
    {
        Program p(folder.path, options);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));

        // ---- (1) the first launch is the tutorial (its story run opens the next song) ----
        ASSERT_TRUE(e2e::PlayTheTutorialFromHome(p, played)) << Program::State();

        // ---- (2) mode select → free play: the all-songs tab, the notice, locked cells ----
        ASSERT_TRUE(OpenSongList(p)) << Program::State();
        EXPECT_EQ(List().shownTab(), LSC::ALL_SONGS);
        EXPECT_TRUE(Screen().tabAllSongs->active);
        const Ids top = {"tutorial", "may-trang_nang-som-ben-hien", LSC::NOTICE_ID, kOpenedByStars};
        const Ids rows = Rows();
        ASSERT_GE(rows.size(), top.size());
        EXPECT_EQ(Ids(rows.begin(), rows.begin() + 4), top);
        EXPECT_EQ(List().RowNumber(3), "3") << "the numbering skips the notice";
        ASSERT_NE(Cell(kOpenedByStars), nullptr);
        EXPECT_EQ(Cell(kOpenedByStars)->numAdsRemainText->text, "x1");
        EXPECT_TRUE(p.Picture(kSuite, "01-all-songs"));
        List().scroller->JumpToDataIndex(2);
        EXPECT_TRUE(p.Picture(kSuite, "02-notice-and-locked-songs"));

        // ---- (3) search "dem": name matches first, then the singer's; nothing twice ----
        engine::InputField* field = List().searchField.get();
        for (const char* letter : {"d", "e", "m"}) field->Append(letter);
        EXPECT_EQ(List().shownTab(), LSC::ALL_SONGS) << "typing alone does not search";
        ASSERT_TRUE(p.Press("SearchButton"));
        EXPECT_EQ(Rows(), (Ids{kFound, kOnline, kBySinger}));
        h.Step(2);
        EXPECT_TRUE(p.Picture(kSuite, "03-search-dem"));

        // ---- (4) the first song found costs one ad: watched, the song opens and plays ----
        SongUI* cell = Cell(kFound);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->numAdsRemainText->text, "x1");
        ASSERT_TRUE(p.Press("UnlockButton", cell->gameObject()));
        const Played first = PlayAndComeBack(p, played);
        EXPECT_EQ(first.song, kFound);
        EXPECT_EQ(first.misses, 0);
        EXPECT_EQ(first.stars, 3);
        EXPECT_TRUE(GameStatic::isSongUnlock(kFound));
        foundBest = GameStatic::getHighScore(kFound);
        EXPECT_EQ(foundBest, first.score);

        // ---- (5) back where it was: the search, the new best and stars on the cell ----
        EXPECT_EQ(List().shownTab(), LSC::SEARCH_SONGS);
        EXPECT_EQ(List().searchField->text(), "dem");
        EXPECT_EQ(Rows(), (Ids{kFound, kOnline, kBySinger}));
        cell = Cell(kFound);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->dataIndex, List().scroller->StartDataIndex());
        EXPECT_EQ(StarsShown(*cell), 3);
        EXPECT_EQ(BestShown(*cell), brindle::Scoring::HighScoreText(foundBest));
        EXPECT_TRUE(cell->playButton->activeSelf());
        // Its three stars paid for the first locked song, told on the unlock panel.
        EXPECT_TRUE(Screen().isShowingUnlockSong());
        EXPECT_EQ(Screen().unlockSongID, kOpenedByStars);
        EXPECT_TRUE(GameStatic::isSongUnlock(kOpenedByStars));
        EXPECT_TRUE(p.Picture(kSuite, "04-unlock-panel"));
        ASSERT_TRUE(p.Press("CloseUnlockSongButton"));

        // ---- (6) a song that costs three ads: each ad plays it, the third opens it ----
        cell = Cell(kBySinger);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->numAdsRemainText->text, "x3");
        for (const char* next : {"x2", "x1", ""}) {
            SCOPED_TRACE(std::string("after the ad: ") + next);
            ASSERT_TRUE(p.Press("UnlockButton", cell->gameObject()));
            const Played run = PlayAndComeBack(p, played);
            EXPECT_EQ(run.song, kBySinger);
            // Every three-star result opens a song more: its panel is closed here.
            if (Screen().isShowingUnlockSong()) {
                ASSERT_TRUE(p.Press("CloseUnlockSongButton"));
            }
            cell = Cell(kBySinger);
            ASSERT_NE(cell, nullptr);
            const bool open = std::string(next).empty();
            EXPECT_EQ(GameStatic::isSongUnlock(kBySinger), open);
            EXPECT_EQ(cell->playButton->activeSelf(), open);
            if (!open) {
                EXPECT_EQ(cell->numAdsRemainText->text, next);
            }
            if (std::string(next) == "x1") {
                EXPECT_TRUE(p.Picture(kSuite, "05-locked-cell-x1"));
            }
        }
        EXPECT_EQ(GameStatic::getNumberAdsOfSong(kBySinger), 3);
        bySingerBest = GameStatic::getHighScore(kBySinger);
        EXPECT_GT(bySingerBest, 0);

        // ---- (7) a favourite, and the favourites tab shows it ----
        ASSERT_TRUE(p.Press("FavoriteButton", cell->gameObject()));
        EXPECT_TRUE(GameStatic::isFavoriteSong(kBySinger));
        ASSERT_TRUE(p.Press("TabFavoriteSongs"));
        EXPECT_EQ(Rows(), Ids{kBySinger});
        h.StepSeconds(3);  // the toast gone
        EXPECT_TRUE(p.Picture(kSuite, "06-favourites"));
        ASSERT_TRUE(p.Press("SettingsButton"));
        EXPECT_TRUE(p.Picture(kSuite, "07-settings"));
        ASSERT_TRUE(p.Press("CloseSettingsButton"));
        std::printf("free play: %s best %d, %s best %d, %zu songs played\n", kFound.c_str(),
                    foundBest, kBySinger.c_str(), bySingerBest, played.size());
    }

    // ---- (8) the program started again on the same data: all of it kept ----
    {
        Program p(folder.path, options);
        auto& h = p.h();
        h.LoadScene(brindle::HOME_SCENE);
        ASSERT_TRUE(p.UntilScene(brindle::HOME_SCENE));
        ASSERT_TRUE(OpenSongList(p)) << Program::State();
        EXPECT_FALSE(Screen().isShowingUnlockSong()) << "nothing new to announce";
        for (const std::string& id : {kFound, kBySinger, kOpenedByStars})
            EXPECT_TRUE(GameStatic::isSongUnlock(id)) << id;
        EXPECT_EQ(GameStatic::getHighScore(kFound), foundBest);
        EXPECT_EQ(GameStatic::getHighScore(kBySinger), bySingerBest);
        EXPECT_EQ(GameStatic::getHighScoreStar(kBySinger), 3);
        EXPECT_EQ(GameStatic::getNumberAdsOfSong(kBySinger), 3);
        ASSERT_TRUE(p.Press("TabFavoriteSongs"));
        EXPECT_EQ(Rows(), Ids{kBySinger});
        h.Step(2);
        SongUI* cell = Cell(kBySinger);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->favoriteStar->active);
        EXPECT_TRUE(cell->playButton->activeSelf());
        EXPECT_EQ(StarsShown(*cell), 3);
        EXPECT_EQ(BestShown(*cell), brindle::Scoring::HighScoreText(bySingerBest));
    }
}
