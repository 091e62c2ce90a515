/*
 * Builds the store's user interface in code: the swap picker, the ball store panel, one ball cell
 * and the nickname panel. Each builder is registered as a template under a name, makes its object
 * tree below the given parent, adds the controlling component and fills that component's
 * references. The component is added before the buttons, because their handlers are bound to it.
 * The ball panel comes with an empty grid; StoreController instantiates the cell template into it
 * later. Within a tree, parts are made from back to front.
 */
#include "game/progress/store/StoreKit.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/progress/StoreRules.h"
#include "game/progress/home/HomeArt.h"
#include "game/progress/store/BallInfo.h"
#include "game/progress/store/StoreController.h"
#include "game/progress/store/StoreTexts.h"
#include "game/progress/store/SwapCharacterSelect.h"
#include "game/progress/store/UserUpdateController.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

namespace {

constexpr float PORTRAIT = 100;             // a portrait's plate across
constexpr float PORTRAIT_X = 67;            // the two portraits' centres, either side
constexpr float POPUP_BORDER = 60;          // art pixels of the popup's rounded edge
constexpr float POPUP_HEADER_BORDER = 110;  // and of its header band
constexpr float HEADER_FROM_TOP = 62;       // the title's centre under the panel's top
constexpr Vector2 BALL_CELL{200, 290};
constexpr Vector2 BALL_SPACING{24, 30};
const Color PORTRAIT_PLATE = Color::FromBytes(0xd9, 0xd0, 0xf2);
const char* const DEFAULT_PLAYER_ICON = "art/characters/icon_bim";
const char* const DEFAULT_OPPONENT_ICON = "art/characters/icon_papa";

// A full-screen shade that also keeps touches from the list under it.
RectTransform* Shade(const char* name, Transform* parent) {
    RectTransform* root = ScreenKit::NewRect(name, parent);
    ScreenKit::Stretch(root);
    // Made before anything else under the root, so that the panel added by the caller lies over
    // it.
    Image* shade = ScreenKit::NewImage("Shade", root, "", {0, 0}, ScreenKit::INK.WithAlpha(0.72f));
    ScreenKit::Stretch(shade->rectTransform());
    return root;
}

// The panel of a popup with its title in the header band and a close button at its corner.
Image* Popup(Transform* parent, Vector2 size, const char* title, std::function<void()> close) {
    Image* card = SongListKit::Panel("Panel", parent, "art/ui/popup", size, POPUP_BORDER);
    // Only this edge gets the larger border, so the header band keeps its shape when the panel art
    // is stretched; the other edges keep the value given to Panel.
    card->border[3] = POPUP_HEADER_BORDER;
    // Positions count from the panel's centre: in a panel 1080 high the title sits at 540 - 62 =
    // 478. Its width leaves 100 free on either side, which keeps it clear of the close button.
    HomeArt::NewTitleSaying("Title", card->transform(), title, 64, {size.x - 200, 100},
                            {0, size.y / 2 - HEADER_FROM_TOP}, Color::White(), 5);
    Button* x =
        HomeArt::NewIconButton("CloseButton", card->transform(), "art/ui/button_round_danger",
                               "close", 110, std::move(close));
    // The button deliberately overhangs the corner. In the 980 x 1080 store panel its centre is at
    // (450, 510), so at 110 across it reaches 15 past the side and 25 past the top.
    SongListKit::Place(x->rectTransform(), {size.x / 2 - 40, size.y / 2 - 30});
    return card;
}

// One portrait of the swap picker: its selection ring, plate, face and the button over it.
struct Portrait {
    Image* face = nullptr;
    GameObject* mark = nullptr;
    RectTransform* slot = nullptr;
};
Portrait BuildPortrait(const char* name, Transform* parent, float x, const char* art,
                       std::function<void()> press) {
    Portrait p;
    // The slot is 110 across, a little more than the plate, and carries everything drawn for this
    // portrait.
    Button* b =
        HomeArt::NewButton(name, parent, "", "", {PORTRAIT + 10, PORTRAIT + 10}, std::move(press));
    // The button has no look of its own: its image is made fully transparent and remains only as
    // the area to press.
    b->GetComponent<Image>()->color = Color::White().WithAlpha(0);
    SongListKit::Place(b->rectTransform(), {x, 0});
    p.slot = b->rectTransform();
    // The ring is a full disc, 112 across, made first; the 96 wide plate then covers its middle
    // and leaves a band of 8 visible all round. Making the plate first would hide it under the
    // gold.
    p.mark = SongListKit::Disc("Selected", p.slot, PORTRAIT + 12, ScreenKit::GOLD)->gameObject();
    // A light plate: the locked opponent's black silhouette must read on it.
    SongListKit::Disc("Plate", p.slot, PORTRAIT - 4, PORTRAIT_PLATE);
    p.face = ScreenKit::NewImage("Portrait", p.slot, art, {PORTRAIT - 14, PORTRAIT - 14});
    // The face must not take the press meant for the button that holds it.
    p.face->raycastTarget = false;
    p.face->preserveAspect = true;
    return p;
}

}  // namespace

