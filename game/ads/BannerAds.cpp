/*
 * Fetches one slot's banner from the backend and shows it at the bottom of its parent, raising
 * other rectangles while it is up. Create sets the slot and game id that Start sends with its
 * request. The reply goes to SetData, which checks the link and then either shows the caption at
 * once or starts a picture download that ends in PictureArrived. The outcomes meet in Show, which
 * switches the visible part and shifts listReposition from the offsets Start recorded, so
 * rectangles have to be listed before Start runs.
 */
#include "game/ads/BannerAds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/io/IdCheck.h"
#include "engine/io/Settings.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/catalogue/GSHelper.h"
#include "game/catalogue/ImageDownloader.h"
#include "game/progress/GameConfig.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using engine::Log;
using engine::RectTransform;

namespace {

constexpr float CAPTION_BAND = 58;  // canvas units along the picture's bottom

engine::GameObject* Build(engine::Transform* parent) {
    RectTransform* root =
        ScreenKit::NewRect(BannerAds::TEMPLATE, parent, {BannerAds::WIDTH, BannerAds::ROOM});
    root->SetAnchors({0.5f, 0}, {0.5f, 0});
    root->SetPivot({0.5f, 0});
    root->SetAnchoredPosition({0, 0});
    auto* banner = root->gameObject()->AddComponent<BannerAds>();

    // Centred in the taller root: (178.5 - 162.5) / 2 leaves a gap of 8 units above and below.
    RectTransform* show = ScreenKit::NewRect("Show", root, {BannerAds::WIDTH, BannerAds::HEIGHT});
    // The strip behind the picture: what a banner without a picture shows its caption on.
    engine::Image* strip = ScreenKit::NewImage(
        "Strip", show, "", {BannerAds::WIDTH, BannerAds::HEIGHT}, ScreenKit::PANEL);
    // The button sits on the strip, not on the picture, so a banner without a picture can be
    // tapped too; picture, band and caption let touches through to it.
    auto* button = strip->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = strip;
    engine::Image* picture = ScreenKit::NewImage("Picture", strip->rectTransform(), "",
                                                 {BannerAds::WIDTH, BannerAds::HEIGHT});
    picture->raycastTarget = false;
    picture->gameObject()->SetActive(false);  // until a picture arrives
    engine::Image* band =
        ScreenKit::NewImage("CaptionBand", strip->rectTransform(), "",
                            {BannerAds::WIDTH, CAPTION_BAND}, ScreenKit::INK.WithAlpha(0.72f));
    band->raycastTarget = false;
    // -(162.5 - 58) / 2 = -52.25 puts the band's lower edge at -81.25, exactly the strip's.
    band->rectTransform()->SetAnchoredPosition({0, -(BannerAds::HEIGHT - CAPTION_BAND) / 2});
    engine::Text* caption = ScreenKit::NewText(
        "Caption", band->rectTransform(), "", 36, {BannerAds::WIDTH - 40, CAPTION_BAND},
        engine::TextAnchor::MiddleCenter, ScreenKit::CREAM, true);
    caption->richText = false;  // the backend's words, as written
    caption->raycastTarget = false;

    banner->gShow = show->gameObject();
    banner->image = picture;
    banner->text = caption;
    banner->button = button;
    return root->gameObject();
}

}  // namespace

void BannerAds::RegisterTemplate() {
    engine::Templates::Register(TEMPLATE, Build);
}

BannerAds* BannerAds::Create(engine::Transform* parent, const std::string& slot) {
    if (!engine::Templates::Has(TEMPLATE)) RegisterTemplate();
    engine::GameObject* go = engine::Templates::Instantiate(TEMPLATE, parent);
    auto* banner = go ? go->GetComponent<BannerAds>() : nullptr;
    if (banner) {
        banner->id = slot;
        banner->gameId = engine::Settings::GetString(SETTING_GAME_ID, DEFAULT_GAME_ID);
    }
    return banner;
}

void BannerAds::Awake() {
    engine::Ref<BannerAds> self(this);
    if (button)
        button->onClick.AddListener([self] {
            if (self) self->OnClick();
        });
    // Only the child is switched off; the component's own object stays active.
    if (gShow) gShow->SetActive(false);
}

