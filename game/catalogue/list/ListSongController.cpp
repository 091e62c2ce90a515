/*
 * Builds the rows of the song list for the tab or search being shown and feeds them to a recycling
 * scroll view as its data source. Assemble joins the built-in and online songs once; loadListSong
 * fills listSongs for a tab and reloads the view, which asks back through GetNumberOfCells,
 * GetCellViewSize and GetCellView. The notice is a row of its own inside listSongs, so numbering
 * and scrolling must allow for it. A slider mirrors the scroll position, and a Place records where
 * the list stood so that a reload or a return can bring it back.
 */
#include "game/catalogue/list/ListSongController.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "game/catalogue/OnlineSongs.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/DataIOManager.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/SongListRules.h"
#include "game/session/chart/LevelData.h"

namespace brindle {

using engine::Prefs;

namespace {

// A stored flag that new songs have arrived; a missing key counts as no. It is read once and then
// cleared, by loadListSong or listSongsFromData2, whichever comes first.
bool RecentAddNewSongs() {
    return Prefs::GetInt(PrefKeys::RECENT_ADD_NEW_SONGS, 0) == 1;
}

void ClearRecentAddNewSongs() {
    Prefs::DeleteKey(PrefKeys::RECENT_ADD_NEW_SONGS);
    Prefs::Save();
}

}  // namespace

// ---- class-level catalogue ----

const std::vector<SongRef>& ListSongController::listSongsFromData() {
    return GameStatic::SongList();
}

// One shared instance, because the notice row is recognised by comparing pointers: a second Song
// with the same id would be taken for an ordinary song.
const SongRef& ListSongController::NoticeSong() {
    static const SongRef notice =
        std::make_shared<Song>(NOTICE_ID, "", "", "", false, false, true, true);
    return notice;
}

// Starts from the saved online list, or the one that ships with the game when none was saved, and
// adds the server's songs that neither list has. `known` also takes each id added, so an id the
// server repeats is added once. Ids without stored info, and songs that turn out not to be online
// ones, are left out.
std::vector<SongRef> ListSongController::AssembleOnlineSongs(const std::vector<SongRef>& builtIn) {
    auto saved = DataIOManager::ins().LoadSongs(DataIOManager::LIST_SONGS_YOUTUBE);
    std::vector<SongRef> online = saved ? std::move(*saved) : OnlineSongs::LoadBuiltIn();
    // Online songs the backend's full list told of, kept as song info in the store.
    std::set<std::string, std::less<>> known;
    for (const auto& s : builtIn)
        if (s) known.insert(s->id);
    for (const auto& s : online)
        if (s) known.insert(s->id);
    for (const std::string& id : GameStatic::GetListAllSongsFromServer()) {
        if (known.count(id)) continue;
        auto info = GameStatic::getSongInfo(id);
        if (!info) continue;
        SongRef song = OnlineSongs::FromSongInfo(id, *info, GameStatic::isSongUnlock(id));
        if (song && song->IsOnline) {
            known.insert(id);
            online.push_back(std::move(song));
        }
    }
    return OnlineSongs::WithoutRepeats(online, builtIn, "online songs");
}

// The result is kept until the new-songs flag is set; an empty one is not kept and is built again
// on the next call. Ids come from the server list, or from the song data when that list is empty.
// A rebuild also replaces listNewSongsID and listAllSongs and clears the flag, so a loadListSong
// after it shows no new-songs toast.
const std::vector<SongRef>& ListSongController::listSongsFromData2() {
    if (!RecentAddNewSongs() && !fromData2_.empty()) return fromData2_;
    fromData2_.clear();
    const SongData* data = GameStatic::songData.get();
    std::vector<std::string> ids = GameStatic::GetListAllSongsFromServer();
    if (ids.empty() && data) ids = data->listSongIds;
    std::vector<SongRef> songs;
    for (const std::string& id : ids) {
        if (SongRef s = data ? data->Find(id) : nullptr) {
            s->UpdateData();
            songs.push_back(std::move(s));
            continue;
        }
        auto info = GameStatic::getSongInfo(id);
        if (!info) continue;  // a server id without a record: skipped
        if (SongRef s = OnlineSongs::FromSongInfo(id, *info, GameStatic::isSongUnlock(id)))
            songs.push_back(std::move(s));
    }
    fromData2_ = OnlineSongs::WithoutRepeats(songs, {}, "server song list");
    listNewSongsID = GameStatic::GetListNewSongsFromServer();
    if (listNewSongsID.empty() && data) listNewSongsID = data->listNewsSongIds;
    listAllSongs = fromData2_;
    listAllSongs.insert(listAllSongs.end(), listOnlineSongs.begin(), listOnlineSongs.end());
    ClearRecentAddNewSongs();
    return fromData2_;
}

// ---- lifecycle ----

void ListSongController::Awake() {
    current_ = this;
    SongUI::ResetStartingSong();
    // Looks the list up when a song starts instead of capturing `this`, so the hook does nothing
    // once the list is gone.
    SongUI::beforeSongStarts = [] {
        if (auto* list = Current()) list->RememberPlace();
    };
}

void ListSongController::Start() {
    if (!songData) songData = GameStatic::songData;
    // The listeners hold a Ref and test it on each call, so an event that arrives after the list
    // was destroyed is ignored.
    engine::Ref<ListSongController> self = this;
    if (auto* view = scroller.get())
        scrollToken_ = view->scrollerScrolled.Subscribe(
            [self](engine::RecyclingListView&, float normalized, float) {
                if (auto* s = self.get()) s->OnScrollRect(normalized);
            });
    if (auto* slider = verticalSlider.get())
        sliderToken_ = slider->onValueChanged.AddListener([self](float v) {
            if (auto* s = self.get()) s->OnVerticalSlide(v);
        });
    Assemble();
}

// Runs once, from Start or from the first loadListSong, whichever comes earlier. Built-in songs go
// before online ones, and the search is given the joined list only when it is complete, since it
// makes its own folded copies.
void ListSongController::Assemble() {
    if (assembled_) return;
    assembled_ = true;
    listOnlineSongs = AssembleOnlineSongs(listSongsFromData());
    listAllSongs = listSongsFromData();
    listAllSongs.insert(listAllSongs.end(), listOnlineSongs.begin(), listOnlineSongs.end());
    search.SetSource(listAllSongs);
}

// Rebuilds what Assemble built, including the search source, which would otherwise still hold the
// old online songs. Only the online tab shows these rows directly, so only there are the visible
// rows replaced.
void ListSongController::RefreshOnlineSongs() {
    listOnlineSongs = AssembleOnlineSongs(listSongsFromData());
    listAllSongs = listSongsFromData();
    listAllSongs.insert(listAllSongs.end(), listOnlineSongs.begin(), listOnlineSongs.end());
    search.SetSource(listAllSongs);
    if (shownTab_ == YOUTUBE_SONGS) {
        // The rows again, where the list was, without the tab's toast.
        listSongs = listOnlineSongs;
        reload();
    }
}

// Keeps the position while the view still has it; CurrentPlace uses it for as long as the list is
// hidden.
void ListSongController::OnDisable() {
    if (auto* view = scroller.get()) {
        lastDataIndex = std::max(0, view->StartDataIndex());
        hiddenPosition_ = view->ScrollPosition();
    }
}

void ListSongController::OnDestroy() {
    if (auto* view = scroller.get()) view->scrollerScrolled.Unsubscribe(scrollToken_);
    if (auto* slider = verticalSlider.get()) slider->onValueChanged.RemoveListener(sliderToken_);
    // Cleared only if it still points here: another list may have made itself current in its Awake
    // before this one was destroyed.
    if (current_.get() == this) current_.Reset();
}

void ListSongController::CheckWiring(engine::Wiring& w) const {
    w.Require(scroller, "scroller");
    w.Require(searchField, "searchField");
    w.Require(toggleSearchSong, "toggleSearchSong");
    w.Require(toggleSearchSinger, "toggleSearchSinger");
    w.Require(informText, "informText");
    w.Require(buttonOrderSong, "buttonOrderSong");
    w.Require(buttonOrderSong2, "buttonOrderSong2");
}

// ---- tabs ----

std::vector<SongRef> ListSongController::AllSongsRows(const std::vector<SongRef>& songs,
                                                      int* noticeIndex) {
    // The notice goes in front of the song at this position. With 3, rows 0 to 2 are songs, row 3
    // is the notice, and the song at index 3 moves to row 4.
    const int notice = SongListRules::NoticeIndex(songs);
    std::vector<SongRef> rows;
    rows.reserve(songs.size() + 1);
    for (size_t i = 0; i < songs.size(); ++i) {
        if (static_cast<int>(i) == notice) rows.push_back(NoticeSong());
        if (songs[i]) rows.push_back(songs[i]);
    }
    if (noticeIndex) *noticeIndex = notice >= 0 ? notice : NO_NOTICE;
    return rows;
}

// An id that occurs more than once gives one row, at its first place in `all`.
std::vector<SongRef> ListSongController::FavouriteRows(const std::vector<SongRef>& all) {
    std::vector<SongRef> rows;
    std::set<std::string, std::less<>> taken;
    for (const auto& s : all)
        if (s && GameStatic::isFavoriteSong(s->id) && taken.insert(s->id).second) rows.push_back(s);
    return rows;
}

// Rows follow the order of `ids`, not that of the songs; an id with no built-in song gives no row.
std::vector<SongRef> ListSongController::NewSongRows(const std::vector<SongRef>& builtIn,
                                                     const std::vector<std::string>& ids) {
    std::vector<SongRef> rows;
    for (const std::string& id : ids)
        if (SongRef s = SongListRules::Find(builtIn, id)) rows.push_back(std::move(s));
    return rows;
}

// Fills listSongs before the view is told to reload, as the view asks for the count and the cells
// from it. A search with an empty field falls back to currentTab, which a search leaves unchanged.
void ListSongController::loadListSong(int listSongType, bool jumpToIndex) {
    Assemble();  // the screen may ask before the list's own first frame
    const std::string text = searchField ? searchField->text() : "";
    if (listSongType == SEARCH_SONGS && text.empty()) listSongType = currentTab;
    SongListKit::Show(buttonOrderSong2, false);
    SongListKit::Show(informText, false);
    listSongs.clear();
    index = NO_NOTICE;
    int firstLocked = 0;
    switch (listSongType) {
        case ALL_SONGS:
            currentTab = ALL_SONGS;
            listSongs = AllSongsRows(listSongsFromData(), &index);
            firstLocked = GameStatic::getFirstSongLock();
            break;
        case FAVOURITE_SONGS:
            currentTab = FAVOURITE_SONGS;
            listSongs = FavouriteRows(listAllSongs);
            break;
        case SEARCH_SONGS:
            // The tab the search started from stays current: clearing the field goes back.
            listSongs = getListSongsByName(text);
            if (listSongs.empty()) SongListKit::Show(informText, true);
            break;
        case YOUTUBE_SONGS:
            SongListKit::ShowToast(CatalogueTexts::NEED_NETWORK);
            currentTab = YOUTUBE_SONGS;
            listSongs = listOnlineSongs;
            break;
        case NEWS_SONGS:
            currentTab = NEWS_SONGS;
            listSongs = NewSongRows(listSongsFromData(), listNewSongsID);
            break;
        default:
            break;
    }
    // A type outside the known tabs is stored as 0, which CurrentPlace reads as ALL_SONGS.
    shownTab_ = listSongType >= ALL_SONGS && listSongType <= NEWS_SONGS ? listSongType : 0;
    if (auto* view = scroller.get()) {
        view->SetDataSource(this, this);
        view->ReloadData();
    }
    // The flag is spent by the first load on whichever tab, but the jump to the top and the toast
    // happen only when ALL_SONGS is the current tab.
    if (RecentAddNewSongs()) {
        ClearRecentAddNewSongs();
        if (currentTab == ALL_SONGS) {
            Jump(0, false);
            SongListKit::ShowToast(CatalogueTexts::NEW_SONGS_UPDATE);
            return;
        }
    }
    // firstLocked is set only for ALL_SONGS. A value of 10 scrolls smoothly to row 8, so that some
    // songs before the locked one are in view; a value of 1 gives row 0 instead of -1. Otherwise
    // the list jumps to the top.
    if (firstLocked > 0 && jumpToIndex)
        Jump(std::max(firstLocked - 2, 0), true);
    else
        Jump(0, false);
}

void ListSongController::Jump(int row, bool smooth) {
    auto* view = scroller.get();
    if (!view) return;
    if (smooth)
        view->ScrollToDataIndex(row, SCROLL_SECONDS, engine::Ease::InOutQuad);
    else
        view->JumpToDataIndex(row);
}

void ListSongController::reloadData() {
    // Read before loading, because loadListSong clears it. When it was set, the list stays at the
    // top where the load put it. The place is taken beforehand too, as the load replaces the rows
    // and moves the view.
    const bool flag = RecentAddNewSongs();
    // Where the list is (or was, when it was hidden), so that it comes back exactly there —
    // by the song at the top, as an unlock may have moved the notice row.
    const Place place = CurrentPlace();
    loadListSong(shownTab_ == SEARCH_SONGS ? SEARCH_SONGS : currentTab, false);
    if (flag) return;
    ScrollTo(place);
}

void ListSongController::reload() {
    // The rows are unchanged, only what the cells show (an unlock): the view asks again for
    // the cells in view, keeping its place, and makes no new ones.
    if (auto* view = scroller.get()) view->ReloadData();
}

void ListSongController::searchSong() {
    loadListSong(SEARCH_SONGS, false);
}

// Acts only when the field becomes empty; loadListSong then turns the empty search into the
// current tab.
void ListSongController::searchSongValueChange() {
    if (searchField && searchField->text().empty()) loadListSong(SEARCH_SONGS, false);
}

// ---- the data source ----

int ListSongController::GetNumberOfCells(engine::RecyclingListView&) {
    return static_cast<int>(listSongs.size());
}

bool ListSongController::IsNoticeRow(int dataIndex) const {
    return dataIndex >= 0 && dataIndex < static_cast<int>(listSongs.size()) &&
           listSongs[static_cast<size_t>(dataIndex)] == NoticeSong();
}

// Uses the same test as GetCellView, so the height given for a row fits the kind of cell built for
// it.
float ListSongController::GetCellViewSize(engine::RecyclingListView&, int dataIndex) {
    return IsNoticeRow(dataIndex) ? NOTICE_CELL_SIZE : SONG_CELL_SIZE;
}

// Numbers count songs from 1 and skip the notice. With the notice at row 3, rows 0 to 2 read 1 to
// 3 and row 4 reads 4.
std::string ListSongController::RowNumber(int dataIndex) const {
    return std::to_string(dataIndex < index ? dataIndex + 1 : dataIndex);
}

ListSongController::RowValues ListSongController::ValuesOf(const Song& song) {
    RowValues v;
    v.stars = GameStatic::getHighScoreStar(song.id);
    // An online song has its own price in ads; a built-in one costs what the number of songs
    // unlocked so far makes it. A locked song with a price of 5 and 2 ads watched has 3 remaining.
    v.totalAds = song.IsOnline
                     ? song.costAds
                     : GameStatic::getNumberAdsNeedToUnLock(GameStatic::getTotalNumberSongUnlock());
    v.unlocked = (song.IsOnline && song.costAds == 0) || GameStatic::isSongUnlock(song.id);
    // Never below 0: a price lowered remotely below the ads already watched shows x0.
    v.remainingAds =
        song.unlock ? 0 : std::max(0, v.totalAds - GameStatic::getNumberAdsOfSong(song.id));
    v.favourite = GameStatic::isFavoriteSong(song.id);
    return v;
}

// An index out of range gives null. Cells are reused, so SetInfo must pass every value for the
// row, or a cell would go on showing those of its previous song.
engine::ListViewCell* ListSongController::GetCellView(engine::RecyclingListView& view,
                                                      int dataIndex, int) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(listSongs.size())) return nullptr;
    if (IsNoticeRow(dataIndex)) return view.GetCellView(NOTICE_CELL);
    engine::ListViewCell* cell = view.GetCellView(SONG_CELL);
    auto* row = dynamic_cast<SongUI*>(cell);
    if (!row) return cell;
    const SongRef& song = listSongs[static_cast<size_t>(dataIndex)];
    const RowValues v = ValuesOf(*song);
    row->routineHost = this;
    row->SetInfo(RowNumber(dataIndex), song, v.stars, v.remainingAds, v.favourite, v.unlocked,
                 v.totalAds);
    return row;
}

