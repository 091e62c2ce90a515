#pragma once
// ListSongController: the free-play catalogue behind the song list. It assembles the songs
// (built-in, then online), splits them into tabs, searches them without accents, places the
// notice row about locked songs, and feeds the recycling list view its rows.
//
//   Tabs: ALL_SONGS 1, FAVOURITE_SONGS 2, SEARCH_SONGS 3 (the search field's text; the tab
//   it was started from stays current), YOUTUBE_SONGS 4 (online songs), NEWS_SONGS 5.
//
//   list->loadListSong(ListSongController::ALL_SONGS, true);   // the screen's first tab
//   list->searchSong();                                        // the search button
//
// Rows: song cells from the template SONG_CELL (400 canvas units high) and, on the all-songs
// tab, at most one notice cell from NOTICE_CELL (120 high) before the first song that neither
// stars nor watched ads are about to open. Cells are made only for the rows in view and reused
// as the list scrolls.
//
// The catalogue lists are class-level and shared by every list screen of the process:
// listOnlineSongs and listAllSongs are made again when a list screen starts; listNewSongsID
// keeps what the last server-driven rebuild put there.
//
// Where the list was: when a song is started from the list the tab, the search text and the
// row at the top (by song id, with the offset into it) are kept class-wide, and the next list
// screen — the one a free-play session returns to — opens there (RestorePlace).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "engine/ui/RecyclingListView.h"
#include "game/catalogue/Song.h"
#include "game/catalogue/SongSearch.h"

namespace engine {
class GameObject;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace brindle {

class SongData;
class SongUI;

class ListSongController : public engine::Component, public engine::ListViewDataSource {
public:
    static constexpr int ALL_SONGS = 1;
    static constexpr int FAVOURITE_SONGS = 2;
    static constexpr int SEARCH_SONGS = 3;
    static constexpr int YOUTUBE_SONGS = 4;
    static constexpr int NEWS_SONGS = 5;
    static constexpr int NO_NOTICE = 9999;
    static constexpr float SONG_CELL_SIZE = 400;    // canvas units
    static constexpr float NOTICE_CELL_SIZE = 120;  // canvas units
    static constexpr float SCROLL_SECONDS = 2;      // the glide towards the first locked song
    static constexpr const char* SONG_CELL = "SongCell";
    static constexpr const char* NOTICE_CELL = "NoticeCell";
    static constexpr const char* NOTICE_ID = "text_notice";

    // ---- class-level catalogue ----
    static inline std::vector<SongRef> listOnlineSongs;
    static inline std::vector<SongRef> listAllSongs;
    static inline std::vector<std::string> listNewSongsID;
    // The built-in songs: the player data holder's song list.
    static const std::vector<SongRef>& listSongsFromData();
    // The server-driven built-in list (cached; rebuilt when "recent_add_new_songs" is 1).
    static const std::vector<SongRef>& listSongsFromData2();
    // The list screen that is up, or null.
    static ListSongController* Current() { return current_.get(); }

    // ---- set on the scene ----
    std::shared_ptr<SongData> songData;  // null: the player data holder's
    engine::Ref<engine::RecyclingListView> scroller;
    engine::Ref<engine::Slider> verticalSlider;  // optional
    engine::Ref<engine::InputField> searchField;
    engine::Ref<engine::Toggle> toggleSearchSong, toggleSearchSinger;
    engine::Ref<engine::GameObject> informText;  // "no song found"
    engine::Ref<engine::GameObject> buttonOrderSong, buttonOrderSong2;

    // ---- state ----
    std::vector<SongRef> listSongs;  // the rows shown; may hold the notice row
    int currentTab = 0;              // 0 until the first load
    int index = NO_NOTICE;           // row of the notice; NO_NOTICE when none
    int lastDataIndex = 0;           // first visible row when the list was last hidden
    SongSearch search;
    int shownTab() const { return shownTab_; }

    void Awake() override;
    void Start() override;  // catalogue assembly (Assemble)
    // The catalogue lists of this screen, once: online songs, all songs, the search's source.
    void Assemble();
    void OnDisable() override;
    void OnDestroy() override;
    void CheckWiring(engine::Wiring& w) const override;

