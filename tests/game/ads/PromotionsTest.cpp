// The promotion panel: the game's own promotions in turn, the server's list read as the outside
// input it is, a server promotion shown with its own picture and link until it is clicked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsModule.h"
#include "game/ads/Promotions.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/util/Texts.h"
#include "tests/game/ads/PromoFixture.h"

using namespace brindle;
using nlohmann::json;

namespace {

// UseBackend is not called here, so the fake transport stays null. Server promotions arrive as
// JSON passed to the static functions or through stored preferences, and only their pictures
// travel over HTTP.
class AdsModuleTest : public promo_test::PromoTest {
protected:
    // Steps one frame before handing the panel out, so a test sees it after its first frame.
    AdsModule* Panel() {
        AdsModule* m = AdsModule::Create(nullptr);
        h.Step();
        return m;
    }
    // The image name serves twice: as the address on the local picture server and as image_id,
    // which names the file on the device. A name beginning with "bad" makes the fixture's server
    // answer with HTML instead of a PNG.
    json Entry(int id, int version, const std::string& image, const std::string& link) {
        return {{"id", id},
                {"version", version},
                {"img_url", media.Url("/media/" + image + ".png")},
                {"image_id", image},
                {"url", link},
                {"name", "App " + std::to_string(id)},
                {"description", "about " + std::to_string(id)}};
    }
    // Tells only that the file exists, not that it decodes.
    bool PictureOnDevice(const std::string& image) {
        return engine::Files::IsFile(engine::Paths::Join(h.dataDir(), image + ".png"));
    }
};

}  // namespace