void BannerAds::Start() {
    baseBottoms_.clear();
    // Recorded before the early returns below. An empty entry still gets a 0, so that index i
    // means the same rectangle in both lists.
    for (const auto& r : listReposition) baseBottoms_.push_back(r ? r->offsetMin().y : 0);
    if (!isLoadFromServer || GameConfig::IS_SHOW_MY_ADS_POPUP <= 0) return;
    // The slot also becomes part of the picture's file name in SetData, so an id that fails the
    // check stops here, before the request.
    if (!engine::IsSafeId(id)) {
        Log::Warningf("BannerAds: the slot {} is no id; no banner", engine::QuoteIdForLog(id));
        return;
    }
    engine::Ref<BannerAds> self(this);
    GSHelper::Instance()->RQGetAdsData(gameId, id, [self](std::optional<BannerData> data) {
        BannerAds* b = self.get();
        // The reply can arrive after the screen has closed and the banner is gone.
        if (!b) return;
        if (!data) {
            b->Show(false);
            return;
        }
        b->SetData(*data);
    });
}

void BannerAds::SetData(const BannerData& data) {
    // Outside input: only a web address is ever opened, so a banner without one is none.
    if (!engine::UrlOpener::IsSafeWebAddress(data.url)) {
        Log::Warningf("BannerAds {}: the banner's link is not an http(s) address; not shown", id);
        // Drops the link of an earlier banner, so OnClick has nothing left to open.
        url.clear();
        Show(false);
        return;
    }
    url = data.url;
    if (text) text->text = data.text;
    if (data.imageUrl.empty()) {
        Show(true);  // the caption on the strip (or the picture already on it)
        return;
    }
    // Named by slot alone, for example "banner_home.png", so a new picture takes the place of the
    // slot's previous one.
    pictureFile_ = std::string(PICTURE_PREFIX) + id + ".png";
    engine::Ref<BannerAds> self(this);
    download_ = ImageDownloader::download(data.imageUrl, pictureFile_, ImageDownloader::TYPE_IMAGE,
                                          [self](bool ok) {
                                              if (auto* b = self.get()) b->PictureArrived(ok);
                                          });
}

void BannerAds::PictureArrived(bool ok) {
    if (!ok) Log::Warningf("BannerAds {}: the picture did not arrive; the last one serves", id);
    // A failed download wrote nothing: the copy of an earlier run, if any, is still whole.
    engine::SpritePtr sprite = ImageDownloader::loadSprite(pictureFile_);
    // The loaded sprite decides, not ok: a failed download can still show the earlier copy, and a
    // finished one that gives no sprite stays hidden.
    if (!sprite) {
        Show(false);  // no picture at all: an empty strip with a caption is no banner
        return;
    }
    if (image) {
        image->SetSprite(sprite);
        image->gameObject()->SetActive(true);
    }
    Show(true);
}

void BannerAds::OnClick() {
    // SetData stores the link before the picture is there, so the visible state is tested as well.
    if (url.empty() || !isShowing()) return;
    engine::Services::Urls().Open(url);
    engine::Services::GetAnalytics().Design("BannerAds:Click-" + id);
}

bool BannerAds::isShowing() const {
    return gShow && gShow->activeSelf();
}

void BannerAds::Show(bool on) {
    if (gShow) gShow->SetActive(on);
    // Rectangles move only when the state changes; a repeated Show(true) leaves their offsets
    // alone.
    if (on == shownRoom_) return;
    shownRoom_ = on;
    // Entries added after Start have no recorded offset and are passed over.
    for (size_t i = 0; i < listReposition.size() && i < baseBottoms_.size(); ++i) {
        RectTransform* r = listReposition[i].get();
        if (!r) continue;
        engine::Vector2 min = r->offsetMin();
        // Counted from the recorded offset, not the current one, so repeated switching cannot add
        // up: a base of 120 becomes 298.5 with the default room and returns to exactly 120.
        min.y = baseBottoms_[i] + (on ? roomHeight : 0);
        r->SetOffsetMin(min);
    }
}

void BannerAds::CheckWiring(engine::Wiring& w) const {
    w.Require(gShow, "gShow");
    w.Require(image, "image");
    w.Require(text, "text");
    w.Require(button, "button");
}

}  // namespace brindle
