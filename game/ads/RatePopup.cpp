/*
 * Builds the rating card and leads the player through its two questions. The button listeners are
 * attached once, in Awake, and run whatever onYes_ and onNo_ hold; SetStep changes those two
 * together with the texts, so moving to another question never touches the listeners. RandomShow
 * goes through Draw to ShowNow, which prepares the card if need be, returns it to the first
 * question and slides it in. RateNow alone stores the flag that makes Draw refuse from then on.
 */
#include "game/ads/RatePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/io/Prefs.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/PromoTexts.h"
#include "game/progress/GameConfig.h"
#include "game/progress/PrefKeys.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using engine::RectTransform;

namespace {

constexpr engine::Vector2 CARD{880, 700};  // canvas units
constexpr float HIDDEN_Y = -2400;          // below any screen

// The component sits on the card, not on the root that is returned, which is why Create searches
// the children for it.
engine::GameObject* Build(engine::Transform* parent) {
    RectTransform* root = ScreenKit::NewRect(RatePopup::TEMPLATE, parent);
    ScreenKit::Stretch(root);
    engine::Image* shade =
        ScreenKit::NewImage("Shade", root, "", {0, 0}, ScreenKit::INK.WithAlpha(0.7f));
    ScreenKit::Stretch(shade->rectTransform());
    // Inactive until Show, so a prompt that is not up does not block the screen beneath.
    shade->gameObject()->SetActive(false);
    // Two small rectangles without graphics that only mark where the card rests when shown and
    // when hidden.
    RectTransform* shown = ScreenKit::NewRect("ShowPos", root, {10, 10}, {0, 0});
    RectTransform* hidden = ScreenKit::NewRect("HidePos", root, {10, 10}, {0, HIDDEN_Y});

    engine::Image* card = ScreenKit::NewImage("Panel", root, "art/ui/popup", CARD);
    card->type = engine::Image::Type::Sliced;
    card->border[0] = card->border[1] = card->border[2] = 60;
    card->border[3] = 110;
    RectTransform* c = card->rectTransform();
    // The card starts at the hidden mark's height, so it is out of sight before its first slide.
    c->SetAnchoredPosition({0, HIDDEN_Y});
    auto* popup = card->gameObject()->AddComponent<RatePopup>();
    engine::Text* title =
        ScreenKit::NewText("Title", c, "", 56, {700, 90}, engine::TextAnchor::MiddleCenter,
                           engine::Color::White(), true);
    ScreenKit::Say(title, PromoTexts::RATE_TITLE);
    title->rectTransform()->SetAnchoredPosition({0, CARD.y / 2 - 62});
    engine::Text* status = ScreenKit::NewText("Status", c, "", 46, {760, 260},
                                              engine::TextAnchor::MiddleCenter, ScreenKit::CREAM);
    status->rectTransform()->SetAnchoredPosition({0, 40});
    engine::Button* yes =
        ScreenKit::NewButton("YesButton", c, "art/ui/button_good", "", {380, 140});
    // The centres lie at x = -200 and 200 and each button is 380 wide, which leaves a gap of 20
    // between them; y is -350 + 120 = -230.
    yes->rectTransform()->SetAnchoredPosition({-200, -CARD.y / 2 + 120});
    engine::Button* no =
        ScreenKit::NewButton("NoButton", c, "art/ui/button_secondary", "", {380, 140});
    no->rectTransform()->SetAnchoredPosition({200, -CARD.y / 2 + 120});

    popup->showPos = shown;
    popup->hidePos = hidden;
    popup->status = status;
    popup->btnYes = yes;
    popup->btnNo = no;
    popup->shade = shade->gameObject();
    return root->gameObject();
}

}  // namespace

void RatePopup::RegisterTemplate() {
    engine::Templates::Register(TEMPLATE, Build);
}

// Registers the template on first use, so no earlier setup is needed. Gives null when the template
// yields no object.
RatePopup* RatePopup::Create(engine::Transform* parent) {
    if (!engine::Templates::Has(TEMPLATE)) RegisterTemplate();
    engine::GameObject* go = engine::Templates::Instantiate(TEMPLATE, parent);
    return go ? go->GetComponentInChildren<RatePopup>() : nullptr;
}