TEST_F(AdsModuleTest, LocalRotationRunsOneTwoZeroOneAndTheLinkFollows) {
    AdsModule* m = Panel();
    ASSERT_EQ(m->listLocalAds.size(), 3u) << "the content's three promotions";
    ASSERT_EQ(m->listLocalUrl.size(), 3u);
    for (const auto& u : m->listLocalUrl) EXPECT_EQ(u.rfind("https://", 0), 0u) << u;
    std::vector<int> positions;
    // Four shows over three promotions make the wrap visible: the counter runs 1, 2, 3, 4 and the
    // positions come out as 1, 2, 0, 1.
    for (int i = 0; i < 4; ++i) {
        m->show();
        // The counter is static and is read after show() has advanced it, so it belongs to the
        // promotion now on the panel. The link, name and picture must all agree with this one
        // position.
        const int at = Promotions::PositionOf(AdsModule::indexLocalAds, 3);
        positions.push_back(at);
        EXPECT_EQ(m->url, m->listLocalUrl[static_cast<size_t>(at)]);
        EXPECT_EQ(m->nameAds->text, Texts::Get(m->listLocalName[static_cast<size_t>(at)]));
        EXPECT_TRUE(m->imgAds->sprite()) << m->listLocalAds[static_cast<size_t>(at)];
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 0, 1}));
    // What is stored is the running count, 4, not the position it gives, 1.
    EXPECT_EQ(engine::Prefs::GetInt(PrefKeys::AD_MODULE_INDEX_LOCAL_ADS, 0), 4);
    // The counter never overflows: past its bound it starts again.
    EXPECT_EQ(Promotions::NextRound(1'000'000'000), 1);
    // A negative count starts again at 1 as well; in C++ -5 % 3 is -2, which could not serve as a
    // list index.
    EXPECT_EQ(Promotions::NextRound(-5), 1);
}

TEST_F(AdsModuleTest, TheCloseButtonComesTwoSecondsAfterThePanelOrAtOnceWhenItsObjectIsOff) {
    AdsModule* m = Panel();
    m->show();
    EXPECT_TRUE(m->isShowing());
    EXPECT_FALSE(m->gButtonClose->activeSelf());
    // 1.9 s and then 0.2 s more check both sides of the two-second mark without depending on the
    // exact frame.
    h.StepSeconds(1.9);
    EXPECT_FALSE(m->gButtonClose->activeSelf());
    h.StepSeconds(0.2);
    EXPECT_TRUE(m->gButtonClose->activeSelf());
    m->closeButton->Press();
    EXPECT_FALSE(m->isShowing());

    // With the panel's object off, the button has to be there right after show(), with no frame
    // stepped in between.
    m->gameObject()->SetActive(false);
    m->show();
    EXPECT_TRUE(m->gButtonClose->activeSelf());
}

TEST_F(AdsModuleTest, ServerEntriesAreOutsideInputAndOnlyNewOrChangedPicturesAreFetched) {
    // One fault per kind of entry. An image_id becomes a file name under the data directory, so
    // "../../prefs" would lead out of it; "4" is a string, not a number; 99999999999 does not fit
    // a 32-bit int.
    const json list = json::parse(R"J([
        {"id": 1, "version": 1, "image_id": "app1", "url": "https://a.example/1",
         "img_url": "https://cdn.example/1.png"},
        {"id": 2, "version": 3, "image_id": "../../prefs", "url": "https://a.example/2"},
        {"id": 3, "version": 1, "image_id": "app3", "url": "javascript:alert(1)"},
        {"id": "4", "version": 1, "image_id": "app4", "url": "https://a.example/4"},
        {"id": 5, "version": 1, "image_id": "app5", "url": "https://a.example/5",
         "img_url": "file:///etc/passwd"},
        {"version": 1, "image_id": "noid", "url": "https://a.example/x",
         "img_url": "https://cdn.example/x.png"},
        "not an entry",
        {"id": 99999999999, "image_id": "big", "url": "https://a.example/big"}
    ])J");
    std::vector<Promotion> read = Promotions::ReadPromotions(list);
    std::vector<int> ids;
    for (const auto& p : read) ids.push_back(p.id);
    // An entry without an id is kept and reads as -1, while a bad link, image_id or id type drops
    // the whole entry.
    EXPECT_EQ(ids, (std::vector<int>{1, 5, -1}));
    // Index 1 is entry 5: an unusable picture address costs it only the picture, not its place in
    // the list.
    EXPECT_EQ(read[1].imgUrl, "") << "a picture address that is not http(s) is none";
    EXPECT_TRUE(Promotions::ReadPromotions(json::object()).empty());

    struct Case {
        const char* name;
        json cached, fresh;
        std::vector<int> fetched;
    };
    const json a1 = Entry(1, 1, "app1", "https://a.example/1");
    const json a1v2 = Entry(1, 2, "app1", "https://a.example/1");
    json noPicture = Entry(2, 1, "app2", "https://a.example/2");
    noPicture.erase("img_url");
    // The choice rests on id and version against the cached list. A damaged cache counts as empty,
    // so everything with an id and a picture address is fetched again.
    const Case cases[] = {
        {"unchanged", json::array({a1}), json::array({a1}), {}},
        {"new version", json::array({a1}), json::array({a1v2}), {1}},
        {"new id", json::array(), json::array({a1}), {1}},
        {"no img_url", json::array(), json::array({noPicture}), {}},
        {"id -1",
         json::array(),
         json::parse(R"([{"image_id":"x","url":"https://a.example/",
                                              "img_url":"https://cdn.example/x.png"}])"),
         {}},
        {"cached list damaged", json("garbage"), json::array({a1}), {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> got;
        for (const auto& p : Promotions::PicturesToFetch(c.cached, c.fresh)) got.push_back(p.id);
        EXPECT_EQ(got, c.fetched);
    }

    // A new version is fetched even when a file of that name is there; the same one is not.
    ASSERT_TRUE(engine::Files::WriteText(engine::Paths::Join(h.dataDir(), "app1.png"), "old"));
    // The list must be cached before the check, which compares against it; otherwise app1 would
    // count as a new id and be downloaded.
    AdsModule::cacheAds(json::array({a1}));
    AdsModule::checkAndDownloadImage(json::array({a1}));
    // Gives a download started by mistake the time to reach the server, so that the zero below
    // means something.
    Settle();
    EXPECT_EQ(fetches, 0);
    AdsModule::checkAndDownloadImage(json::array({a1v2}));
    // "old" is 3 bytes long, so any other size shows that the download has replaced the file.
    ASSERT_TRUE(h.StepUntil(
        [&] { return engine::Files::Size(engine::Paths::Join(h.dataDir(), "app1.png")) != 3u; }));
    EXPECT_EQ(fetches, 1);

    // Nothing cached, or damage in the store: an empty list, and an empty list loads nothing.
    engine::Prefs::SetString(PrefKeys::LIST_ADS, "{broken");
    EXPECT_EQ(AdsModule::getListAds(), json::array());
    AdsModule* m = Panel();
    EXPECT_FALSE(m->loadAds(json::array()));
    EXPECT_FALSE(m->loadAds());
    EXPECT_FALSE(m->isShowing());
}