// ---- lookups ----

SongRef ListSongController::getSongByID(const std::string& songID) const {
    if (SongRef s = SongListRules::Find(listSongsFromData(), songID)) return s;
    return SongListRules::Find(listOnlineSongs, songID);
}

int ListSongController::GetSongIndex(const std::string& songID) const {
    return SongListRules::IndexOf(listSongsFromData(), songID);
}

SongRef ListSongController::getPreviousSong(const std::string& songID) const {
    return SongListRules::Previous(listSongsFromData(), songID);
}

SongRef ListSongController::getNextSong(const std::string& songID) const {
    return SongListRules::Next(listSongsFromData(), songID);
}

// Gives 0 when there is no previous song, the same as for a song without stars.
int ListSongController::getStarOfLastSong(const std::string& songID) const {
    SongRef s = getPreviousSong(songID);
    return s ? GameStatic::getHighScoreStar(s->id) : 0;
}

int ListSongController::getStarOfNextSong(const std::string& songID) const {
    SongRef s = getNextSong(songID);
    return s ? GameStatic::getHighScoreStar(s->id) : 0;
}

int ListSongController::getFirstSongLock() const {
    return GameStatic::getFirstSongLock();
}

void ListSongController::unlockAllSong() {
    const SongData* data = songData ? songData.get() : GameStatic::songData.get();
    if (!data) {
        engine::Log::Error("Song Data is null");
        return;
    }
    for (const auto& s : data->listSong)
        if (s) Prefs::SetInt(std::string(PrefKeys::UNLOCK_SONG) + s->id, 1);
    Prefs::Save();  // one flush for the whole list
    loadListSong(ALL_SONGS, true);
}

