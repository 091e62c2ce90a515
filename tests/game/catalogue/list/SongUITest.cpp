// The song cell: starting a session through the readiness check, the unlock by rewarded ads
// (x2, x1, unlocked — every ad also plays the song), the favourite heart, online songs that
// need a connection, the tab header and the disc pictures.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"
#include "game/ads/AdsManager.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/SongDiscAvatar.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/home/SelectMode.h"
#include "game/ui/AlphaLoading.h"
#include "game/util/Texts.h"
#include "tests/game/catalogue/list/ListFixture.h"

namespace list_test {
namespace {

namespace Texts = brindle::CatalogueTexts;
// What a key of the texts reads in the game's language.
std::string Say(const char* key) {
    return brindle::Texts::Get(key);
}
using brindle::LevelController;
using LSC = ListSongController;

// Keeps the ids of design events in the order they arrive and drops their values. Progression and
// ad reports are swallowed, so the lists compared below hold nothing but what was sent through
// Design().
struct DesignEvents : engine::Analytics {
    std::vector<std::string> ids;
    void Progression(engine::ProgressionStatus, const std::string&, std::optional<int>) override {}
    void Design(const std::string& id, std::optional<float>) override { ids.push_back(id); }
    void Ad(engine::AdAction, engine::AdType, const std::string&, const std::string&) override {}
};

// A test lays out songs and audio, takes a cell from a new list, acts on it, and then reads the
// outcome from the recorded loads, toasts, stored progress and event ids.
class SongUITest : public ListTest {
protected:
    void SetUp() override {
        ListTest::SetUp();
        // The fixture keeps its own handle to the recorder it gives the services, so a test can
        // read the ids after the game has written them.
        events = std::make_shared<DesignEvents>();
        engine::Services::SetAnalytics(events);
    }
    // The ad mediation with networks that always ("instant") or never ("none") fill.
    void Ads(const char* mode) {
        // The presenter setting and the fill mode are both put in place before Place() brings the
        // ads in.
        engine::Settings::Override(brindle::AdsManager::SETTING_PRESENTER, "off");
        brindle::AdsManager::ApplyCommandLineMode(mode);
        brindle::AdsManager::Place();
        h.StepSeconds(0.5);  // the first loads report
    }
    // A fresh screen with the all-songs tab, as after coming back from a session.
    SongUI* CellOnNewList(const std::string& id) {
        // StartedSession() looks for any recorded load. A "Game" left from the previous session
        // would satisfy it at once, without a new session having started.
        Loads().clear();
        auto* list = MakeList();
        list->loadListSong(LSC::ALL_SONGS, false);
        // The row's cell is looked up after a frame has run. The result may be null, so callers
        // assert it first, and a cell from an earlier list has to be replaced by the one returned
        // here.
        h.Step();
        return Cell(id);
    }
    bool StartedSession() {
        // Stepping ends at the first recorded load. The comparison then requires that it is "Game"
        // and that nothing else was loaded up to that moment.
        return h.StepUntil([] { return !Loads().empty(); }, 60 * 3) && Loads() == Ids{"Game"};
    }
    // The tests read this after StartedSession() has passed, when the level controller holds the
    // chosen song and mode.
    static LevelController& Level() { return *LevelController::ins(); }
    std::shared_ptr<DesignEvents> events;
};

TEST_F(SongUITest, ThePlayButtonStartsAFreePlaySessionAtTheChosenDifficulty) {
    Songs(3);
    // Without audio the start would wait for readiness and end in the SONG_NOT_READY toast instead
    // of a session.
    Audio("s0");
    SongUI* cell = CellOnNewList("s0");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->guildText->text, Say(Texts::STATUS_UNLOCKED));
    cell->selectMode->NextMode();  // normal -> hard
    cell->PlaySong();
    EXPECT_TRUE(SongUI::IsStartingSong());
    cell->PlaySong();  // a second tap while the first start runs: ignored
    ASSERT_TRUE(StartedSession());
    EXPECT_EQ(Level().gameMode, LevelController::GameMode::FreePlay);
    EXPECT_EQ(Level().GetCurrentSong()->id, "s0");
    EXPECT_EQ(Level().gameDifficultMode, LevelController::GameDifficultMode::hard);
    EXPECT_EQ(GameStatic::getLastSongID(), "s0");
    // One entry for two calls of PlaySong(): the ignored tap leaves no event either.
    EXPECT_EQ(events->ids, Ids{"FreePlay:PlaySong:s0"});
    auto place = LSC::TakeRememberedPlace();
    ASSERT_TRUE(place.has_value()) << "the list remembers where it was";
    // The list was loaded without the jump and not scrolled since, so its top row is still the
    // first song.
    EXPECT_EQ(place->topSongId, "s0");
}

TEST_F(SongUITest, RewardedAdsUnlockTheSongOneAdAtATimeAndEachPlaysIt) {
    Songs(3);
    Audio("s1");
    Ads("instant");
    GameStatic::setTotalNumberSongUnlock(1);  // one song opened before: the price is 3
    // One of the three ads counts as watched already, so the cell has to show 3 - 1 = 2, "x2".
    GameStatic::setNumberAdsOfSong("s1", 1);
    SongUI* cell = CellOnNewList("s1");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->numAdsRemainText->text, "x2");
    EXPECT_EQ(cell->guildText->text, Say(Texts::STATUS_LOCKED));
    EXPECT_FALSE(cell->gSelectMode->activeSelf());

