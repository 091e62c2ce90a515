// The catalogue behind the song list: the rows of each tab, the notice row's place and the
// numbering around it, where the list scrolls on opening, the search through the field, and
// what it does with an empty catalogue or damaged stored data.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Json.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/ScriptedInput.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/progress/PrefKeys.h"
#include "game/util/Texts.h"
#include "tests/game/catalogue/list/ListFixture.h"

namespace list_test {
namespace {

using brindle::CatalogueTexts::NEED_NETWORK;
using engine::Prefs;
using LSC = ListSongController;

std::vector<std::string> Numbers(const ListSongController& list) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(list.listSongs.size()); ++i)
        out.push_back(list.IsNoticeRow(i) ? "notice" : list.RowNumber(i));
    return out;
}

using ListSongControllerTest = ListTest;

// Nothing unlocked but the always-open first song, no ads, no stars: the notice comes before
// the second song, the numbering skips it, and the list opens at the top.
TEST_F(ListSongControllerTest, AFirstTimePlayerSeesTheNoticeBeforeTheSecondSong) {
    Songs(6);
    auto* list = MakeList();
    list->loadListSong(LSC::ALL_SONGS, true);
    EXPECT_EQ(RowIds(*list), (Ids{"s0", LSC::NOTICE_ID, "s1", "s2", "s3", "s4", "s5"}));
    EXPECT_EQ(list->index, 1);
    EXPECT_EQ(Numbers(*list), (Ids{"1", "notice", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(list->currentTab, LSC::ALL_SONGS);
    EXPECT_EQ(list->getFirstSongLock(), 0) << "the first song open, the second locked";
    h.Step();
    EXPECT_FALSE(list->scroller->IsTweening());
    EXPECT_EQ(list->scroller->ScrollPosition(), 0);
    // The rows in view: heights 400 and 120, a notice cell between two song cells.
    EXPECT_EQ(list->GetCellViewSize(*list->scroller, 0), LSC::SONG_CELL_SIZE);
    EXPECT_EQ(list->GetCellViewSize(*list->scroller, 1), LSC::NOTICE_CELL_SIZE);
    ASSERT_NE(Cell("s0"), nullptr);
    ASSERT_NE(Cell("s1"), nullptr);
    EXPECT_EQ(Cell("s0")->indexTxt->text, "1");
    EXPECT_EQ(Cell("s1")->indexTxt->text, "2") << "the numbering skips the notice";
    EXPECT_EQ(Cell("s1")->numAdsRemainText->text, "x1") << "the first unlock costs one ad";
    EXPECT_TRUE(Cell("s1")->unlockButton->activeSelf());
    EXPECT_FALSE(Cell("s1")->playButton->activeSelf());
    EXPECT_TRUE(Cell("s0")->playButton->activeSelf());
    auto* notice = list->scroller->GetCellViewAtDataIndex(1);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->cellIdentifier, LSC::NOTICE_CELL);
}

// The first five songs open, the sixth locked: the list glides to row 2 over two seconds.
TEST_F(ListSongControllerTest, OpeningGlidesTowardsTheFirstLockedSong) {
    Songs(12);
    for (const char* id : {"s1", "s2", "s3", "s4"}) GameStatic::setSongStatus(id, 1);
    auto* list = MakeList();
    EXPECT_EQ(list->getFirstSongLock(), 4);
    list->loadListSong(LSC::ALL_SONGS, true);
    EXPECT_EQ(list->index, 5);
    EXPECT_TRUE(list->scroller->IsTweening());
    h.StepSeconds(LSC::SCROLL_SECONDS + 0.1);
    EXPECT_FALSE(list->scroller->IsTweening());
    EXPECT_FLOAT_EQ(list->scroller->ScrollPosition(),
                    list->scroller->GetScrollPositionForDataIndex(2));
    // Without the jump, or on another tab, the list opens at the top.
    list->loadListSong(LSC::ALL_SONGS, false);
    EXPECT_FALSE(list->scroller->IsTweening());
    EXPECT_EQ(list->scroller->ScrollPosition(), 0);
}

TEST_F(ListSongControllerTest, TabsAndTheirRows) {
    Songs(6);
    Online({OnlineSong("o1", "Online Đêm", 0), OnlineSong("o2", "Paid", 2)});
    GameStatic::setFavoriteSong("s2", true);
    GameStatic::setFavoriteSong("o1", true);
    GameStatic::setFavoriteSong("s0", true);
    auto* list = MakeList();
    EXPECT_EQ(LSC::listOnlineSongs.size(), 2u);
    EXPECT_EQ(LSC::listAllSongs.size(), 8u);

    list->loadListSong(LSC::FAVOURITE_SONGS, true);
    EXPECT_EQ(RowIds(*list), (Ids{"s0", "s2", "o1"})) << "catalogue order, online songs last";
    EXPECT_EQ(list->index, LSC::NO_NOTICE);

    // The online tab says it needs the network every time it is loaded.
    list->loadListSong(LSC::YOUTUBE_SONGS, true);
    EXPECT_EQ(RowIds(*list), (Ids{"o1", "o2"}));
    EXPECT_EQ(Toasts(), Ids{brindle::Texts::Get(NEED_NETWORK)});
    list->loadListSong(LSC::YOUTUBE_SONGS, true);
    EXPECT_EQ(Toasts(),
              (Ids{brindle::Texts::Get(NEED_NETWORK), brindle::Texts::Get(NEED_NETWORK)}));
    h.Step();
    // An online song that costs nothing shows unlocked without any stored unlock; one that
    // costs ads shows its price; neither can be played here.
    ASSERT_NE(Cell("o1"), nullptr);
    ASSERT_NE(Cell("o2"), nullptr);
    EXPECT_FALSE(Cell("o1")->iconLock->activeSelf());
    EXPECT_TRUE(Cell("o2")->iconLock->activeSelf());
    EXPECT_EQ(Cell("o2")->numAdsRemainText->text, "x2");
    for (const char* id : {"o1", "o2"}) {
        EXPECT_TRUE(Cell(id)->onlineNotice->activeSelf()) << id;
        EXPECT_FALSE(Cell(id)->playButton->activeSelf()) << id;
        EXPECT_FALSE(Cell(id)->unlockButton->activeSelf()) << id;
    }

    // New songs: the built-in songs of the list, in its order, unknown ids skipped.
    list->loadListSong(LSC::NEWS_SONGS, true);
    EXPECT_TRUE(list->listSongs.empty()) << "nothing until a server list arrives";
    LSC::listNewSongsID = {"s3", "nope", "o1", "s1"};
    list->loadListSong(LSC::NEWS_SONGS, true);
    EXPECT_EQ(RowIds(*list), (Ids{"s3", "s1"}));
    EXPECT_EQ(list->currentTab, LSC::NEWS_SONGS);

    // A value outside the tabs: no rows, the current tab unchanged.
    list->loadListSong(9, true);
    EXPECT_TRUE(list->listSongs.empty());
    EXPECT_EQ(list->currentTab, LSC::NEWS_SONGS);
}

TEST_F(ListSongControllerTest, SearchThroughTheField) {
    Songs(4);
    GameStatic::songData->listSong[2]->songName = "Đêm Vũ Hội";
    GameStatic::songData->listSong[2]->UpdateData();
    Online({OnlineSong("o1", "Chuyến Tàu Đêm", 0)});
    auto* list = MakeList();
    list->loadListSong(LSC::FAVOURITE_SONGS, true);

    // An empty field: the tab the player is on.
    list->searchSong();
    EXPECT_EQ(list->currentTab, LSC::FAVOURITE_SONGS);
    EXPECT_EQ(list->shownTab(), LSC::FAVOURITE_SONGS);

    list->searchField->SetText("dem");
    list->searchSongValueChange();  // typing alone does not search
    EXPECT_EQ(list->shownTab(), LSC::FAVOURITE_SONGS);
    list->searchSong();
    EXPECT_EQ(RowIds(*list), (Ids{"s2", "o1"}));
    EXPECT_EQ(list->shownTab(), LSC::SEARCH_SONGS);
    EXPECT_EQ(list->currentTab, LSC::FAVOURITE_SONGS) << "search keeps the tab it came from";
    EXPECT_FALSE(list->informText->activeSelf());

    list->searchField->SetText("Đêm Vũ");
    list->searchSong();
    EXPECT_EQ(RowIds(*list), (Ids{"s2"}));

    // Nothing found: no rows, the no-result text.
    list->searchField->SetText("zzz");
    list->searchSong();
    EXPECT_TRUE(list->listSongs.empty());
    EXPECT_TRUE(list->informText->activeSelf());

    // The toggles clear the narrowing.
    list->searchField->SetText("d");
    list->searchSong();
    list->searchField->SetText("de");
    list->searchSong();
    EXPECT_LT(list->search.lastScanned(), LSC::listAllSongs.size());
    list->toggleSearchSinger->SetIsOn(false);
    list->onToggleSearchBySinger();
    EXPECT_TRUE(list->search.lastSearchKey().empty());

    // Clearing the field goes back to the tab the search started from.
    list->searchField->SetText("");
    list->searchSongValueChange();
    EXPECT_EQ(list->shownTab(), LSC::FAVOURITE_SONGS);
    EXPECT_FALSE(list->informText->activeSelf());
}

TEST_F(ListSongControllerTest, TheNewSongsFlagJumpsToTheTopOnTheAllSongsTab) {
    Songs(12);
    for (const char* id : {"s1", "s2", "s3", "s4"}) GameStatic::setSongStatus(id, 1);
    auto* list = MakeList();
    GameStatic::SetRecentAddNewSongsFlag();
    list->loadListSong(LSC::ALL_SONGS, true);
    EXPECT_FALSE(list->scroller->IsTweening()) << "the jump is ignored";
    EXPECT_EQ(list->scroller->ScrollPosition(), 0);
    EXPECT_EQ(Toasts(), Ids{brindle::Texts::Get(brindle::CatalogueTexts::NEW_SONGS_UPDATE)});
    EXPECT_FALSE(Prefs::HasKey(brindle::PrefKeys::RECENT_ADD_NEW_SONGS));

    // Another tab clears the flag, and its usual opening applies.
    GameStatic::SetRecentAddNewSongsFlag();
    list->loadListSong(LSC::FAVOURITE_SONGS, true);
    EXPECT_FALSE(Prefs::HasKey(brindle::PrefKeys::RECENT_ADD_NEW_SONGS));
    EXPECT_EQ(Toasts().size(), 1u);
}

TEST_F(ListSongControllerTest, RowValuesFromTheStore) {
    Songs(3);
    auto* list = MakeList();
    using V = LSC::RowValues;
    auto values = [&](const std::string& id) { return LSC::ValuesOf(*list->getSongByID(id)); };
    V v = values("s1");
    EXPECT_FALSE(v.unlocked);
    EXPECT_EQ(v.totalAds, 1);
    EXPECT_EQ(v.remainingAds, 1);
    GameStatic::setTotalNumberSongUnlock(1);
    GameStatic::setNumberAdsOfSong("s1", 1);
    GameStatic::saveHighScoreStar("s1", 2);
    GameStatic::setFavoriteSong("s1", true);
    v = values("s1");
    EXPECT_EQ(v.totalAds, 3);
    EXPECT_EQ(v.remainingAds, 2);
    EXPECT_EQ(v.stars, 2);
    EXPECT_TRUE(v.favourite);
    // A record marked unlock whose stored unlock is not set: locked, with x0.
    list->getSongByID("s2")->unlock = true;
    v = values("s2");
    EXPECT_FALSE(v.unlocked);
    EXPECT_EQ(v.remainingAds, 0);
    // A price lowered below the ads already watched shows x0, never a negative count.
    GameStatic::setNumberAdsOfSong("s2", 5);
    list->getSongByID("s2")->unlock = false;
    EXPECT_EQ(values("s2").remainingAds, 0);
}

// Lookups among the built-in songs, then the online ones.
TEST_F(ListSongControllerTest, SongLookups) {
    Songs(3);
    Online({OnlineSong("o1", "Online", 0)});
    auto* list = MakeList();
    EXPECT_EQ(list->getSongByID("o1")->id, "o1");
    EXPECT_EQ(list->getSongByID("nope"), nullptr);
    EXPECT_EQ(list->GetSongIndex("s2"), 2);
    EXPECT_EQ(list->GetSongIndex("o1"), -1);
    EXPECT_EQ(list->getPreviousSong("s0"), nullptr);
    EXPECT_EQ(list->getNextSong("s2"), nullptr);
    EXPECT_EQ(list->getNextSong("s0")->id, "s1");
    GameStatic::saveHighScoreStar("s0", 3);
    GameStatic::saveHighScoreStar("s2", 1);
    EXPECT_EQ(list->getStarOfLastSong("s1"), 3);
    EXPECT_EQ(list->getStarOfNextSong("s1"), 1);
    EXPECT_EQ(list->getStarOfNextSong("s2"), 0);
    EXPECT_EQ(list->getStarOfLastSong("nope"), 0);

    list->unlockAllSong();
    for (const char* id : {"s0", "s1", "s2"}) EXPECT_TRUE(GameStatic::isSongUnlock(id)) << id;
    EXPECT_EQ(list->index, LSC::NO_NOTICE);
}

// An empty catalogue, a jump past the end, damaged stored data: no crash, nothing shown that
// is not there, and a warning for what was skipped.
TEST_F(ListSongControllerTest, EmptyOrDamagedDataIsSurvived) {
    engine::LogCapture log;
    // The backend's list names songs whose stored records are damaged or repeat a built-in id.
    Songs(2);
    GameStatic::SetListAllSongsFromServer({"srv1", "srv2", "s1", "srv3", "../x"});
    Prefs::SetString("song_info_srv1", R"({"song_name": "Trên Mạng", "singer_name": "A",
                                           "is_online_song": true})");
    Prefs::SetString("song_info_srv2", "{not json");
    Prefs::SetString("song_info_srv3", R"({"song_name": 12, "singer_name": "B"})");
    Prefs::SetString("song_info_../x", R"({"song_name": "x", "singer_name": "y",
                                          "is_online_song": true})");
    Online({OnlineSong("s0", "repeats a built-in id", 0), OnlineSong("o1", "Online", 1)});
    auto* list = MakeList();
    Ids online;
    for (const auto& s : LSC::listOnlineSongs) online.push_back(s->id);
    EXPECT_EQ(online, (Ids{"o1", "srv1"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "song_info_srv2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "srv3"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "listed already"));

    list->loadListSong(LSC::ALL_SONGS, true);
    list->scroller->JumpToDataIndex(999);
    h.Step();
    EXPECT_LE(list->scroller->ScrollPosition(), list->scroller->ScrollSize());
    EXPECT_EQ(list->GetCellView(*list->scroller, 999, 0), nullptr);
    EXPECT_EQ(list->GetCellView(*list->scroller, -1, 0), nullptr);

    // No built-in songs at all.
    GameStatic::songData.reset();
    list->loadListSong(LSC::ALL_SONGS, true);
    EXPECT_TRUE(list->listSongs.empty());
    list->unlockAllSong();  // the screen's own list is the one it started with
    h.Step();
    EXPECT_EQ(list->scroller->ActiveCellCount(), 0);
}

// Only the rows in view have cells: scrolling through the whole list makes no more.
TEST_F(ListSongControllerTest, ScrollingReusesTheCells) {
    Songs(300);
    auto* list = MakeList();
    list->loadListSong(LSC::ALL_SONGS, false);
    h.Step();
    const int made = list->scroller->CreatedCellCount();
    EXPECT_LE(made, static_cast<int>(VIEW_HEIGHT / LSC::SONG_CELL_SIZE) + 3);
    for (float p = 0; p <= list->scroller->ScrollSize(); p += 137) {
        list->scroller->SetScrollPosition(p);
        h.Step();
    }
    EXPECT_LE(list->scroller->CreatedCellCount(), made + 1) << "the notice cell, once";
    ASSERT_NE(Cell("s299"), nullptr);
    EXPECT_EQ(Cell("s299")->indexTxt->text, "300") << "the 300th song";
}

// The vertical slider and the list follow each other.
TEST_F(ListSongControllerTest, TheSliderKeepsEqualToTheList) {
    Songs(20);
    auto* list = MakeList();
    list->loadListSong(LSC::ALL_SONGS, false);
    list->scroller->SetNormalizedScrollPosition(0.5f);
    EXPECT_FLOAT_EQ(list->verticalSlider->value(), 0.5f);
    list->verticalSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(list->scroller->NormalizedScrollPosition(), 0.25f);
    list->verticalSlider->SetValue(1);
    EXPECT_FLOAT_EQ(list->scroller->ScrollPosition(), list->scroller->ScrollSize());
}

// Where the list was comes back on the next screen, by the song at the top, even when an
// unlock has moved the notice row above it.
TEST_F(ListSongControllerTest, TheNextScreenOpensWhereTheListWas) {
    Songs(30);
    auto* list = MakeList();
    list->loadListSong(LSC::ALL_SONGS, false);
    const float at = list->scroller->GetScrollPositionForDataIndex(10) + 55;
    list->scroller->SetScrollPosition(at);
    h.Step();
    list->RememberPlace();
    GameStatic::setSongStatus("s1", 1);  // the notice moves one song down: before s2
    engine::DestroyImmediate(list->gameObject());

    auto* again = MakeList();
    auto place = LSC::TakeRememberedPlace();
    ASSERT_TRUE(place.has_value());
    EXPECT_FALSE(LSC::TakeRememberedPlace().has_value()) << "taken once";
    EXPECT_EQ(place->topSongId, "s9");
    again->RestorePlace(*place);
    h.Step();
    const int row = again->scroller->StartDataIndex();
    EXPECT_EQ(again->listSongs[row]->id, "s9");
    EXPECT_FLOAT_EQ(again->scroller->ScrollPosition(),
                    again->scroller->GetScrollPositionForDataIndex(row) + 55);

    // Search results come back with their text.
    again->searchField->SetText("Song s2");
    again->searchSong();
    again->RememberPlace();
    auto* third = MakeList();
    third->RestorePlace(*LSC::TakeRememberedPlace());
    EXPECT_EQ(third->searchField->text(), "Song s2");
    EXPECT_EQ(third->shownTab(), LSC::SEARCH_SONGS);
    EXPECT_EQ(third->currentTab, LSC::ALL_SONGS);
    EXPECT_EQ(RowIds(*third).front(), "s2");
}

// A finger dragged up over the rows moves the list (buttons under it are not pressed), and the
// list glides on after it lets go.
TEST_F(ListSongControllerTest, AFingerDragsTheListAndPressesNothing) {
    engine::InstallNullRenderer(h, 540, 960);
    auto& in = engine::InstallScriptedInput(h);
    Songs(30);
    for (int i = 1; i < 30; ++i) GameStatic::setSongStatus("s" + std::to_string(i), 1);
    Audio("s1");
    auto* list = MakeList();
    list->loadListSong(LSC::ALL_SONGS, false);
    h.Step(2);
    // Down on the second row's play button (right side of the view), then up the screen.
    const uint64_t f = engine::Time::frameCount() + 1;
    in.PressFinger(f, 0, {470, 500});
    for (int k = 1; k <= 10; ++k) in.MoveFinger(f + k, 0, {470, 500.0f - 30 * k});
    in.ReleaseFinger(f + 11, 0);
    h.Step(12);
    const float afterDrag = list->scroller->ScrollPosition();
    EXPECT_GT(afterDrag, 400) << "about 300 pixels of drag, two canvas units each";
    h.StepSeconds(0.5);
    EXPECT_GT(list->scroller->ScrollPosition(), afterDrag) << "it glides on";
    EXPECT_FALSE(SongUI::IsStartingSong()) << "a drag is no tap";
}

}  // namespace
}  // namespace list_test