// Has to run before any of these templates is instantiated by name. StoreController's default
// cellTemplate is the ball cell registered here, so without that entry the store opens with no
// cells.
void StoreKit::RegisterStoreTemplates() {
    Templates::Register(SwapCharacterSelectBase::TEMPLATE, BuildSwapCharacterSelect);
    Templates::Register(STORE_PANEL_TEMPLATE, BuildBallStorePanel);
    Templates::Register(StoreController::BALL_CELL_TEMPLATE, BuildBallCell);
    Templates::Register(NICKNAME_PANEL_TEMPLATE, BuildNicknamePanel);
}

// ---- the swap picker ----

GameObject* StoreKit::BuildSwapCharacterSelect(Transform* parent) {
    RectTransform* root = ScreenKit::NewRect(SwapCharacterSelectBase::TEMPLATE, parent,
                                             {SWAP_PICKER_WIDTH, SWAP_PICKER_HEIGHT});
    auto* picker = root->gameObject()->AddComponent<SwapCharacterSelect>();
    // The handlers below are bound to the picker through this reference, so the component has to
    // exist before the portraits are built.
    Ref<SwapCharacterSelect> self = picker;
    SongListKit::Icon("SwapIcon", root, "swap", 40, {0, 0});
    Portrait mine =
        BuildPortrait("Char1Button", root, -PORTRAIT_X, DEFAULT_PLAYER_ICON,
                      SongListKit::On(self, [](SwapCharacterSelect& s) { s.SelectChar1(); }));
    Portrait theirs =
        BuildPortrait("Char2Button", root, PORTRAIT_X, DEFAULT_OPPONENT_ICON,
                      SongListKit::On(self, [](SwapCharacterSelect& s) { s.SelectChar2(); }));
    // A child of the opponent's slot, made after its face, so it moves with the portrait and lies
    // over its lower right part.
    RectTransform* lock = ScreenKit::NewRect("LockChar2", theirs.slot, {56, 56}, {30, -30});
    SongListKit::Disc("Back", lock, 56, ScreenKit::INK.WithAlpha(0.85f));
    SongListKit::Icon("Lock", lock, "lock", 44, {0, 2});
    // The picker reaches its parts only through these fields; the names given to the objects are
    // not used for that here.
    picker->char1Image = mine.face;
    picker->char2Image = theirs.face;
    picker->gSelect1 = mine.mark;
    picker->gSelect2 = theirs.mark;
    picker->gLockChar2 = lock->gameObject();
    // As built, only the player's ring shows, so the two portraits never both look selected.
    theirs.mark->SetActive(false);
    return root->gameObject();
}

// ---- the ball store ----

