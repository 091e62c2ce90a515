/*
 * Builds the song list's rows and a standalone song card in code, along with the small pieces they
 * are made of. RegisterSongListTemplates ties the two row builders to the names the list
 * controller uses. A song row is assembled from the outside in: a full-width row, a card inset in
 * it, then groups of controls placed by offsets from the card's centre. The song builders store
 * what they make in the row's SongUI, whose methods the row's buttons call back. No song is read
 * here, and several controls share the same space, so later code must fill in the values and
 * choose what shows.
 */
#include "game/catalogue/list/SongListKit.h"
#include "game/util/Texts.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/catalogue/OnlineTexts.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/home/HomeArt.h"
#include "game/progress/home/SelectMode.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ToastManager.h"

namespace brindle {

using namespace engine;

namespace {

// The card inside a row: the row's full width less these margins (canvas units).
constexpr float CARD_MARGIN_X = 20;
// Taken off the top and the bottom, so two song rows that touch show 28 units between their cards.
constexpr float CARD_MARGIN_Y = 14;
constexpr float PANEL_BORDER = 40;  // art pixels of panel_plain's rounded edge
constexpr float FIELD_BORDER = 40;  // likewise, for a text field

// The two looks of a row's card: dimmed while locked, as drawn while unlocked.
const Color LOCKED_TINT = Color::FromBytes(150, 140, 175);
const Color UNLOCKED_TINT = Color::White();

// Stretches the card to all four edges of its row and then pulls each edge in, so it follows the
// row's width. With marginY 14 the 400-high song row gets a card 372 high, which leaves 186 units
// above and below the centre for the offsets used in the builders.
RectTransform* Card(Transform* row, float marginY) {
    RectTransform* card = ScreenKit::NewRect("Card", row);
    card->SetAnchors({0, 0}, {1, 1});
    card->SetOffsetMin({CARD_MARGIN_X, marginY});
    card->SetOffsetMax({-CARD_MARGIN_X, -marginY});
    return card;
}

// Pins the row to its parent's top edge at a fixed height. The x anchors span the parent, so the
// size delta's x is added to the parent's width: 0 means exactly that width, and the 1040 given at
// creation no longer counts.
RectTransform* RowRect(const char* name, Transform* parent, float height) {
    RectTransform* row = ScreenKit::NewRect(name, parent, {1040, height});
    row->SetAnchors({0, 1}, {1, 1});
    row->SetPivot({0.5f, 1});
    row->SetSizeDelta({0, height});
    return row;
}

// Disc, number plate and lock of a song row, at the card's left.
void BuildDisc(SongUI* ui, Transform* card) {
    // At 230 wide around -365 the disc reaches from -480 to -250. The title and singer begin at
    // -220, so only 30 units separate them.
    Image* disc = ScreenKit::NewImage("Avatar", card, "art/ui/disc", {230, 230});
    disc->raycastTarget = false;
    disc->preserveAspect = true;
    SongListKit::Place(disc->rectTransform(), {-365, 10});
    ui->avatar = disc;

    Image* plate = SongListKit::Disc("IndexPlate", card, 84, ScreenKit::GOLD);
    SongListKit::Place(plate->rectTransform(), {-452, 118});
    ui->indexTxt = SongListKit::Label("Index", plate->transform(), "", 40, {84, 84}, {0, 2},
                                      TextAnchor::MiddleCenter, ScreenKit::INK, true);

    // Shares the disc's centre, so the lock lies over the middle of the picture. The shade and the
    // icon are children of this one object, and switching it shows or hides both.
    RectTransform* lock = ScreenKit::NewRect("IconLock", card, {120, 120}, {-365, 10});
    Image* shade = SongListKit::Disc("Shade", lock, 130, ScreenKit::INK.WithAlpha(0.7f));
    shade->raycastTarget = false;
    SongListKit::Icon("Lock", lock, "lock", 80, {0, 4});
    ui->iconLock = lock->gameObject();
}

// Title, singer, stars and best score.
void BuildTexts(SongUI* ui, Transform* card) {
    // A width of 560 around x 60 runs from -220 to 340, which stays clear of the heart button's
    // left edge at 365.
    ui->songNameTxt = SongListKit::Label("SongName", card, "", SongUI::TITLE_FONT_SIZE, {560, 72},
                                         {60, 128}, TextAnchor::MiddleLeft, Color::White(), true);
    ui->singerTxt = SongListKit::Label("Singer", card, "", SongUI::SINGER_FONT_SIZE, {560, 60},
                                       {60, 72}, TextAnchor::MiddleLeft, ScreenKit::CREAM);
    // Overflow keeps each text on one line instead of wrapping it into the text below. It also
    // lets a long name run past its box, so the name has to be fitted to the width, as FitOneLine
    // does.
    for (engine::Text* t : {ui->songNameTxt.get(), ui->singerTxt.get()})
        t->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    for (int i = 0; i < 3; ++i) {
        // The slots are centred at -190, -124 and -58. At 60 wide they stand 6 units apart, and
        // the last ends at -28, short of the best score's left edge at -10.
        Vector2 at{-190.0f + i * 66.0f, 18};
        Image* off =
            ScreenKit::NewImage("StarSlot" + std::to_string(i), card, "art/ui/star_off", {60, 60});
        off->raycastTarget = false;
        SongListKit::Place(off->rectTransform(), at);
        // The lit star is a child of its empty slot and has the same size, so hiding it uncovers
        // the slot. Stars is filled from left to right, with entry 0 the leftmost.
        Image* on = ScreenKit::NewImage("Star" + std::to_string(i), off->transform(),
                                        "art/ui/star_on", {60, 60});
        on->raycastTarget = false;
        ui->Stars.push_back(on->gameObject());
    }
    RectTransform* best = ScreenKit::NewRect("Highscore", card, {380, 50}, {180, 18});
    auto* label = best->gameObject()->AddComponent<HighScore>();
    label->text = SongListKit::Label("Text", best, "", 34, {380, 50}, {0, 0},
                                     TextAnchor::MiddleLeft, ScreenKit::GOLD, true);
    ui->highScore = label;
    ui->guildText = SongListKit::Label("Status", card, "", 30, {600, 44}, {80, -40},
                                       TextAnchor::MiddleLeft, ScreenKit::CREAM.WithAlpha(0.8f));
}

// The heart at the top right: a button over a two-state marker.
void BuildFavourite(SongUI* ui, Transform* card, Ref<SongUI> self) {
    Button* button =
        HomeArt::NewButton("FavoriteButton", card, "", "", {110, 110},
                           SongListKit::On(self, [](SongUI& s) { s.toggleLikeSong(); }));
    // The button's own image is made transparent but stays in place as the 110-unit area that
    // takes the tap. The heart icons cannot take it, because Icon turns their raycasts off.
    button->GetComponent<Image>()->color = Color::White().WithAlpha(0);
    SongListKit::Place(button->rectTransform(), {420, 122});
    auto* heart = button->gameObject()->AddComponent<TabHeader>();
    heart->objActive =
        SongListKit::Icon("On", button->transform(), "heart", 84, {0, 0})->gameObject();
    heart->objInActive =
        SongListKit::Icon("Off", button->transform(), "heart_empty", 84, {0, 0})->gameObject();
    ui->favoriteStar = heart;
}

// The difficulty picker, the swap slot and the play button (unlocked songs).
void BuildPlayControls(SongUI* ui, Transform* card, Ref<SongUI> self) {
    // [◀ difficulty ▶] [swap picker] [play], left to right.
    RectTransform* picker = ScreenKit::NewRect("SelectMode", card, {380, 100}, {-110, -128});
    // The picker covers -300 to 80, the swap slot 90.5 to 325.5 and the play button 335 to 465.
    // The gaps are about 10 units, so widening one of them means moving its neighbours.
    auto* select = picker->gameObject()->AddComponent<SelectMode>();
    Ref<SelectMode> s = select;
    const char* art[3] = {"art/ui/difficulty_easy", "art/ui/difficulty_normal",
                          "art/ui/difficulty_hard"};
    for (int i = 0; i < 3; ++i) {
        const char* names[3] = {"Easy", "Normal", "Hard"};
        // The three plates are not placed apart and lie on top of one another, so one at a time
        // should be active. Their order in listDifficultMode matches the order of DIFFICULTY_NAMES
        // and must stay in step with it.
        Image* plate = ScreenKit::NewImage(names[i], picker, art[i], {210, 72});
        plate->raycastTarget = false;
        ScreenKit::Say(SongListKit::Label("Label", plate->transform(), "", 36, {184, 60}, {0, 3},
                                          TextAnchor::MiddleCenter, Color::White(), true),
                       CatalogueTexts::DIFFICULTY_NAMES[i]);
        select->listDifficultMode.push_back(plate->gameObject());
    }
    Button* prev =
        HomeArt::NewIconButton("PrevModeButton", picker, "art/ui/button_round_primary", "back", 74,
                               SongListKit::On(s, [](SelectMode& m) { m.PreviousMode(); }));
    // The arrows are 74 wide, so at 150 from the centre their inner edges are at 113, which is 8
    // units outside the plate's edge at 105.
    SongListKit::Place(prev->rectTransform(), {-150, 0});
    Button* next =
        HomeArt::NewIconButton("NextModeButton", picker, "art/ui/button_round_primary", "next", 74,
                               SongListKit::On(s, [](SelectMode& m) { m.NextMode(); }));
    SongListKit::Place(next->rectTransform(), {150, 0});
    ui->gSelectMode = picker->gameObject();
    ui->selectMode = select;

    // The character swap control, when the library that makes it is part of the game.
    RectTransform* slot = ScreenKit::NewRect("SwapSlot", card, {235, 110}, {208, -128});
    // The slot is recorded even when no swap control can be made. If the template is not
    // registered, or yields no object, swapCharacterSelect is not assigned here, and code that
    // uses it has to allow for that.
    ui->swapSlot = slot->gameObject();
    if (Templates::Has(SwapCharacterSelectBase::TEMPLATE))
        if (GameObject* swap = Templates::Instantiate(SwapCharacterSelectBase::TEMPLATE, slot))
            ui->swapCharacterSelect = swap->GetComponent<SwapCharacterSelectBase>();

    Button* play =
        HomeArt::NewIconButton("PlayButton", card, "art/ui/button_round_good", "play", 130,
                               SongListKit::On(self, [](SongUI& u) { u.PlaySong(); }));
    SongListKit::Place(play->rectTransform(), {400, -116});
    ui->playButton = play->gameObject();
}

// A wide button at the row's lower right, its caption beside its icon.
Button* ActionButton(std::string_view name, Transform* card, std::string_view art,
                     std::string_view caption, float fontSize, float captionX,
                     std::string_view iconName, std::string_view icon, float iconSize, float iconX,
                     std::function<void()> onClick) {
    Button* button = ScreenKit::NewButton(name, card, art, caption, {440, 112});
    button->onClick.AddListener(std::move(onClick));
    // The unlock button, the download button and the online notice all take this spot. At 440 wide
    // it runs from 30 to 470, which also covers the swap slot and the play button, so these sets
    // of controls must not be visible together.
    SongListKit::Place(button->rectTransform(), {250, -128});
    // The caption is shifted by captionX to leave room for the icon. A button without a caption
    // skips this and still gets its icon.
    if (engine::Text* label = ScreenKit::CaptionOf(button)) {
        label->fontSize = fontSize;
        label->rectTransform()->SetAnchoredPosition({captionX, 8});
    }
    SongListKit::Icon(iconName, button->transform(), icon, iconSize, {iconX, 8});
    return button;
}

// The unlock button (locked songs) and the online notice (online songs).
void BuildLockedControls(SongUI* ui, Transform* card, Ref<SongUI> self) {
    Button* unlock = ActionButton("UnlockButton", card, "art/ui/button_good",
                                  CatalogueTexts::UNLOCK_CAPTION, 42, 10, "AdIcon", "ad", 62, -150,
                                  SongListKit::On(self, [](SongUI& u) { u.viewAdsToUnlock(); }));
    ScreenKit::Say(unlock, CatalogueTexts::UNLOCK_CAPTION);
    // Being a child of the unlock button, the count is hidden along with it. It sits at the right
    // end, from 115 to 205, opposite the ad icon at -181 to -119.
    ui->numAdsRemainText =
        SongListKit::Label("AdsRemain", unlock->transform(), "", 40, {90, 60}, {160, 8},
                           TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
    ui->unlockButton = unlock->gameObject();

    // A panel rather than a button: it has the size and place of the action buttons but no click
    // handler, and it takes no raycasts.
    Image* online =
        SongListKit::Panel("OnlineNotice", card, "art/ui/button_disabled", {440, 112}, 40);
    online->raycastTarget = false;
    SongListKit::Place(online->rectTransform(), {250, -128});
    SongListKit::Icon("Info", online->transform(), "info", 60, {-150, 8});
    ScreenKit::Say(SongListKit::Label("Text", online->transform(), "", 42, {300, 70}, {30, 8},
                                      TextAnchor::MiddleCenter, Color::White(), true),
                   CatalogueTexts::ONLINE_BADGE);
    ui->onlineNotice = online->gameObject();

    // An online song not on the device: the download button, and its progress along the row.
    Button* download =
        ActionButton("DownloadButton", card, "art/ui/button_primary",
                     OnlineTexts::CELL_NOT_DOWNLOADED, 38, 30, "DownloadIcon", "download", 60, -160,
                     SongListKit::On(self, [](SongUI& u) { u.downloadSong(); }));
    ui->downloadText = ScreenKit::CaptionOf(download);
    ScreenKit::Say(download, OnlineTexts::CELL_NOT_DOWNLOADED);
    ui->downloadButton = download->gameObject();

    // Centred on y -172 and 16 high, the track covers -180 to -164, just inside the card's lower
    // edge at -186.
    Image* track = SongListKit::Panel("DownloadTrack", card, "", {880, 16}, 8,
                                      ScreenKit::CREAM.WithAlpha(0.25f));
    track->raycastTarget = false;
    SongListKit::Place(track->rectTransform(), {0, -172});
    Image* bar =
        ScreenKit::NewImage("DownloadBar", track->transform(), "", {880, 16}, ScreenKit::GOLD);
    bar->raycastTarget = false;
    // A filled image keeps its full 880 width and draws only a share of it, so progress is set
    // through fillAmount alone: 0.25 shows 220 units from one end.
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0;
    ui->downloadBar = bar;
    // Hiding the track hides the bar inside it. Only the bar is handed to the SongUI, so showing
    // progress means activating the bar's parent as well as setting the fill.
    track->gameObject()->SetActive(false);  // shown while a download runs
}

}  // namespace

// ---- pieces ----

Image* SongListKit::Panel(std::string_view name, Transform* parent, std::string_view art,
                          Vector2 size, float border, Color color) {
    Image* img = ScreenKit::NewImage(name, parent, art, size, color);
    img->type = Image::Type::Sliced;
    if (art.empty()) {
        // No art: the interface's plain rounded panel.
        img->SetSprite(UI::RoundedSprite());
        // The border passed in describes the caller's art, so it is replaced by the one that
        // belongs to this sprite.
        border = UI::ROUNDED_BORDER;
    }
    // All four sides get the same border. Sliced drawing keeps the corners at that size and
    // stretches what lies between them, so one picture serves panels of many sizes.
    for (float& b : img->border) b = border;
    return img;
}

// Uses the interface's circle sprite instead of loading art, so the look comes from the diameter
// and colour alone.
Image* SongListKit::Disc(std::string_view name, Transform* parent, float diameter, Color color) {
    RectTransform* rt = ScreenKit::NewRect(name, parent, {diameter, diameter});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetSprite(UI::CircleSprite());
    img->color = color;
    img->raycastTarget = false;
    return img;
}

// Makes a text and positions it in one call. Rich text is switched off so that a song title
// containing something like <b> is shown letter for letter instead of being read as markup.
engine::Text* SongListKit::Label(std::string_view name, Transform* parent, std::string_view text,
                                 float fontSize, Vector2 size, Vector2 at, TextAnchor align,
                                 Color color, bool bold) {
    engine::Text* label =
        ScreenKit::NewText(name, parent, text, fontSize, size, align, color, bold);
    label->richText = false;
    Place(label->rectTransform(), at);
    return label;
}

// Takes the bare icon name: "lock" is loaded from art/icons/lock. Raycasts are off, so an icon
// laid over a button leaves the tap to the button.
Image* SongListKit::Icon(std::string_view name, Transform* parent, std::string_view icon,
                         float size, Vector2 at) {
    Image* img = ScreenKit::NewImage(name, parent, "art/icons/" + std::string(icon), {size, size});
    img->raycastTarget = false;
    img->preserveAspect = true;
    Place(img->rectTransform(), at);
    return img;
}

// Builds a one-line field whose layout follows from its size. For 900 by 100 the icon is 54 units
// high and centred at -400, while the text area is 760 by 76 around x 30, from -350 to 410. The
// width must exceed 140 and the height 24, or no text area is left.
engine::InputField* SongListKit::NewTextField(std::string_view name, Transform* parent,
                                              Vector2 size, std::string_view icon,
                                              std::string_view placeholderKey, float fontSize,
                                              int characterLimit) {
    Image* box = Panel(name, parent, "art/ui/panel_plain", size, FIELD_BORDER);
    auto* field = box->gameObject()->AddComponent<InputField>();
    field->targetGraphic = box;
    field->characterLimit = characterLimit;
    Icon("Icon", box->transform(), icon, size.y * 0.54f, {-size.x / 2 + 50, 0});
    const Vector2 labelSize{size.x - 140, size.y - 24};
    auto text = [&](const char* label, std::string_view s, Color c) {
        engine::Text* t = Label(label, box->transform(), s, fontSize, labelSize, {30, 0},
                                TextAnchor::MiddleLeft, c);
        t->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
        return t;
    };
    // Placeholder and typed text are made by the same helper with the same box and font size, so
    // typing starts exactly where the hint stood.
    field->placeholder =
        ScreenKit::Say(text("Placeholder", "", ScreenKit::CREAM.WithAlpha(0.5f)), placeholderKey);
    field->textComponent = text("Text", "", Color::White());
    field->SetTextWithoutNotify("");
    return field;
}

// Fits a text to its label's width, first by shrinking the font and then by cutting letters. From
// 44 down to a minimum of 30 the sizes tried are 44, 40, 36, 32 and 30, the last step being
// clamped so that it does not land on 28.
void SongListKit::FitOneLine(engine::Text* label, const std::string& text, float fullFontSize,
                             float minFontSize) {
    if (!label) return;
    label->text = text;
    // Starts again from the full size on each call, because a reused label may still carry the
    // smaller font of a longer text.
    label->fontSize = fullFontSize;
    const float width = label->rectTransform()->rect().width;
    // A label that has no width yet offers nothing to fit against, so it keeps the whole text at
    // full size.
    if (width <= 0 || label->preferredWidth() <= width) return;
    // Smaller first, a step at a time, while the text stays readable.
    while (label->fontSize > minFontSize && label->preferredWidth() > width)
        label->fontSize = std::max(minFontSize, label->fontSize - 4);
    if (label->preferredWidth() <= width) return;
    // Then letters off the end (whole code points), with an ellipsis.
    std::string cut = text;
    while (!cut.empty()) {
        // One code point off: continuation bytes, then the byte that leads them.
        while (!cut.empty()) {
            // In UTF-8 a continuation byte has 10 as its top bits. For "Café" the first pass drops
            // A9, which is one, and then C3, which is not and ends the pass, leaving "Caf" with no
            // broken character.
            const auto c = static_cast<unsigned char>(cut.back());
            cut.pop_back();
            if ((c & 0xC0) != 0x80) break;
        }
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        // The ellipsis is part of what gets measured. If even the ellipsis alone is too wide, the
        // loop ends with only that in the label.
        label->text = cut + "…";
        if (label->preferredWidth() <= width) return;
    }
}

// Takes a text key, not the words themselves. The message is dropped without an error when there
// is no toast manager.
void SongListKit::ShowToast(const char* key) {
    if (!key || !*key) return;  // nothing to say
    if (auto* toasts = ToastManager::Instance()) toasts->showToast(Texts::Get(key));
}

// Accepts an empty reference and does nothing, so callers can switch optional controls without
// checking them first.
void SongListKit::Show(const Ref<GameObject>& go, bool show) {
    if (auto* g = go.get()) g->SetActive(show);
}

void SongListKit::Place(RectTransform* rt, Vector2 at) {
    if (rt) rt->SetAnchoredPosition(at);
}

// ---- the templates ----

void SongListKit::RegisterSongListTemplates() {
    // The list asks for its cells by these names, so this has to run before a list screen makes
    // its first row.
    Templates::Register(ListSongController::SONG_CELL, BuildSongCell);
    Templates::Register(ListSongController::NOTICE_CELL, BuildNoticeCell);
}

// Builds one complete row with every control a song could need, whether locked, unlocked or
// online. Cells are reused while scrolling, so a row must be able to change from one kind of song
// to another without being rebuilt.
GameObject* SongListKit::BuildSongCell(Transform* parent) {
    RectTransform* row =
        RowRect(ListSongController::SONG_CELL, parent, ListSongController::SONG_CELL_SIZE);
    auto* ui = row->gameObject()->AddComponent<SongUI>();
    Ref<SongUI> self = ui;
    RectTransform* card = Card(row, CARD_MARGIN_Y);
    // The zero size is only a placeholder, since Stretch below makes the background follow the
    // card.
    Image* bg = Panel("Background", card, "art/ui/panel_plain", {0, 0}, PANEL_BORDER);
    bg->raycastTarget = false;
    ScreenKit::Stretch(bg->rectTransform());
    ui->mainBackground = bg;
    // Locked comes first and unlocked second; position is all that tells the two colours apart.
    ui->backgroundColor = {LOCKED_TINT, UNLOCKED_TINT};
    // The unlocked row's accent along its left edge.
    Image* strip = ScreenKit::NewImage("TabHeader", card, "", {14, 250}, GameConfig::mainColor);
    strip->raycastTarget = false;
    Place(strip->rectTransform(), {-478, 0});
    // This tabHeader is a plain image. The TabHeader component in the row belongs to the favourite
    // heart.
    ui->tabHeader = strip;

    BuildDisc(ui, card);
    BuildTexts(ui, card);
    BuildFavourite(ui, card, self);
    BuildPlayControls(ui, card, self);
    BuildLockedControls(ui, card, self);
    return row->gameObject();
}

GameObject* SongListKit::BuildNoticeCell(Transform* parent) {
    RectTransform* row =
        RowRect(ListSongController::NOTICE_CELL, parent, ListSongController::NOTICE_CELL_SIZE);
    // The list view is handed a ListViewCell for each row. This row has no SongUI, so it carries
    // the bare component instead.
    row->gameObject()->AddComponent<ListViewCell>();
    // A margin of 10 leaves a card 100 high in the 120-high row, just enough for the 96-high text.
    RectTransform* card = Card(row, 10);
    Image* bg = Panel("Background", card, "", {0, 0}, 0, ScreenKit::GOLD);
    bg->raycastTarget = false;
    ScreenKit::Stretch(bg->rectTransform());
    Icon("Lock", card, "lock", 60, {-440, 0})->color = ScreenKit::INK;
    engine::Text* text = ScreenKit::Say(Label("Text", card, "", 34, {840, 96}, {40, 0},
                                              TextAnchor::MiddleLeft, ScreenKit::INK, true),
                                        CatalogueTexts::NOTICE);
    text->lineSpacing = 0.9f;
    return row->gameObject();
}

// Builds a song display for use outside the list. Only the picture, title and singer are assigned,
// so the SongUI has no buttons, stars or lock here, and isListCell is cleared to mark the
// difference.
SongUI* SongListKit::BuildSongCard(Transform* parent, Vector2 size) {
    RectTransform* rt = ScreenKit::NewRect("SongCard", parent, size);
    auto* ui = rt->gameObject()->AddComponent<SongUI>();
    ui->isListCell = false;
    Image* disc = ScreenKit::NewImage("Avatar", rt, "art/ui/disc", {300, 300});
    disc->raycastTarget = false;
    disc->preserveAspect = true;
    // Offsets are measured down from the top edge, so extra height collects at the bottom. For a
    // height of 600 the disc is centred at 140, the title at -70 and the singer at -140. The
    // contents need about 472 units in all.
    Place(disc->rectTransform(), {0, size.y / 2 - 160});
    ui->avatar = disc;
    ui->songNameTxt = Label("SongName", rt, "", 58, {size.x, 80}, {0, size.y / 2 - 370},
                            TextAnchor::MiddleCenter, Color::White(), true);
    ui->singerTxt = Label("Singer", rt, "", 44, {size.x, 64}, {0, size.y / 2 - 440},
                          TextAnchor::MiddleCenter, ScreenKit::CREAM);
    return ui;
}

}  // namespace brindle