    // The first ad brings the watched count from 1 to 2 and leaves "x1" with no toast. The second
    // brings it to 3, which meets the price, so the song unlocks and the success toast appears.
    // Toasts add up over the test, so each row lists all of them so far.
    const struct Step {
        const char* shows;  // the count after the ad; "" once unlocked
        Ids toasts;
    } steps[] = {{"x1", {}}, {"", {Say(Texts::UNLOCK_SUCCESS)}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shows);
        cell->viewAdsToUnlock();
        // The start of the song marks the point where the ad has been rewarded. The cell is
        // checked here, before the session's load, while it still belongs to the list on screen.
        ASSERT_TRUE(h.StepUntil([] { return SongUI::IsStartingSong(); }, 120));
        const bool unlocked = std::string(step.shows).empty();
        EXPECT_EQ(GameStatic::isSongUnlock("s1"), unlocked);
        if (!unlocked) {
            EXPECT_EQ(cell->numAdsRemainText->text, step.shows);
        }
        EXPECT_EQ(cell->playButton->activeSelf(), unlocked);
        EXPECT_EQ(cell->unlockButton->activeSelf(), !unlocked);
        EXPECT_EQ(Toasts(), step.toasts);
        ASSERT_TRUE(StartedSession()) << "every watched ad plays the song";
        EXPECT_EQ(Level().GetCurrentSong()->id, "s1");
        // The next round goes through a new screen, so its cell has to take the progress from the
        // store and not from the old cell.
        cell = CellOnNewList("s1");
        ASSERT_NE(cell, nullptr);
    }
    // Ads are counted one by one, 1 + 2 = 3, while the number of unlocked songs rises once, from 1
    // to 2, when the last ad completes the price.
    EXPECT_EQ(GameStatic::getNumberAdsOfSong("s1"), 3);
    EXPECT_EQ(GameStatic::getTotalNumberSongUnlock(), 2);
    EXPECT_EQ(GameStatic::getListLastSongsUnlock(), Ids{"s1"});
    EXPECT_FALSE(cell->iconLock->activeSelf()) << "the new list shows it open";
    // The order matters too: in each round the play event comes before the one for the watched ad.
    EXPECT_EQ(events->ids, (Ids{"FreePlay:PlaySong:s1", "FreePlay:WatchAds:s1",
                                "FreePlay:PlaySong:s1", "FreePlay:WatchAds:s1"}));
}

TEST_F(SongUITest, NoAdNoUnlockNoSession) {
    Songs(3);
    // The audio is there, so a session that fails to start can be put down to the ad alone.
    Audio("s1");
    Ads("none");
    SongUI* cell = CellOnNewList("s1");
    ASSERT_NE(cell, nullptr);
    cell->viewAdsToUnlock();
    // Leaves time for the toast, and for a session to show itself if one had been started.
    h.StepSeconds(1.5);
    EXPECT_EQ(Toasts(), Ids{Say(Texts::NO_ADS)});
    EXPECT_EQ(GameStatic::getNumberAdsOfSong("s1"), 0);
    EXPECT_FALSE(SongUI::IsStartingSong());
    EXPECT_TRUE(Loads().empty());
}