void ListSongController::UpdateNewSongData(SongData& data) {
    // A copy, because ClearData is called on the record the ids come from. The record is rebuilt
    // from the charts, so a song whose chart does not load is dropped from it.
    const std::vector<std::string> ids = data.listSongIds;
    data.ClearData();
    for (const std::string& id : ids) {
        LevelData chart(id, id);
        if (chart.loadFailed) {
            engine::Log::Warning("UpdateNewSongData: no chart for " + id);
            continue;
        }
        data.AddSong(chart.songName, id, chart.singer, id);
    }
}

// ---- the vertical slider ----

void ListSongController::OnScrollRect(float normalizedPosition) {
    auto* slider = verticalSlider.get();
    if (syncing_ || !slider) return;
    syncing_ = true;
    slider->SetValue(normalizedPosition);
    syncing_ = false;
}

void ListSongController::OnVerticalSlide(float value) {
    auto* view = scroller.get();
    if (syncing_ || !view) return;
    syncing_ = true;
    view->SetNormalizedScrollPosition(value);
    syncing_ = false;
}

// ---- where the list was ----

ListSongController::Place ListSongController::CurrentPlace() const {
    Place p;
    p.tab = shownTab_ ? shownTab_ : ALL_SONGS;
    p.returnTab = currentTab ? currentTab : ALL_SONGS;
    if (p.tab == SEARCH_SONGS && searchField) p.searchText = searchField->text();
    auto* view = scroller.get();
    if (!view) return p;
    const bool shown = isActiveAndEnabled();
    // While the list is hidden, the position kept by OnDisable is used; a negative value means
    // none was kept, and the view is asked.
    const float position = shown || hiddenPosition_ < 0 ? view->ScrollPosition() : hiddenPosition_;
    // The inner max keeps the upper bound at 0 for a view without cells, as clamp needs bounds in
    // order.
    const int row = std::clamp(view->StartDataIndex(), 0, std::max(0, view->NumberOfCells() - 1));
    if (row < static_cast<int>(listSongs.size())) {
        p.topRow = row;
        // An empty id stands for the notice row, and ScrollTo reads it that way. The offset is how
        // far the view had scrolled into the top row: position 250 with the row starting at 200
        // gives 50.
        p.topSongId = IsNoticeRow(row) ? "" : listSongs[static_cast<size_t>(row)]->id;
        p.offset = std::max(0.0f, position - view->GetScrollPositionForDataIndex(row));
    }
    return p;
}