GameObject* StoreKit::BuildBallStorePanel(Transform* parent) {
    RectTransform* root = Shade(STORE_PANEL_TEMPLATE, parent);
    auto* store = root->gameObject()->AddComponent<StoreController>();
    Ref<StoreController> self = store;
    // The container is the root itself, so hiding it takes the shade away together with the panel.
    store->container = root->gameObject();
    // Pushed in ball order, because SpriteOf uses the ball number as the index into this list.
    for (int i = 0; i < StoreRules::BALL_ART_COUNT; ++i)
        store->ballsSprite.push_back(ScreenKit::Art(StoreRules::BallSpriteName(i)));
    store->ballsColor.assign(StoreRules::DefaultBallColors().begin(),
                             StoreRules::DefaultBallColors().end());
    store->ballsPrice = StoreRules::DefaultBallPrices();
    // Set before the grid is measured below, since the number of rows follows from it.
    store->numBall = StoreRules::NUM_BALL;

    const Vector2 size{980, 1080};
    Image* card =
        Popup(root, size, StoreTexts::STORE_TITLE,
              SongListKit::On(self, [](StoreController& s) { s.hideSelectedBallMenu(); }));
    Transform* p = card->transform();
    // The balance, with its diamond.
    RectTransform* balance = ScreenKit::NewRect("Balance", p, {400, 100}, {0, 340});
    SongListKit::Icon("Diamond", balance, "diamond", 86, {-70, 0});
    // The "0" is only a placeholder; showSelectedBallMenu writes the real balance when the store
    // starts.
    store->diamondText = SongListKit::Label("DiamondText", balance, "0", 72, {220, 100}, {70, 0},
                                            TextAnchor::MiddleLeft, ScreenKit::GOLD, true);
    ScreenKit::Say(SongListKit::Label("Hint", p, "", 38, {size.x - 120, 60}, {0, 255},
                                      TextAnchor::MiddleCenter, ScreenKit::CREAM),
                   StoreTexts::STORE_HINT);

    // Division rounded up, so a partly filled last row still counts. With 7 balls and, say, 4
    // columns it is (7 + 3) / 4 = 2 rows.
    const int rows = (store->numBall + STORE_COLUMNS - 1) / STORE_COLUMNS;
    // Gaps lie only between cells, hence one fewer than the cells each way. The same 4 columns and
    // 2 rows give 4 * 200 + 3 * 24 = 872 by 2 * 290 + 30 = 610, which fits the 980 wide panel.
    // More balls or columns need this checked again, as nothing here scrolls or shrinks.
    const Vector2 gridSize{STORE_COLUMNS * BALL_CELL.x + (STORE_COLUMNS - 1) * BALL_SPACING.x,
                           rows * BALL_CELL.y + (rows - 1) * BALL_SPACING.y};
    RectTransform* balls = ScreenKit::NewRect("Balls", p, gridSize, {0, -120});
    auto* grid = balls->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = BALL_CELL;
    grid->spacing = BALL_SPACING;
    // Fixing the columns keeps the layout in line with the size worked out above, whatever number
    // of cells is added.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = STORE_COLUMNS;
    grid->childAlignment = TextAnchor::UpperCenter;
    // loadBallInfo puts the cells under this transform and gives up without it, so it must be set
    // before the store's Start.
    store->ballContainer = balls;
    store->gridLayout = grid;
    return root->gameObject();
}