TEST_F(SongUITest, TheHeartToggledTwiceIsBackWhereItWas) {
    Songs(2);
    SongUI* cell = CellOnNewList("s0");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->favoriteStar->active);
    cell->toggleLikeSong();
    // The store and the heart's objects are checked straight after the call, with no frame
    // between: the toggle takes effect at once.
    EXPECT_TRUE(GameStatic::isFavoriteSong("s0"));
    EXPECT_TRUE(cell->favoriteStar->objActive->activeSelf());
    cell->toggleLikeSong();
    EXPECT_FALSE(GameStatic::isFavoriteSong("s0"));
    EXPECT_FALSE(cell->favoriteStar->objActive->activeSelf());
    EXPECT_TRUE(cell->favoriteStar->objInActive->activeSelf());
    EXPECT_EQ(Toasts(), (Ids{Say(Texts::FAVOURITE_ADDED), Say(Texts::FAVOURITE_REMOVED)}));
}

// An online song the song service never listed (the built-in online list only): nothing to
// download, so the cell says it needs a connection and a tap says so too. (Downloads of
// listed songs: tests/game/ui/songlist/OnlineTabTest.cpp.)
TEST_F(SongUITest, AnOnlineSongTheServiceNeverListedSaysItNeedsAConnection) {
    Songs(2);
    Online({OnlineSong("o1", "Online", 0)});
    auto* list = MakeList();
    list->loadListSong(LSC::YOUTUBE_SONGS, false);
    h.Step();
    SongUI* cell = Cell("o1");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->guildText->text, Say(Texts::STATUS_ONLINE));
    EXPECT_TRUE(cell->onlineNotice->activeSelf());
    EXPECT_FALSE(cell->downloadButton->activeSelf());
    EXPECT_FALSE(cell->playButton->activeSelf());
    const size_t before = Toasts().size();  // the tab's own toast
    cell->PlaySong();
    h.StepSeconds(1.5);
    // Asserted before back() is read, so that the last toast is known to come from the tap and not
    // from loading the tab.
    ASSERT_EQ(Toasts().size(), before + 1);
    EXPECT_EQ(Toasts().back(), Say(Texts::NEED_NETWORK));
    EXPECT_FALSE(SongUI::IsStartingSong());
    EXPECT_TRUE(Loads().empty());
}

TEST_F(SongUITest, ASongWhoseAudioIsMissingIsGivenUpAfterAWhile) {
    Songs(2);  // no audio files for any song
    SongUI* cell = CellOnNewList("s0");
    ASSERT_NE(cell, nullptr);
    cell->PlaySong();
    h.Step();
    EXPECT_NE(brindle::AlphaLoading::Current(), nullptr) << "the wait is behind the overlay";
    // Half a second beyond the limit, so the wait has surely run out when the results are read.
    h.StepSeconds(SongUI::READY_TIMEOUT_SECONDS + 0.5);
    EXPECT_EQ(Toasts(), Ids{Say(Texts::SONG_NOT_READY)});
    EXPECT_FALSE(SongUI::IsStartingSong()) << "the player may try again";
    EXPECT_TRUE(Loads().empty());
}

