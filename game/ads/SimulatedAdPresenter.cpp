/*
 * Draws simulated ads: a full-screen one built by Present and a banner strip built by
 * BannerChanged, each on a canvas of its own that survives scene loads. Present hands the
 * AdShowing to an AdScreenView, which reads its clock and state every frame and sets the ring, the
 * texts and the buttons from them. The buttons only ask the showing to close; the screen itself
 * goes in Dismiss, or when another Present replaces it. For the banner, BannerChanged passes on a
 * ratio and BannerStripView turns it into a height in canvas units.
 */
#include "game/ads/SimulatedAdPresenter.h"
#include "game/util/Texts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

namespace {

// The 600 x 800 panel art at 1.5 times its size, as the game's tall popups draw it.
constexpr Vector2 PANEL_SIZE{900, 1200};
constexpr float TITLE_BAND = 126;  // canvas units of the orange band at the top of the panel
constexpr float RING = 220;        // countdown ring diameter, canvas units

// Rounds up, so 0.2 seconds left still reads as 1 and 0 appears only at the end. The small
// subtraction absorbs rounding noise: 3.0000001 reads as 3, not 4. Negative times read as 0.
std::string Seconds(double s) {
    // Durations are settings: any number of seconds reads as a whole number.
    return std::to_string(Mathf::CeilToInt(std::max(0.0, s) - 1e-6));
}

Text* Label(std::string_view name, Transform* parent, std::string_view text, float size,
            Vector2 box, Vector2 at, Color color = ScreenKit::CREAM, bool bold = false) {
    Text* t =
        ScreenKit::NewText(name, parent, text, size, box, TextAnchor::MiddleCenter, color, bold);
    t->rectTransform()->SetAnchoredPosition(at);
    return t;
}

// The title band, the picture and the lines under it.
void BuildCreative(RectTransform* panel, const AdShowing& ad) {
    // Positions are measured from the panel's centre, so its top edge is at 600 and the title
    // lands at 600 - 18 - 63 = 519.
    const float top = PANEL_SIZE.y / 2;
    const bool rewarded = ad.format() == AdFormat::Rewarded;
    Label("Title", panel, Texts::Format("ads.sponsored", {ad.network()}), 50,
          {PANEL_SIZE.x - 240, 100}, {0, top - 18 - TITLE_BAND / 2}, Color::White(), true);

    // Made before the picture and at the same point, so that it lies behind it.
    Image* glow = ScreenKit::NewImage("Glow", panel, "art/ui/glow", {560, 560});
    glow->raycastTarget = false;
    glow->rectTransform()->SetAnchoredPosition({0, 215});
    Image* picture = ScreenKit::NewImage("Picture", panel, "art/ui/logo_emblem", {588, 420});
    picture->raycastTarget = false;
    picture->rectTransform()->SetAnchoredPosition({0, 215});

    Label("Headline", panel, Texts::Get("ads.headline"), 60, {PANEL_SIZE.x - 100, 90}, {0, -40},
          ScreenKit::GOLD, true);
    Label("Kind", panel,
          Texts::Format(rewarded ? "ads.kind.rewarded" : "ads.kind.interstitial", {ad.unitId()}),
          34, {PANEL_SIZE.x - 100, 60}, {0, -110});
}

}  // namespace

// A presenter that is already set stays in place, and the caller gets that one back, whatever its
// kind.
AdPresenter* SimulatedAdPresenter::Install() {
    if (!AdsDisplay::presenter())
        AdsDisplay::SetPresenter(std::make_shared<SimulatedAdPresenter>());
    return AdsDisplay::presenter();
}

