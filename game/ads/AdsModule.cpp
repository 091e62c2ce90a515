/*
 * Runs a promotion panel that shows one item at a time, from a built-in rotation or from a stored
 * server list. Build makes the widget tree, Awake wires the buttons and hides the panel, and Start
 * and Update bring in the remote list. The paths that show something fill the picture, the words
 * and ads_id first and end in Open, which sets url and raises the panel; onClickDownload later
 * reads ads_id and url to know what to open and record. The rotation counter and the server list
 * are kept in Prefs, while indexLocalAds and homeArrivals_ are statics shared by all instances.
 */
#include "game/ads/AdsModule.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/io/Json.h"
#include "engine/io/Prefs.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/PromoTexts.h"
#include "game/catalogue/ImageDownloader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/RemoteConfig.h"
#include "game/ui/ScreenKit.h"
#include "game/util/LocalizedText.h"

namespace brindle {

using engine::Log;
using engine::RectTransform;
using nlohmann::json;

namespace {

constexpr engine::Vector2 CARD{900, 1180};    // canvas units
// 820 * 9 / 16 = 461.25, cut to whole units.
constexpr engine::Vector2 PICTURE{820, 461};  // the pictures are 16 : 9

// The component sits on the root and container is the shade below it, so hiding the panel leaves
// the component's own object active.
engine::GameObject* Build(engine::Transform* parent) {
    RectTransform* root = ScreenKit::NewRect(AdsModule::TEMPLATE, parent);
    ScreenKit::Stretch(root);
    auto* module = root->gameObject()->AddComponent<AdsModule>();

    engine::Image* shade =
        ScreenKit::NewImage("Container", root, "", {0, 0}, ScreenKit::INK.WithAlpha(0.75f));
    ScreenKit::Stretch(shade->rectTransform());  // catches the touches under the panel
    engine::Image* card =
        ScreenKit::NewImage("Panel", shade->rectTransform(), "art/ui/popup", CARD);
    card->type = engine::Image::Type::Sliced;
    card->border[0] = card->border[1] = card->border[2] = 60;
    card->border[3] = 110;
    RectTransform* c = card->rectTransform();
    engine::Text* title =
        ScreenKit::NewText("Title", c, "", 56, {760, 90}, engine::TextAnchor::MiddleCenter,
                           engine::Color::White(), true);
    ScreenKit::Say(title, PromoTexts::PANEL_TITLE);
    title->rectTransform()->SetAnchoredPosition({0, CARD.y / 2 - 62});
    engine::Image* picture = ScreenKit::NewImage("Picture", c, "", PICTURE);
    // The rows stack down from the card's centre without overlapping: picture 460.5 to -0.5, name
    // -10 to -90, description -100 to -270, button -385 to -535. A taller row means moving the
    // ones below it.
    picture->rectTransform()->SetAnchoredPosition({0, 230});
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    engine::Text* name = ScreenKit::NewText(
        "Name", c, "", 50, {800, 80}, engine::TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
    name->rectTransform()->SetAnchoredPosition({0, -50});
    name->richText = false;  // the promotion's words, as written
    engine::Text* des = ScreenKit::NewText("Description", c, "", 38, {780, 170},
                                           engine::TextAnchor::UpperCenter, ScreenKit::CREAM);
    des->rectTransform()->SetAnchoredPosition({0, -185});
    des->richText = false;
    engine::Button* download =
        ScreenKit::NewButton("DownloadButton", c, "art/ui/button_good", "", {520, 150});
    ScreenKit::Say(download, PromoTexts::PANEL_DOWNLOAD);
    download->rectTransform()->SetAnchoredPosition({0, -CARD.y / 2 + 130});
    engine::Button* close =
        ScreenKit::NewIconButton("CloseButton", c, "art/ui/button_round_danger", "close", 110);
    // The centre is at (410, 560), so the 110-unit button overhangs the card's corner by 15 units
    // at the side and 25 at the top.
    close->rectTransform()->SetAnchoredPosition({CARD.x / 2 - 40, CARD.y / 2 - 30});

    module->container = shade->gameObject();
    module->gButtonClose = close->gameObject();
    module->closeButton = close;
    module->downloadButton = download;
    module->imgAds = picture;
    module->nameAds = name;
    module->desAds = des;
    return root->gameObject();
}

// A server promotion's own words, in whatever language it was written: no key to follow.
void SayAsWritten(engine::Text* label, const std::string& words) {
    if (!label) return;
    // show() gives these same labels keys that follow the language; a key left from a local
    // promotion must not stay attached to the server's words.
    if (auto* keyed = label->GetComponent<LocalizedText>()) keyed->key.clear();
    label->text = words;
}

// Returns a copy, and an empty string for an index outside the list, so a name or description list
// shorter than the pictures does no harm.
std::string At(const std::vector<std::string>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : std::string();
}

}  // namespace

void AdsModule::RegisterTemplate() {
    engine::Templates::Register(TEMPLATE, Build);
}

AdsModule* AdsModule::Create(engine::Transform* parent) {
    if (!engine::Templates::Has(TEMPLATE)) RegisterTemplate();
    engine::GameObject* go = engine::Templates::Instantiate(TEMPLATE, parent);
    auto* module = go ? go->GetComponent<AdsModule>() : nullptr;
    if (module)
        for (const LocalPromotion& p : Promotions::LoadLocal()) {
            // One push to each list per promotion keeps the four parallel; show() relies on one
            // index meaning the same promotion in all of them.
            module->listLocalAds.push_back(p.picture);
            module->listLocalUrl.push_back(p.url);
            module->listLocalName.push_back(p.name);
            module->listLocalDescription.push_back(p.description);
        }
    return module;
}

void AdsModule::Awake() {
    // The listeners test this Ref before use, so a click after the component is gone does nothing.
    engine::Ref<AdsModule> self(this);
    if (closeButton)
        closeButton->onClick.AddListener([self] {
            if (self) self->hide();
        });
    if (downloadButton)
        downloadButton->onClick.AddListener([self] {
            if (self) self->onClickDownload();
        });
    if (container) container->SetActive(false);
}

void AdsModule::Start() {
    // Comes before the offer, so that ShowNext chooses from the newest list already at hand.
    RefreshFromRemote();
    // Leaving here keeps panels without the offer out of the count. The count is static and
    // outlives this instance: arrival 1 stops below, arrival 2 goes on to the switch, and from
    // arrival 3 on it stops again, even if the switch was off at 2.
    if (!offerOnReturn) return;
    // The game's start is the first arrival; the first return is the one that offers.
    if (++homeArrivals_ != 2 || GameConfig::IS_SHOW_MY_ADS_POPUP <= 0) return;
    ShowNext();
}

void AdsModule::Update() {
    if (refreshedFresh_) return;
    if (RemoteConfig* remote = RemoteConfig::ins(); remote && remote->isLoad) {
        // Set whatever the refresh returns, so each instance takes the loaded values once and
        // later frames leave at the first test.
        refreshedFresh_ = true;
        RefreshFromRemote();
    }
}

// ---- the local rotation ----

const std::string& AdsModule::GetRoundAds() {
    // The new round is stored before the list is checked, so a direct call advances the counter
    // even with no local promotions. The result refers into listLocalAds or to EMPTY; use it
    // before the list changes.
    const int round =
        Promotions::NextRound(engine::Prefs::GetInt(PrefKeys::AD_MODULE_INDEX_LOCAL_ADS, 0));
    indexLocalAds = round;
    engine::Prefs::SetInt(PrefKeys::AD_MODULE_INDEX_LOCAL_ADS, round);
    engine::Prefs::Save();
    if (listLocalAds.empty()) return EMPTY;
    return listLocalAds[static_cast<size_t>(Promotions::PositionOf(round, listLocalAds.size()))];
}

// Reads the round GetRoundAds set last, without advancing it. The position comes from this list's
// own length, so it matches the picture's only while both lists are equally long.
const std::string& AdsModule::GetCurrentUrl() const {
    if (listLocalUrl.empty()) return EMPTY;
    return listLocalUrl[static_cast<size_t>(
        Promotions::PositionOf(indexLocalAds, listLocalUrl.size()))];
}

void AdsModule::show() {
    if (listLocalAds.empty() || listLocalUrl.empty()) return;
    if (listLocalAds.size() != listLocalUrl.size())
        Log::Error("ERROR LIST IMAGE AND URL COUNT. SHould be equal");
    // Must come first: it moves indexLocalAds, which both the next line and GetCurrentUrl read.
    const std::string& picture = GetRoundAds();
    const int at = Promotions::PositionOf(indexLocalAds, listLocalAds.size());
    if (imgAds) imgAds->SetSprite(ScreenKit::Art(picture));
    // Tells onClickDownload that a local promotion is up, so no server id is marked as clicked.
    ads_id = -1;
    // The game's own words are keys of the texts (they follow a change of language).
    if (nameAds) ScreenKit::Say(nameAds.get(), At(listLocalName, at));
    if (desAds) ScreenKit::Say(desAds.get(), At(listLocalDescription, at));
    Open(GetCurrentUrl());
}

// ---- showing ----

void AdsModule::Open(const std::string& link) {
    url = link;
    if (container) container->SetActive(true);
    if (!gButtonClose) return;
    // With a parent switched off the delay is not started, so the close button is made available
    // at once.
    if (!gameObject()->activeInHierarchy()) {
        gButtonClose->SetActive(true);
        return;
    }
    gButtonClose->SetActive(false);
    // A timer left from an earlier opening would reveal the button too soon: opened at 0 s and
    // again at 1.5 s, it would appear at 2 s, only half a second into the second showing.
    if (closeLater_) StopCoroutine(closeLater_);
    closeLater_ = StartCoroutine(ShowCloseLater());
}

engine::Routine AdsModule::ShowCloseLater() {
    // Real time, so a paused or slowed game clock does not hold the button back.
    co_await engine::WaitForSecondsRealtime(CLOSE_DELAY_SECONDS);
    if (gButtonClose) gButtonClose->SetActive(true);
}

// The close-button timer may still be running; it then only switches on a button inside the hidden
// container, and the next Open hides it again.
void AdsModule::hide() {
    if (container) container->SetActive(false);
}

// Looks at the container's own flag, not its parents', so a panel under an inactive screen still
// counts as showing.
bool AdsModule::isShowing() const {
    return container && container->activeSelf();
}

void AdsModule::onClickDownload() {
    hide();
    if (url.empty()) return;
    engine::Services::Urls().Open(url);
    // Id 7 is recorded as "AdsModule:Click-7" and also flagged as clicked; a local promotion at
    // position 0 gives "AdsModule:Click-local0" and no flag.
    if (ads_id >= 0) {
        GameStatic::setClickAds(ads_id);
        engine::Services::GetAnalytics().Design("AdsModule:Click-" + std::to_string(ads_id));
    } else {
        engine::Services::GetAnalytics().Design(
            "AdsModule:Click-local" +
            std::to_string(Promotions::PositionOf(indexLocalAds, listLocalUrl.size())));
    }
}

void AdsModule::ShowServer(const Promotion& p) {
    // Loaded before anything on the panel is touched, so a failure leaves picture, words, ads_id
    // and url as they were.
    engine::SpritePtr sprite = ImageDownloader::loadSprite(getImagePath(p.imageId));
    if (!sprite) {
        Log::Warning("imgSprite is null");
        return;  // the panel stays as it was: hidden
    }
    if (imgAds) imgAds->SetSprite(sprite);
    ads_id = p.id;
    SayAsWritten(nameAds.get(), p.name);
    SayAsWritten(desAds.get(), p.description);
    Open(p.url);
}

// Takes the promotion by value because the coroutine runs on after its caller has returned; a
// reference could outlive what it names.
engine::Routine AdsModule::DisplayWhenLoaded(Promotion p) {
    co_await engine::NextFrame();
    ShowServer(p);
}

bool AdsModule::ShowNext() {
    std::vector<Promotion> ready;
    for (const Promotion& p : getListAdsNotClicked()) {
        // Only pictures already stored compete now. Missing ones start downloading without a
        // callback, so this call does not wait for them.
        if (ImageDownloader::isFileExist(getImagePath(p.imageId)))
            ready.push_back(p);
        else if (!p.imgUrl.empty())  // for the next time
            ImageDownloader::download(p.imgUrl, getImagePath(p.imageId),
                                      ImageDownloader::TYPE_IMAGE, nullptr);
    }
    // A server promotion whose picture turns out not to decode falls back to the local ones.
    while (!ready.empty()) {
        const size_t pick =
            static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ready.size())));
        ShowServer(ready[pick]);
        // ShowServer returns nothing, so the panel's state tells whether it worked; this presumes
        // the panel was hidden when ShowNext was called.
        if (isShowing()) return true;
        // Each failed pick shortens the list, so the loop ends after at most as many tries as
        // there were entries.
        ready.erase(ready.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    show();
    return isShowing();
}

// True means that an entry was chosen, not that the panel is up: the picture may still be on its
// way. A list passed in is not filtered by clicks here; only the stored one is.
bool AdsModule::loadAds(const std::optional<json>& listAds) {
    std::vector<Promotion> list =
        listAds ? Promotions::ReadPromotions(*listAds) : getListAdsNotClicked();
    Log::Info("List ads size " + std::to_string(list.size()));
    if (list.empty()) return false;
    const Promotion p =
        list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    ads_id = p.id;
    SayAsWritten(nameAds.get(), p.name);
    SayAsWritten(desAds.get(), p.description);
    const std::string file = getImagePath(p.imageId);
    engine::Ref<AdsModule> self(this);
    if (ImageDownloader::isFileExist(file)) {
        StartCoroutine(DisplayWhenLoaded(p));
    } else if (!p.imgUrl.empty()) {
        Log::Info("downLoadUrl :: " + p.imgUrl);
        // The download may finish after this module is gone, hence the Ref and the copied
        // promotion.
        ImageDownloader::download(p.imgUrl, file, ImageDownloader::TYPE_IMAGE, [self, p](bool ok) {
            if (ok && self) self->StartCoroutine(self->DisplayWhenLoaded(p));
        });
    }
    url = p.url;
    return true;
}

// ---- the server list ----

void AdsModule::cacheAds(const json& listAds) {
    engine::Prefs::SetString(PrefKeys::LIST_ADS, listAds.dump());
    engine::Prefs::Save();
}

// Missing, unreadable or non-array text gives an empty array, so callers need no failure case.
json AdsModule::getListAds() {
    const std::string text = engine::Prefs::GetString(PrefKeys::LIST_ADS, "");
    auto parsed = engine::Json::Parse(text);
    return parsed && parsed->is_array() ? *parsed : json::array();
}

// Clicks are filtered out at each reading; the stored list itself keeps the clicked entries.
std::vector<Promotion> AdsModule::getListAdsNotClicked() {
    return Promotions::NotClicked(Promotions::ReadPromotions(getListAds()),
                                  [](int id) { return GameStatic::isClickAds(id); });
}

void AdsModule::checkAndDownloadImage(const json& listAds) {
    for (const Promotion& p : Promotions::PicturesToFetch(getListAds(), listAds))
        ImageDownloader::download(p.imgUrl, getImagePath(p.imageId), ImageDownloader::TYPE_IMAGE,
                                  nullptr);
}

std::optional<json> AdsModule::getAds(const json& list, int id) {
    return Promotions::GetAds(list, id);
}

// Downloads and lookups in this class both take their path from here, so a picture is sought where
// it was written.
std::string AdsModule::getImagePath(const std::string& image_id) {
    return Promotions::GetImagePath(image_id);
}

bool AdsModule::RefreshFromRemote() {
    const std::string text = RemoteConfig::GetRemoteString(REMOTE_KEY);
    if (text.empty()) return false;
    auto fresh = engine::Json::Parse(text);
    if (!fresh || !fresh->is_array()) {
        Log::Warningf("AdsModule: the remote {} is not a list; the stored one stays", REMOTE_KEY);
        return false;
    }
    // Compares parsed values: other spacing or key order in an object is no change, but another
    // order of entries is.
    if (*fresh == getListAds()) return false;
    // Must run before cacheAds: it compares against the stored list, and once that is overwritten
    // the two would be equal.
    checkAndDownloadImage(*fresh);
    cacheAds(*fresh);
    return true;
}

void AdsModule::CheckWiring(engine::Wiring& w) const {
    w.Require(container, "container");
    w.Require(gButtonClose, "gButtonClose");
    w.Require(imgAds, "imgAds");
    w.Require(nameAds, "nameAds");
    w.Require(desAds, "desAds");
    w.Require(closeButton, "closeButton");
    w.Require(downloadButton, "downloadButton");
}

}  // namespace brindle