void ListSongController::RememberPlace() {
    remembered_ = CurrentPlace();
}

// The swap empties the stored place, so one remembered place is handed out once.
std::optional<ListSongController::Place> ListSongController::TakeRememberedPlace() {
    std::optional<Place> p;
    p.swap(remembered_);
    return p;
}

void ListSongController::RestorePlace(const Place& place) {
    if (place.tab == SEARCH_SONGS && !place.searchText.empty() && searchField) {
        // Both are set before the load: loadListSong reads the search text from the field, and
        // currentTab is where clearing the field leads back to. Setting the text without notice
        // keeps the field's listeners from starting a load of their own.
        currentTab = place.returnTab;
        searchField->SetTextWithoutNotify(place.searchText);
        loadListSong(SEARCH_SONGS, false);
    } else {
        loadListSong(place.tab == SEARCH_SONGS ? place.returnTab : place.tab, false);
    }
    ScrollTo(place);
}

// Finds the row by song id, since its number may have changed: if the notice moves from row 5 to
// row 7, the song at row 6 is now at row 5. When the song is no longer listed, the old row number
// is used, limited to the rows there are.
void ListSongController::ScrollTo(const Place& place) {
    auto* view = scroller.get();
    if (!view || listSongs.empty()) return;
    int row = -1;
    for (size_t i = 0; i < listSongs.size() && row < 0; ++i) {
        const bool notice = listSongs[i] == NoticeSong();
        if (place.topSongId.empty() ? notice : (!notice && listSongs[i]->id == place.topSongId))
            row = static_cast<int>(i);
    }
    if (row < 0) row = std::clamp(place.topRow, 0, static_cast<int>(listSongs.size()) - 1);
    view->SetScrollPosition(view->GetScrollPositionForDataIndex(row) + place.offset);
}

}  // namespace brindle