GameObject* StoreKit::BuildBallCell(Transform* parent) {
    RectTransform* root =
        ScreenKit::NewRect(StoreController::BALL_CELL_TEMPLATE, parent, BALL_CELL);
    // The cell's store reference stays empty here; StoreController sets it after instantiating the
    // cell and before filling it.
    auto* cell = root->gameObject()->AddComponent<BallInfo>();
    Ref<BallInfo> self = cell;
    // A transparent image over the whole cell is what takes the press, so a tap anywhere in the
    // cell counts and not just one on the ball.
    Image* hit = root->gameObject()->AddComponent<Image>();
    hit->color = Color::White().WithAlpha(0);
    auto* button = root->gameObject()->AddComponent<Button>();
    button->targetGraphic = hit;
    button->onClick.AddListener(SongListKit::On(self, [](BallInfo& b) { b.selectBall(); }));

    // 14 larger than the cell each way and made before the background, so only a rim of 7 shows
    // around the cell. BallInfo switches it with the status.
    Image* mark = SongListKit::Panel("SelectedMark", root, "", BALL_CELL + Vector2{14, 14}, 0,
                                     ScreenKit::GOLD);
    mark->raycastTarget = false;
    cell->selectedMark = mark->gameObject();
    Image* back = SongListKit::Panel("Background", root, "art/ui/panel_plain", BALL_CELL, 40);
    // The pictures over the hit area give up touches, leaving them to the cell's button.
    back->raycastTarget = false;
    // Ball 0 stands in until setInfo brings the cell's own sprite; it also stays if that sprite is
    // null.
    Image* ball = ScreenKit::NewImage("Ball", root, StoreRules::BallSpriteName(0), {150, 150});
    ball->raycastTarget = false;
    ball->preserveAspect = true;
    SongListKit::Place(ball->rectTransform(), {0, 45});
    cell->img = ball;
    cell->selectedText = SongListKit::Label("Status", root, "", 34, {190, 50}, {0, -62},
                                            TextAnchor::MiddleCenter, ScreenKit::CREAM, true);
    RectTransform* price = ScreenKit::NewRect("Price", root, {190, 56}, {0, -110});
    SongListKit::Icon("Diamond", price, "diamond", 46, {-34, 0});
    cell->priceText = SongListKit::Label("PriceText", price, "0", 42, {110, 56}, {34, 0},
                                         TextAnchor::MiddleLeft, ScreenKit::GOLD, true);
    // The row is handed over as a whole, so the diamond and the number disappear together once the
    // ball is no longer locked.
    cell->priceObj = price->gameObject();
    return root->gameObject();
}

// ---- the nickname panel ----

GameObject* StoreKit::BuildNicknamePanel(Transform* parent) {
    RectTransform* root = Shade(NICKNAME_PANEL_TEMPLATE, parent);
    auto* panel = root->gameObject()->AddComponent<UserUpdateController>();
    Ref<UserUpdateController> self = panel;
    // As in the ball store, the root is the container, so the shade goes with the panel.
    panel->container = root->gameObject();
    const Vector2 size{900, 760};
    // The corner button only calls Hide; the name is submitted by the confirm button alone.
    Image* card = Popup(root, size, StoreTexts::NICKNAME_TITLE,
                        SongListKit::On(self, [](UserUpdateController& u) { u.Hide(); }));
    Transform* p = card->transform();

    // The length limit comes from the controller that reads the field, so the two cannot drift
    // apart.
    InputField* field = SongListKit::NewTextField("NameField", p, {760, 110}, "user",
                                                  StoreTexts::NICKNAME_PLACEHOLDER, 44,
                                                  UserUpdateController::FIELD_LIMIT);
    SongListKit::Place(field->rectTransform(), {0, 110});
    panel->inputText = field;
    ScreenKit::Say(SongListKit::Label("Hint", p, "", 38, {760, 60}, {0, 20},
                                      TextAnchor::MiddleCenter, ScreenKit::CREAM),
                   StoreTexts::NICKNAME_HINT);
    // Created with an empty caption, which Say fills from the text key below.
    Button* confirm = HomeArt::NewButton(
        "ConfirmNicknameButton", p, "art/ui/button_good", "", {480, 150},
        SongListKit::On(self, [](UserUpdateController& u) { u.UpdateUserName(); }));
    ScreenKit::Say(confirm, StoreTexts::NICKNAME_CONFIRM);
    SongListKit::Place(confirm->rectTransform(), {0, -190});
    return root->gameObject();
}

}  // namespace brindle