    void loadListSong(int listSongType, bool jumpToIndex);
    // The online songs again (a fresh song list from the service), and the rows of the
    // online tab when it is shown.
    void RefreshOnlineSongs();
    void reloadData();
    void reload();
    void searchSong();
    void searchSongValueChange();
    void onToggleSearchBySongName() { search.ClearLastKey(); }
    void onToggleSearchBySinger() { search.ClearLastKey(); }
    std::vector<SongRef> getListSongsByName(const std::string& keyName) {
        return search.Search(keyName);
    }

    // ---- data source of the list view ----
    int GetNumberOfCells(engine::RecyclingListView&) override;
    float GetCellViewSize(engine::RecyclingListView&, int dataIndex) override;
    engine::ListViewCell* GetCellView(engine::RecyclingListView& view, int dataIndex,
                                      int cellIndex) override;
    // The number shown on row `dataIndex`: the notice row is skipped in the numbering.
    std::string RowNumber(int dataIndex) const;
    bool IsNoticeRow(int dataIndex) const;

    // ---- song lookups ----
    SongRef getSongByID(const std::string& songID) const;  // built-in, then online
    int GetSongIndex(const std::string& songID) const;     // among the built-in; -1 absent
    SongRef getPreviousSong(const std::string& songID) const;
    SongRef getNextSong(const std::string& songID) const;
    int getStarOfLastSong(const std::string& songID) const;
    int getStarOfNextSong(const std::string& songID) const;
    int getFirstSongLock() const;
    void unlockAllSong();
    // Authoring aid: songData rebuilt from the built-in chart of every listSongIds entry.
    static void UpdateNewSongData(SongData& songData);

    // ---- the vertical slider ----
    void OnScrollRect(float normalizedPosition);
    void OnVerticalSlide(float value);

    // ---- where the list was ----
    struct Place {
        int tab = ALL_SONGS;        // the tab shown (SEARCH_SONGS for search results)
        int returnTab = ALL_SONGS;  // currentTab, the one a cleared search goes back to
        std::string searchText;
        std::string topSongId;  // the song at the top of the view ("" : the notice row)
        int topRow = 0;
        float offset = 0;  // canvas units scrolled into that row
    };
    Place CurrentPlace() const;
    void RememberPlace();  // kept class-wide for the next list screen
    static std::optional<Place> TakeRememberedPlace();
    // Opens `place`: its tab (and search text), scrolled to where it was.
    void RestorePlace(const Place& place);

    // The rows of the all-songs tab for `songs`: every song, and the notice row before the
    // song of SongListRules::NoticeIndex. `noticeIndex` receives its row (NO_NOTICE: none).
    static std::vector<SongRef> AllSongsRows(const std::vector<SongRef>& songs, int* noticeIndex);
    // The favourites tab: every song of `all` whose "favorite_song_" is set, first occurrence.
    static std::vector<SongRef> FavouriteRows(const std::vector<SongRef>& all);
    // The new-songs tab: the built-in song of each id, in order, unknown ids skipped.
    static std::vector<SongRef> NewSongRows(const std::vector<SongRef>& builtIn,
                                            const std::vector<std::string>& ids);
    // What a song cell is told about `song` (the row values).
    struct RowValues {
        int stars = 0;
        int totalAds = 0;
        bool unlocked = false;
        int remainingAds = 0;
        bool favourite = false;
    };
    static RowValues ValuesOf(const Song& song);
    // The online songs: the saved list "list_songs_youtube", else the built-in default, then
    // the online songs known only from stored song info; none repeating a built-in id.
    static std::vector<SongRef> AssembleOnlineSongs(const std::vector<SongRef>& builtIn);
    static const SongRef& NoticeSong();

private:
    void Jump(int row, bool smooth);
    void ScrollTo(const Place& place);
    int shownTab_ = 0;  // the tab whose rows are shown (SEARCH_SONGS included); 0: none
    engine::EventToken scrollToken_;
    engine::EventToken sliderToken_;
    bool syncing_ = false;  // the slider and the list are following each other
    bool assembled_ = false;
    float hiddenPosition_ = -1;
    static inline engine::Ref<ListSongController> current_;
    static inline std::optional<Place> remembered_;
    static inline std::vector<SongRef> fromData2_;
};

}  // namespace brindle