void SimulatedAdPresenter::Present(const std::shared_ptr<AdShowing>& showing) {
    if (!showing) return;
    // Only one ad screen exists at a time; a new ad takes the place of the one before it.
    if (GameObject* old = ad_.get()) Destroy(old);
    GameObject* root = ScreenKit::NewCanvas("AdScreen", AD_CANVAS_ORDER);
    // A scene change while the ad runs must not take its screen away.
    DontDestroyOnLoad(root);
    ad_ = root;
    auto* rootRect = root->GetComponent<Canvas>()->rectTransform();

    // The dim catches every touch: nothing under a full-screen ad can be pressed.
    Image* dim = ScreenKit::NewImage("Dim", rootRect, "", {0, 0}, ScreenKit::INK.WithAlpha(0.94f));
    ScreenKit::Stretch(dim->rectTransform());

    Image* panelImage = ScreenKit::NewImage("Panel", rootRect, "art/ui/panel", PANEL_SIZE);
    RectTransform* panel = panelImage->rectTransform();
    BuildCreative(panel, *showing);

    auto* view = root->AddComponent<AdScreenView>();
    // The view shares ownership, so the showing lives at least as long as the view that reads it
    // each frame.
    view->showing = showing;

    Image* ringBack =
        ScreenKit::NewImage("RingBack", panel, "art/ui/timer_ring_back", {RING, RING});
    ringBack->raycastTarget = false;
    ringBack->rectTransform()->SetAnchoredPosition({0, -255});
    // A child of the back ring, so the two stay centred on each other. Refresh shrinks its fill as
    // the time runs down.
    Image* ring =
        ScreenKit::NewImage("Ring", ringBack->rectTransform(), "art/ui/timer_ring", {RING, RING});
    ring->raycastTarget = false;
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;  // from the top
    view->ring = ring;
    view->seconds = Label("Seconds", ringBack->rectTransform(), "", 84, {RING, RING}, {0, 0},
                          Color::White(), true);
    view->status = Label("Status", panel, "", 42, {PANEL_SIZE.x - 100, 70}, {0, -400});

    // The close button sits on the panel's corner, like the game's own popups.
    const float top = PANEL_SIZE.y / 2;
    Button* close =
        ScreenKit::NewIconButton("CloseButton", panel, "art/ui/button_round_danger", "close", 110);
    close->rectTransform()->SetAnchoredPosition({PANEL_SIZE.x / 2 - 44, top - 44});
    view->closeButton = close;
    // Other formats get no skip button, and view->skipButton stays empty; Refresh and the listener
    // code below test for that. The button reaches from -435 to -555, just under the status line,
    // which ends at -435.
    if (showing->format() == AdFormat::Rewarded) {
        Button* skip = ScreenKit::NewButton("SkipButton", panel, "art/ui/button_secondary",
                                            Texts::Get("ads.skip"), {360, 120});
        skip->rectTransform()->SetAnchoredPosition({0, -495});
        view->skipButton = skip;
    }
    // The listeners hold the showing weakly, so a button does not keep a finished ad alive; a tap
    // after it is gone does nothing.
    std::weak_ptr<AdShowing> weak = showing;
    auto closeIt = [weak] {
        if (auto s = weak.lock()) s->Close();
    };
    close->onClick.AddListener(closeIt);
    if (Button* skip = view->skipButton.get()) skip->onClick.AddListener(closeIt);
    // Fills in the texts and hides the buttons that are not due yet. Without this call both would
    // be visible until the first Update.
    view->Refresh();
}

// Example: ad A is presented, then ad B. A late Dismiss for A finds B's showing in the view and
// leaves the screen alone.
void SimulatedAdPresenter::Dismiss(const AdShowing& showing) {
    GameObject* root = ad_.get();
    if (!root) return;
    auto* view = root->GetComponent<AdScreenView>();
    if (view && view->showing.get() != &showing) return;  // a newer ad took the screen
    Destroy(root);
    ad_.Reset();
}

void AdScreenView::Update() {
    Refresh();
}

// Works everything out afresh from the showing and remembers nothing, so it can be called at any
// time and as often as needed. The closeRequested test makes an instant ad ask to close just once.
void AdScreenView::Refresh() {
    if (!showing) return;
    AdShowing& ad = *showing;
    const bool rewarded = ad.format() == AdFormat::Rewarded;
    const bool ended = ad.reachedEnd();
    // An instant ad has nothing to watch: it goes as soon as it has paid (rewarded) or shown.
    if (ad.duration() <= 0 && ad.opened() && (!rewarded || ad.rewardEarned()) &&
        !ad.closeRequested())
        ad.Close();

    if (Text* t = seconds.get()) t->text = Seconds(ad.remaining());
    // The ring shows the share of time left: 5 of 20 seconds gives 0.25. A duration of 0 is
    // handled apart to avoid dividing by zero.
    if (Image* r = ring.get())
        r->fillAmount = ad.duration() > 0 ? ad.remaining() / ad.duration() : 0;
    if (Text* t = status.get()) {
        if (rewarded)
            t->text = ended ? Texts::Get("ads.reward_earned")
                            : Texts::Format("ads.reward_in", {Seconds(ad.remaining())});
        else
            t->text = ended ? Texts::Get("ads.thanks")
                            : Texts::Format("ads.ends_in", {Seconds(ad.remaining())});
    }
    // The slack lets a clock that stops a hair short of the limit through rounding still count as
    // having reached it.
    const bool mayLeave = ad.elapsed() + AdShowing::kTimeSlack >= ad.closableAfter();
    // Once closing has been asked for, both buttons disappear, so it cannot be asked for twice by
    // tapping.
    const bool closing = ad.closeRequested();
    // A rewarded ad of 30 seconds, closable after 5, shows no button at first, skip from 5 seconds
    // on, and close once it has ended; the two never show together. Any other ad has only the
    // close button, from whichever comes first, the limit or the end.
    if (Button* c = closeButton.get())
        c->gameObject()->SetActive(!closing && (rewarded ? ended : ended || mayLeave));
    if (Button* s = skipButton.get()) s->gameObject()->SetActive(!closing && !ended && mayLeave);
}