TEST_F(AdsModuleTest, AServerPromotionShowsWithItsOwnPictureAndLinkUntilItIsClicked) {
    // The remote configuration's list (cached from the last run): taken, pictures fetched.
    const json list = json::array({Entry(7, 1, "app7", "https://apps.example/seven")});
    engine::Prefs::SetString(AdsModule::REMOTE_KEY, list.dump());
    ASSERT_TRUE(AdsModule::RefreshFromRemote());
    EXPECT_EQ(AdsModule::getListAds(), list);
    EXPECT_FALSE(AdsModule::RefreshFromRemote()) << "the same list again changes nothing";
    // The download runs on real sockets, so the test waits for the file before asking the panel to
    // show it.
    ASSERT_TRUE(h.StepUntil([&] { return PictureOnDevice("app7"); }));

    AdsModule* m = Panel();
    ASSERT_TRUE(m->ShowNext());
    EXPECT_EQ(m->ads_id, 7);
    EXPECT_EQ(m->url, "https://apps.example/seven");
    EXPECT_EQ(m->nameAds->text, "App 7");
    // 64 is the default width of the picture the fixture's server draws.
    EXPECT_EQ(m->imgAds->sprite()->texture()->width(), 64)
        << "the server's picture, not a local one";
    // One press hides the panel, opens the link, marks id 7 as clicked and reports the event; the
    // mark is what makes the next showing pass over this promotion.
    m->downloadButton->Press();
    EXPECT_FALSE(m->isShowing());
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://apps.example/seven"}));
    EXPECT_TRUE(GameStatic::isClickAds(7));
    EXPECT_EQ(analytics->designs.back(), "AdsModule:Click-7=");

    // Clicked: the next showing is the game's own.
    ASSERT_TRUE(m->ShowNext());
    // An ads_id of -1 marks one of the game's own promotions; the first of these shown is at
    // position 1, as in the rotation test.
    EXPECT_EQ(m->ads_id, -1);
    EXPECT_EQ(m->url, m->listLocalUrl[1]);
}

TEST_F(AdsModuleTest, APictureThatDoesNotDecodeIsNotStoredAndThePanelStaysHidden) {
    AdsModule* m = Panel();
    const json list = json::array({Entry(3, 1, "bad3", "https://apps.example/three")});
    // True here means the list was taken up, not that the panel is showing.
    ASSERT_TRUE(m->loadAds(list));
    Settle();
    ASSERT_TRUE(h.StepUntil([&] { return fetches > 0; }));
    // The server counts a fetch before it replies, so the answer may still be under way; settling
    // again lets it be handled before the checks that nothing was stored or shown.
    Settle();
    EXPECT_FALSE(PictureOnDevice("bad3"));
    EXPECT_FALSE(m->isShowing());

    // A damaged file already on the device: the panel falls back to the game's own promotions.
    ASSERT_TRUE(engine::Files::WriteText(engine::Paths::Join(h.dataDir(), "bad3.png"), "junk"));
    // Caching the list gives ShowNext a server entry to try, so the fallback comes from the
    // unreadable file and not from an empty list.
    AdsModule::cacheAds(list);
    ASSERT_TRUE(m->ShowNext());
    EXPECT_EQ(m->ads_id, -1);
}

TEST_F(AdsModuleTest, TheHomeScreenOffersThePanelOnceARunOnItsFirstReturn) {
    // The arrivals are counted across panels, since each one is destroyed before the next is
    // created; the reset makes the first arrival here the first of the run.
    AdsModule::ResetRun();
    std::vector<bool> shown;
    for (int arrival = 1; arrival <= 3; ++arrival) {
        AdsModule* m = AdsModule::Create(nullptr);
        // Set before the step, because the offer is decided in the panel's first frame.
        m->offerOnReturn = true;
        h.Step();
        shown.push_back(m->isShowing());
        engine::DestroyImmediate(m->gameObject());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));

    // Starting the run again makes the second arrival the one that would be offered, so two
    // arrivals are enough to show that the switch holds the panel back.
    AdsModule::ResetRun();
    GameConfig::IS_SHOW_MY_ADS_POPUP = 0;  // the remote switch
    for (int arrival = 1; arrival <= 2; ++arrival) {
        AdsModule* m = AdsModule::Create(nullptr);
        m->offerOnReturn = true;
        h.Step();
        EXPECT_FALSE(m->isShowing());
    }
}