// Titles and singers stay on their line: a long one is drawn smaller, then cut with "…".
TEST_F(SongUITest, ALongTitleShrinksThenEndsInAnEllipsis) {
    Songs(3);
    // Both titles are set before the list is made, so its cells are filled with them. This one is
    // too long even when shrunk and must be cut; the next one only has to fit at a reduced size.
    GameStatic::songData->listSong[1]->songName = "Đêm Vũ Hội Đom Đóm Bên Bờ Sông Quê Hương Tôi";
    GameStatic::songData->listSong[2]->songName = "Đêm Vũ Hội Đom Đóm Mùa";
    SongUI* shortTitle = CellOnNewList("s0");
    ASSERT_NE(shortTitle, nullptr);
    EXPECT_EQ(shortTitle->songNameTxt->text, "Song s0");
    EXPECT_EQ(shortTitle->songNameTxt->fontSize, SongUI::TITLE_FONT_SIZE);
    for (const char* id : {"s1", "s2"}) {
        SCOPED_TRACE(id);
        SongUI* cell = Cell(id);
        ASSERT_NE(cell, nullptr);
        engine::Text* title = cell->songNameTxt.get();
        EXPECT_LE(title->preferredWidth(), title->rectTransform()->rect().width);
        EXPECT_LT(title->fontSize, SongUI::TITLE_FONT_SIZE);
        EXPECT_GE(title->fontSize, SongUI::TITLE_MIN_FONT_SIZE);
    }
    const std::string cut = Cell("s1")->songNameTxt->text;
    // The ellipsis is one character but three bytes in UTF-8, hence the last three bytes.
    EXPECT_EQ(cut.substr(cut.size() - 3), "…");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(cut.rfind("Đêm Vũ Hội", 0), 0u) << "cut at the end, whole letters kept";
    // The reused cell gets its full size back for a short title.
    SongUI* reused = Cell("s1");
    // This cell was shrunk for the long title. If SetInfo() did not restore the size before
    // fitting, the short title would stay small.
    reused->SetInfo("1", GameStatic::songData->listSong[0], 0, 0, false, true, 1);
    EXPECT_EQ(reused->songNameTxt->text, "Song s0");
    EXPECT_EQ(reused->songNameTxt->fontSize, SongUI::TITLE_FONT_SIZE);
}

TEST_F(SongUITest, ACellWithoutASongRefusesToPlay) {
    engine::LogCapture log;
    auto* cell = engine::GameObject::Create("Cell")->AddComponent<SongUI>();
    // Only the id is set and SetInfo() is not called: an id alone does not give the cell a song to
    // play.
    cell->songID = "ghost";
    cell->PlaySong();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Song :: ghost undefined!!!"));
    EXPECT_FALSE(SongUI::IsStartingSong());
}

TEST(TabHeader, ShowsOneOfItsTwoObjectsAndColoursItsLabel) {
    engine::Harness h;
    auto* go = engine::GameObject::Create("Tab");
    auto* tab = go->AddComponent<brindle::TabHeader>();
    tab->objActive = engine::GameObject::Create("On", go);
    tab->objInActive = engine::GameObject::Create("Off", go);
    tab->text = brindle::ScreenKit::NewText("Label", go->transform(), "x", 30, {100, 40});
    // Setting the field paints nothing by itself; the first frame does. Later changes go through
    // setActive(), which shows its effect without another frame.
    tab->active = true;
    h.Step();  // the first frame applies the initial state
    EXPECT_TRUE(tab->objActive->activeSelf());
    EXPECT_FALSE(tab->objInActive->activeSelf());
    EXPECT_EQ(tab->text->color, brindle::GameConfig::mainColor);
    tab->setActive(false);
    EXPECT_FALSE(tab->objActive->activeSelf());
    EXPECT_TRUE(tab->objInActive->activeSelf());
    EXPECT_EQ(tab->text->color, engine::Color::White());
}

TEST(SongDiscAvatar, TheFirstFragmentInTheIdPicksThePicture) {
    using brindle::SongDiscAvatar;
    // The two lists run in parallel: the picture at a position belongs to the fragment at the same
    // position.
    const Ids ids = {"bao", "cat", "bao-cat"};
    const Ids pics = {"p-bao", "p-cat", "p-bao-cat"};
    EXPECT_EQ(SongDiscAvatar::Pick(ids, pics, "song_none"), "p-bao") << "none: the first";
    EXPECT_EQ(SongDiscAvatar::Pick(ids, pics, "x_cat"), "p-cat");
    // List order decides, not length. This id contains all three fragments, and "bao" wins because
    // it stands first, although "bao-cat" matches more of the id.
    EXPECT_EQ(SongDiscAvatar::Pick(ids, pics, "bao-cat_xa-lo"), "p-bao") << "two: the earlier";
    // With no pictures there is no first one to fall back on, so the result is empty.
    EXPECT_EQ(SongDiscAvatar::Pick({}, {}, "x"), "");
}

}  // namespace
}  // namespace list_test