void RatePopup::Awake() {
    engine::Ref<RatePopup> self(this);
    if (btnYes)
        btnYes->onClick.AddListener([self] {
            if (self && self->onYes_) {
                // Yes on the first question leads to ShowLike, whose SetStep assigns onYes_.
                // Without the copy, that would destroy the function object while it is still
                // running.
                auto act = self->onYes_;  // the step may replace it
                act();
            }
        });
    if (btnNo)
        btnNo->onClick.AddListener([self] {
            if (self && self->onNo_) {
                auto act = self->onNo_;
                act();
            }
        });
}

// May run early, from ShowNow. The flag then turns the engine's own later call into a no-op;
// otherwise it would repeat init and put a card already in use back to its first question.
void RatePopup::Start() {
    if (prepared_) return;
    prepared_ = true;
    init();
    if (!popup) popup = gameObject();
    ShowLikeQuestion();
}

// A missing value reads as 0, so a new player counts as not having rated.
bool RatePopup::isRated() {
    return engine::Prefs::GetInt(PrefKeys::RATED, 0) == 1;
}

bool RatePopup::Draw() {
    const bool rated = isRated();
    engine::Log::Info(std::string(" Is rate ") + (rated ? "True" : "False"));
    // Leaves before the draw, so a player who has rated uses up no random number.
    if (rated) return false;
    // Of the values 0, 1 and 2 only 0 offers the prompt.
    return engine::Random::Range(0, random_rate) == 0;
}

bool RatePopup::RandomShow() {
    if (!Draw()) return false;
    ShowNow();
    return true;
}

void RatePopup::ShowNow() {
    Start();  // prepared now when it was made this frame
    // Needed although Start also sets this step: on a second showing Start returns at once, and
    // the card may still hold the ShowLike step from last time.
    ShowLikeQuestion();
    Show();
}

// Texts and actions are replaced in one call so that a label never stands over the other step's
// action. Texts are given as keys, not as finished wording.
void RatePopup::SetStep(const char* question, const char* yes, std::function<void()> onYes,
                        const char* no, std::function<void()> onNo) {
    if (status) ScreenKit::Say(status.get(), question);
    if (btnYes) ScreenKit::Say(btnYes.get(), yes);
    if (btnNo) ScreenKit::Say(btnNo.get(), no);
    onYes_ = std::move(onYes);
    onNo_ = std::move(onNo);
}

void RatePopup::ShowLikeQuestion() {
    engine::Ref<RatePopup> self(this);
    SetStep(
        enjoy, PromoTexts::RATE_YES,
        [self] {
            if (self) self->ShowLike();
        },
        PromoTexts::RATE_NO,
        [self] {
            if (self) self->NotRate();
        });
}

// Does not call Hide, which would take the shade away between the two questions. The new texts are
// set before ReShow is started.
void RatePopup::ShowLike() {
    engine::Ref<RatePopup> self(this);
    SetStep(
        like, PromoTexts::RATE_NOW,
        [self] {
            if (self) self->RateNow();
        },
        PromoTexts::RATE_LATER,
        [self] {
            if (self) self->RemindLater();
        });
    StartCoroutine(ReShow());
}

// The flag is stored once the store page has been requested; whether a review was written is not
// known here.
void RatePopup::RateNow() {
    Hide();
    engine::Services::Urls().Open(GameConfig::GAME_URL);
    engine::Prefs::SetInt(PrefKeys::RATED, 1);
    engine::Prefs::Save();
}

// Stores nothing, so a later Draw may offer the prompt again; the same holds for RemindLater.
void RatePopup::NotRate() {
    Hide();
}

void RatePopup::RemindLater() {
    Hide();
}

void RatePopup::Show() {
    if (shade) shade->SetActive(true);
    showPopup();
}

void RatePopup::Hide() {
    hidePopup();
    if (shade) shade->SetActive(false);
}

// The shade is not on the list: Show and Hide test it and work without one.
void RatePopup::CheckWiring(engine::Wiring& w) const {
    w.Require(status, "status");
    w.Require(btnYes, "btnYes");
    w.Require(btnNo, "btnNo");
    w.Require(showPos, "showPos");
    w.Require(hidePos, "hidePos");
}

}  // namespace brindle