// ---- banner ----

void SimulatedAdPresenter::BannerChanged(bool visible, AdPosition position, int widthPixels,
                                         int heightPixels) {
    // A width of 0 is treated as hidden, which also keeps it out of the division at the end.
    if (!visible || widthPixels <= 0) {
        if (GameObject* strip = banner_.get()) Destroy(strip);
        // The empty reference makes the next visible call build a new strip.
        banner_.Reset();
        return;
    }
    // The strip is built once per showing; while it is up, further calls only update its ratio.
    if (!banner_) {
        GameObject* root = ScreenKit::NewCanvas("AdBanner", BANNER_CANVAS_ORDER);
        DontDestroyOnLoad(root);
        banner_ = root;
        auto* rootRect = root->GetComponent<Canvas>()->rectTransform();
        Image* strip = ScreenKit::NewImage("Strip", rootRect, "", {0, 168}, ScreenKit::INK);
        RectTransform* rt = strip->rectTransform();
        // 0 is the bottom edge and 1 the top. Used for both anchor and pivot, it fixes the strip
        // to that edge, so a change of height grows it towards the middle of the screen.
        const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
        rt->SetAnchors({0, edge}, {1, edge});
        rt->SetPivot({0.5f, edge});
        // The anchors span the full width, so a width of 0 here means no extra width. The 168 is
        // only a starting height, replaced in BannerStripView::LateUpdate.
        rt->SetSizeDelta({0, 168});
        rt->SetAnchoredPosition({0, 0});
        strip->gameObject()->AddComponent<BannerStripView>();

        Image* line = ScreenKit::NewImage("Line", rt, "", {0, 6}, ScreenKit::GOLD);
        line->raycastTarget = false;
        // 1 - edge puts the gold line on the side facing the content: the upper side of a bottom
        // banner, the lower side of a top one.
        line->rectTransform()->SetAnchors({0, 1 - edge}, {1, 1 - edge});
        line->rectTransform()->SetPivot({0.5f, 1 - edge});
        line->rectTransform()->SetSizeDelta({0, 6});
        Image* logo = ScreenKit::NewImage("Logo", rt, "art/ui/logo_emblem", {168, 120});
        logo->raycastTarget = false;
        logo->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
        logo->rectTransform()->SetAnchoredPosition({120, 0});
        Text* text = ScreenKit::NewText("Text", rt, Texts::Get("ads.banner"), 44, {680, 80},
                                        TextAnchor::MiddleLeft, Color::White(), true);
        text->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
        // The left pivot makes 230 the point where the text begins, to the right of the logo.
        text->rectTransform()->SetPivot({0, 0.5f});
        text->rectTransform()->SetAnchoredPosition({230, 0});
        Text* tag = ScreenKit::NewText("Tag", rt, Texts::Get("ads.tag"), 30, {80, 44},
                                       TextAnchor::MiddleCenter, ScreenKit::INK, true);
        tag->rectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
        tag->rectTransform()->SetAnchoredPosition({-70, 0});
        Image* tagBack = ScreenKit::NewImage("TagBack", rt, "", {80, 44}, ScreenKit::GOLD);
        tagBack->raycastTarget = false;
        tagBack->rectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
        tagBack->rectTransform()->SetAnchoredPosition({-70, 0});
        // The plate is made after the tag and would cover its text; taking over the tag's place in
        // the order puts it behind.
        tagBack->transform()->SetSiblingIndex(tag->transform()->GetSiblingIndex());
    }
    // Runs for a strip just built as well as for one already up. The cast comes before the
    // division because whole numbers would give 0: 150 by 1000 pixels must give 0.15.
    if (auto* view = banner_->GetComponentInChildren<BannerStripView>())
        view->heightOverWidth = static_cast<float>(heightPixels) / widthPixels;
}

// The ratio is free of units, so it holds in canvas units too: 0.15 on a canvas 1080 wide gives
// 162. Reading the width every frame lets the strip follow a resized window.
void BannerStripView::LateUpdate() {
    Canvas* canvas = Canvas::Of(this);
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!canvas || !rt) return;
    const float height = canvas->rectTransform()->rect().width * heightOverWidth;
    // The size is written only when it differs, so a steady banner does not set its rectangle anew
    // each frame.
    if (rt->sizeDelta().y != height) rt->SetSizeDelta({0, height});
}

}  // namespace brindle
