// The template "GameUI": the session's canvas with the HUD, the count-in, the pause popup, the
// replay screen, the game-over panel and the result and revival panels. Built on the reference
// screen of 1080 x 1920 canvas units; the art is drawn at 1.5 times its own pixels, like the
// other windows of the game.
//
//   +-------------------------------+
//   | Highscore: 1.234      (pause) |
//   |                               |
//   |        stage and tiles        |
//   |  ~~~~~~~~ tap line ~~~~~~~~   |
//   | [op]====health====[me]        |
//   |  singer | song                |
//   |  Score | Misses | Accuracy    |
//   +-------------------------------+
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/BannerArea.h"
#include "game/ads/PromoTexts.h"
#include "game/progress/ColorConfig.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/hud/HealthBar.h"
#include "game/session/hud/HighScore.h"
#include "game/session/hud/HitErrorGraph.h"
#include "game/ui/ScreenKit.h"
#include "game/util/NumberRunning.h"
#include "game/util/Texts.h"
#include "game/util/TimeCountDown.h"

namespace brindle {

using namespace engine;

namespace {

// Under the stage's conversation boxes (50), which only speak before the count-in.
constexpr int HUD_ORDER = 40;
constexpr float ART_SCALE = 1.5f;           // art pixels → canvas units
constexpr float BAND_TOP = 12 * ART_SCALE;  // the panels' orange title band, canvas units
constexpr float BAND_BOTTOM = 96 * ART_SCALE;
const Color DIM = ScreenKit::INK.WithAlpha(0.72f);
const Color SHADE = Color::Black().WithAlpha(0.35f);
constexpr float PORTRAIT_INSET = 80;  // canvas units the portraits' track is short at each end

RectTransform* Full(std::string_view name, Transform* parent) {
    RectTransform* rt = ScreenKit::NewRect(name, parent);
    ScreenKit::Stretch(rt);
    return rt;
}

// Places `rt` against an edge or corner of its parent: anchor and pivot both at `at` (0–1).
void Pin(RectTransform* rt, Vector2 at, Vector2 offset) {
    rt->SetAnchors(at, at);
    rt->SetPivot(at);
    rt->SetAnchoredPosition(offset);
}

Image* Picture(std::string_view name, Transform* parent, std::string_view art, Vector2 artSize) {
    Image* img = ScreenKit::NewImage(name, parent, art, artSize * ART_SCALE);
    img->raycastTarget = false;
    return img;
}

engine::Text* Label(std::string_view name, Transform* parent, std::string_view text, float size,
                    Vector2 box, Vector2 at, Color color = ScreenKit::CREAM, bool bold = false) {
    engine::Text* t =
        ScreenKit::NewText(name, parent, text, size, box, TextAnchor::MiddleCenter, color, bold);
    t->rectTransform()->SetAnchoredPosition(at);
    return t;
}

// A full-screen dim that swallows taps, for the windows over the session.
void Dim(Transform* parent, Color color) {
    Image* dim = ScreenKit::NewImage("Dim", parent, "", {0, 0}, color);
    ScreenKit::Stretch(dim->rectTransform());
    dim->raycastTarget = true;
}

// A window: the panel art sliced to `size` with its title in the orange band.
struct Window {
    RectTransform* panel = nullptr;
    engine::Text* title = nullptr;
};

Window NewWindow(Transform* parent, std::string_view art, Vector2 size, std::string_view title,
                 Vector2 at = {0, 0}) {
    Window w;
    Image* panel = ScreenKit::NewBandedPanel("Window", parent, art, size);
    panel->rectTransform()->SetAnchoredPosition(at);
    w.panel = panel->rectTransform();
    const float bandMiddle = size.y / 2 - (BAND_TOP + BAND_BOTTOM) / 2;
    w.title = Label("Title", w.panel, "", 60, {size.x - 120, BAND_BOTTOM - BAND_TOP},
                    {0, bandMiddle + 4}, Color::White(), true);
    ScreenKit::Say(w.title, title);  // a key of the texts
    return w;
}

// A row of buttons centred at `y` in `panel`.
RectTransform* ButtonRow(RectTransform* panel, float width, float y) {
    RectTransform* row = ScreenKit::NewRect("Buttons", panel, {width, 150}, {0, y});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->spacing = 40;
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    return row;
}

// `caption` is a key of the texts.
Button* WideButton(RectTransform* row, std::string_view name, std::string_view art,
                   std::string_view caption, float width = 360) {
    Button* b = ScreenKit::NewButton(name, row, art, "", {width, 132});
    ScreenKit::Say(b, caption);
    return b;
}

// A label saying the text of `key`.
engine::Text* Words(std::string_view name, Transform* parent, std::string_view key, float size,
                    Vector2 box, Vector2 at, Color color = ScreenKit::CREAM) {
    return ScreenKit::Say(Label(name, parent, "", size, box, at, color), key);
}

// ---- HUD ----

void BuildHealthBar(GameUI& ui, Transform* hud) {
    const Vector2 barArt{620, 44};
    RectTransform* root = ScreenKit::NewRect("HealthBar", hud, Vector2{640, 64} * ART_SCALE);
    Pin(root, {0.5f, 0}, {0, 200});
    Picture("Back", root, "art/hud/health_back", barArt);                // the player's green side
    Image* fill = Picture("Fill", root, "art/hud/health_fill", barArt);  // the opponent's red
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->fillAmount = 0.5f;
    Picture("Frame", root, "art/hud/health_frame", {640, 64});

    // The portraits ride on the split: the slider runs right to left, so its value (the
    // player's share) puts the handle where the opponent's fill ends. Its track is a little
    // shorter than the bar, so at full or no health the faces stay on the bar and on screen.
    const Vector2 barSize = barArt * ART_SCALE;
    RectTransform* track =
        ScreenKit::NewRect("IconSlider", root, {barSize.x - 2 * PORTRAIT_INSET, barSize.y});
    RectTransform* handle = ScreenKit::NewRect("Handle", track, {0, 0});
    handle->SetAnchors({0.5f, 0}, {0.5f, 1});
    handle->SetSizeDelta({0, 0});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    slider->direction = Slider::Direction::RightToLeft;
    slider->interactable = false;
    slider->transition = Selectable::Transition::None;
    slider->handleRect = handle;
    slider->SetValueWithoutNotify(0.5f);

    auto portrait = [&](const char* name, float x) {
        Image* icon = ScreenKit::NewImage(name, handle, "", {170, 170});
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        icon->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        icon->rectTransform()->SetAnchoredPosition({x, 6});
        icon->SetEnabled(false);  // until the stage's portrait is known
        return icon;
    };
    auto* bar = root->gameObject()->AddComponent<HealthBar>();
    bar->fillImage = fill;
    bar->iconSlider = slider;
    bar->opIcon = portrait("OpIcon", -62);
    bar->myIcon = portrait("MyIcon", 62);
    ui.healthBar = bar;
}

void BuildHud(GameUI& ui, Transform* canvas) {
    RectTransform* hud = Full("Hud", canvas);

    // The summary on a soft shade under the best score, readable over any stage; the bottom
    // of the screen belongs to the banner.
    Image* shade = ScreenKit::NewImage("InfoShade", hud, "", {0, 140}, SHADE);
    shade->raycastTarget = false;
    shade->rectTransform()->SetAnchors({0, 1}, {1, 1});
    shade->rectTransform()->SetPivot({0.5f, 1});
    shade->rectTransform()->SetSizeDelta({0, 140});
    shade->rectTransform()->SetAnchoredPosition({0, -170});
    engine::Text* info = ScreenKit::NewText("TextInfo", hud, "", 38, {1040, 130},
                                            TextAnchor::MiddleCenter, Color::White(), true);
    Pin(info->rectTransform(), {0.5f, 1}, {0, -175});
    info->lineSpacing = 1.1f;
    info->gameObject()->AddComponent<ColorConfig>();  // in the theme colour (remote "maColor")
    ui.textInfo = info;

    BuildHealthBar(ui, hud);

    Button* pause =
        ScreenKit::NewIconButton("PauseButton", hud, "art/ui/button_round_secondary", "pause", 130);
    Pin(pause->rectTransform(), {1, 1}, {-36, -36});
    ui.pauseButton = pause;

    // The best score on a dark pill: gold reads on any sky.
    Image* best = ScreenKit::NewImage("BestScore", hud, "art/ui/panel_plain", {600, 96},
                                      ScreenKit::INK.WithAlpha(0.8f));
    best->type = Image::Type::Sliced;
    best->pixelsPerUnitMultiplier = 2;
    for (float& b : best->border) b = 40;
    best->raycastTarget = false;
    Pin(best->rectTransform(), {0, 1}, {36, -52});
    engine::Text* bestText = ScreenKit::NewText("Text", best->rectTransform(), "", 44, {540, 80},
                                                TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
    auto* high = best->gameObject()->AddComponent<HighScore>();
    high->text = bestText;
    ui.bestScore = high;
}

// ---- count-in ----

void BuildCountDown(GameUI& ui, Transform* canvas) {
    RectTransform* root = Full("StartGameCountDown", canvas);
    Image* dim = ScreenKit::NewImage("Dim", root, "", {0, 0}, ScreenKit::INK.WithAlpha(0.25f));
    ScreenKit::Stretch(dim->rectTransform());
    dim->raycastTarget = false;  // the count-in does not hold the lanes back
    struct Step {
        const char* art;
        Vector2 size;
    } steps[] = {{"art/hud/count_go", {440, 300}},
                 {"art/hud/count_1", {300, 300}},
                 {"art/hud/count_2", {300, 300}},
                 {"art/hud/count_3", {300, 300}}};
    for (const Step& s : steps) {
        Image* img = Picture(s.art + 9, root, s.art, s.size);  // named after the picture
        img->rectTransform()->SetAnchoredPosition({0, 160});
        img->gameObject()->SetActive(false);
        ui.listCountDown.push_back(img->gameObject());
    }
    root->gameObject()->SetActive(false);
    ui.gStartGameCountDown = root->gameObject();
}

// ---- pause ----

void BuildPause(GameUI& ui, Transform* canvas) {
    RectTransform* root = Full("PausePopup", canvas);
    Dim(root, DIM);
    Window w = NewWindow(root, "art/ui/popup", {900, 660}, "hud.pause.title");
    Words("Body", w.panel, "hud.pause.body", 46, {780, 160}, {0, 40});
    RectTransform* row = ButtonRow(w.panel, 820, -190);
    ui.pausePlayButton = WideButton(row, "PlayButton", "art/ui/button_good", "hud.continue");
    ui.pauseExitButton = WideButton(row, "ExitButton", "art/ui/button_danger", "hud.exit");
    // The settings, a round button on the window's top corner (shown when they can open).
    Button* settings = ScreenKit::NewIconButton("SettingsButton", w.panel,
                                                "art/ui/button_round_secondary", "settings", 120);
    settings->rectTransform()->SetAnchoredPosition({900 / 2 - 60, 660 / 2 + 10});
    ui.pauseSettingsButton = settings;
    root->gameObject()->SetActive(false);
    ui.pausePopup = root->gameObject();
}

// ---- replay and game over ----

void BuildReplay(GameUI& ui, Transform* canvas) {
    RectTransform* root = Full("ReplayScreen", canvas);
    Dim(root, DIM);
    Window w = NewWindow(root, "art/ui/panel", {900, 1000}, "hud.replay.title");
    Image* heart = Picture("Heart", w.panel, "art/icons/heart_empty", {96, 96});
    heart->color = Color::FromBytes(0xff, 0x4d, 0x6a);  // the opponent's red of the bar
    heart->rectTransform()->SetSizeDelta({200, 200});
    heart->rectTransform()->SetAnchoredPosition({0, 220});
    ui.replayScoreText = Label("Score", w.panel, Texts::Format("hud.score", {"0"}), 58, {780, 80},
                               {0, 60}, Color::White(), true);
    ui.replayBestText = Label("Best", w.panel, Texts::Format("hud.best", {"0"}), 44, {780, 70},
                              {0, -20}, ScreenKit::GOLD);
    Words("Offer", w.panel, "hud.replay.offer", 40, {780, 120}, {0, -130});
    RectTransform* row = ButtonRow(w.panel, 820, -360);
    ui.replayRetryButton = WideButton(row, "RetryButton", "art/ui/button_good", "hud.replay.retry");
    // The ad mark beside the caption: the retry costs an ad.
    Image* ad = ScreenKit::NewImage("AdIcon", ui.replayRetryButton->rectTransform(), "art/icons/ad",
                                    {64, 64});
    ad->raycastTarget = false;
    ad->rectTransform()->SetAnchoredPosition({-128, 8});
    if (engine::Text* caption = ScreenKit::CaptionOf(ui.replayRetryButton.get()))
        caption->rectTransform()->SetAnchoredPosition({30, 8});
    ui.replayHomeButton = WideButton(row, "HomeButton", "art/ui/button_secondary", "hud.menu");
    root->gameObject()->SetActive(false);
    ui.gReplayScreen = root->gameObject();
}

void BuildGameOver(GameUI& ui, Transform* canvas) {
    RectTransform* root = Full("GameOver", canvas);
    Dim(root, DIM);
    Window w = NewWindow(root, "art/ui/popup", {900, 760}, "hud.gameover.title");
    ui.gameOverScoreText = Label("Score", w.panel, Texts::Format("hud.score", {"0"}), 58, {780, 80},
                                 {0, 110}, Color::White(), true);
    ui.gameOverBestText = Label("Best", w.panel, Texts::Format("hud.best", {"0"}), 44, {780, 70},
                                {0, 20}, ScreenKit::GOLD);
    Words("Body", w.panel, "hud.gameover.body", 40, {780, 80}, {0, -70});
    RectTransform* row = ButtonRow(w.panel, 820, -240);
    ui.gameOverHomeButton = WideButton(row, "HomeButton", "art/ui/button_primary", "hud.menu", 420);
    root->gameObject()->SetActive(false);
    ui.gGameOver = root->gameObject();
}

// ---- result and revival ----

// One star slot: the glow, the empty star and the earned star over it.
void StarSlot(GameResult& r, Transform* parent, int k, Vector2 at, float size) {
    RectTransform* slot = ScreenKit::NewRect("Star" + std::to_string(k), parent, {size, size});
    slot->SetAnchoredPosition(at);
    Image* glow = ScreenKit::NewImage("Glow", slot, "art/ui/glow", {size * 1.6f, size * 1.6f});
    glow->raycastTarget = false;
    glow->gameObject()->SetActive(false);
    r.effectStar.push_back(glow->gameObject());
    ScreenKit::NewImage("Off", slot, "art/ui/star_off", {size, size})->raycastTarget = false;
    Image* on = ScreenKit::NewImage("On", slot, "art/ui/star_on", {size, size});
    on->raycastTarget = false;
    on->gameObject()->SetActive(false);
    (k == 1 ? r.star1 : k == 2 ? r.star2 : r.star3) = on->gameObject();
}

// The player's nickname (as typed: no rich text) and the diamonds this result paid.
void BuildPlayerLine(GameResult& r, Transform* panel, float y) {
    RectTransform* name = ScreenKit::NewRect("PlayerName", panel, {480, 64}, {-130, y});
    Picture("Icon", name, "art/icons/user", {40, 40})
        ->rectTransform()
        ->SetAnchoredPosition({-205, 0});
    engine::Text* nameText = ScreenKit::NewText("Text", name, "", 44, {400, 64},
                                                TextAnchor::MiddleLeft, ScreenKit::CREAM, true);
    nameText->richText = false;
    nameText->rectTransform()->SetAnchoredPosition({30, 0});
    name->gameObject()->SetActive(false);
    r.playerNameObj = name->gameObject();
    r.playerNameText = nameText;

    RectTransform* gems = ScreenKit::NewRect("DiamondsEarned", panel, {200, 64}, {290, y});
    Picture("Icon", gems, "art/icons/diamond", {40, 40})
        ->rectTransform()
        ->SetAnchoredPosition({-50, 0});
    engine::Text* gemsText = ScreenKit::NewText("Text", gems, "", 48, {120, 64},
                                                TextAnchor::MiddleLeft, ScreenKit::GOLD, true);
    gemsText->rectTransform()->SetAnchoredPosition({30, 0});
    gems->gameObject()->SetActive(false);
    r.diamondsEarnedObj = gems->gameObject();
    r.diamondsEarnedText = gemsText;
}

// Share, beside the continue button: the share mark and the caption (hidden until the
// promotions library gives it an action, see ResultHooks).
void BuildShareButton(GameResult& r, RectTransform* row) {
    r.shareButton =
        WideButton(row, "ShareButton", "art/ui/button_secondary", PromoTexts::SHARE_BUTTON, 340);
    Image* mark = ScreenKit::NewImage("ShareIcon", r.shareButton->rectTransform(),
                                      "art/icons/share", {56, 56});
    mark->raycastTarget = false;
    mark->rectTransform()->SetAnchoredPosition({-104, 8});
    if (engine::Text* caption = ScreenKit::CaptionOf(r.shareButton.get()))
        caption->rectTransform()->SetAnchoredPosition({30, 8});
    r.shareButton->gameObject()->SetActive(false);
}

void BuildResult(GameResult& r, Transform* parent) {
    RectTransform* root = Full("ResultScreen", parent);
    Dim(root, DIM);
    // Tall enough for the timing graph under the score; raised a little off the banner.
    Window w = NewWindow(root, "art/ui/panel", {940, 1660}, "result.title", {0, 40});
    r.songNameText =
        Label("SongName", w.panel, "", 50, {780, 110}, {0, 610}, ScreenKit::CREAM, true);
    StarSlot(r, w.panel, 1, {-230, 440}, 170);
    StarSlot(r, w.panel, 2, {0, 470}, 210);
    StarSlot(r, w.panel, 3, {230, 440}, 170);
    Words("ScoreLabel", w.panel, "result.score_label", 40, {600, 60}, {0, 310});
    r.currentScoreText =
        Label("Score", w.panel, "0", 110, {780, 130}, {0, 225}, Color::White(), true);
    r.highScoreText = Label("HighScore", w.panel, "", 44, {780, 64}, {0, 125}, ScreenKit::GOLD);
    r.speedText = Label("Speed", w.panel, "", 40, {780, 60}, {0, 65}, ScreenKit::CREAM);
    r.hitGraph = HitErrorGraph::Build(w.panel, {820, 420}, {0, -185});
    r.offerText = Label("Offer", w.panel, "", 34, {540, 100}, {-130, -470}, ScreenKit::GOLD);
    r.offerText->alignment = TextAnchor::MiddleLeft;
    r.offerText->gameObject()->SetActive(false);
    r.offerButton =
        ScreenKit::NewButton("OfferButton", w.panel, "art/ui/button_primary", "", {240, 100});
    r.offerButton->rectTransform()->SetAnchoredPosition({290, -470});
    if (engine::Text* caption = ScreenKit::CaptionOf(r.offerButton.get())) {
        caption->fontSize = 38;
        ScreenKit::Say(caption, "result.offer.apply");
    }
    r.offerButton->gameObject()->SetActive(false);
    engine::Text* rank = Label("Rank", w.panel, "...", 40, {780, 64}, {0, 10}, ScreenKit::CREAM);
    auto* running = rank->gameObject()->AddComponent<NumberRunning>();
    running->text = rank;
    running->isDotFormat = true;
    rank->gameObject()->SetActive(false);  // shown once a leaderboard rank is known
    r.rankTextRunning = running;
    RectTransform* row = ButtonRow(w.panel, 820, -640);
    BuildShareButton(r, row);
    r.continueButton = WideButton(row, "ContinueButton", "art/ui/button_good", "hud.continue", 440);
    BuildPlayerLine(r, w.panel, -748);
    root->gameObject()->SetActive(false);
    r.resultScreen = root->gameObject();
}

void BuildRevival(GameResult& r, Transform* parent) {
    RectTransform* root = Full("RevivalDialog", parent);
    Dim(root, DIM);
    Window w = NewWindow(root, "art/ui/panel", {900, 1100}, "revival.title");
    Image* back = Picture("RingBack", w.panel, "art/ui/timer_ring_back", {200, 200});
    back->rectTransform()->SetAnchoredPosition({0, 230});
    Image* ring = Picture("Ring", w.panel, "art/ui/timer_ring", {200, 200});
    ring->rectTransform()->SetAnchoredPosition({0, 230});
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;  // from the top
    ring->fillClockwise = false;
    r.timeImage = ring;
    engine::Text* seconds =
        Label("Seconds", w.panel, "20", 96, {260, 140}, {0, 230}, Color::White(), true);
    auto* countdown = seconds->gameObject()->AddComponent<TimeCountDown>();
    countdown->text = seconds;
    r.timeRemainCountDown = countdown;
    RectTransform* stars = ScreenKit::NewRect("Stars", w.panel, {600, 130}, {0, 40});
    for (int k = 1; k <= 3; ++k) {
        RectTransform* slot =
            ScreenKit::NewRect("Slot" + std::to_string(k), stars, {120, 120}, {(k - 2) * 150.f, 0});
        ScreenKit::NewImage("Off", slot, "art/ui/star_off", {120, 120})->raycastTarget = false;
        Image* on = ScreenKit::NewImage("On", slot, "art/ui/star_on", {120, 120});
        on->raycastTarget = false;
        (k == 1 ? r.dialogStar1 : k == 2 ? r.dialogStar2 : r.dialogStar3) = on->gameObject();
    }
    r.dialogCurrentScoreText = Label("Score", w.panel, Texts::Format("hud.score", {"0"}), 56,
                                     {780, 80}, {0, -80}, Color::White(), true);
    r.dialogHighScoreText = Label("Best", w.panel, Texts::Format("hud.best", {"0"}), 44, {780, 70},
                                  {0, -160}, ScreenKit::GOLD);
    RectTransform* row = ButtonRow(w.panel, 820, -380);
    r.revivalButton = WideButton(row, "ReviveButton", "art/ui/button_good", "revival.revive");
    r.revivalSkipButton = WideButton(row, "SkipButton", "art/ui/button_secondary", "revival.skip");
    root->gameObject()->SetActive(false);
    r.revivalDialog = root->gameObject();
}

GameObject* BuildGameUI(Transform* parent) {
    GameObject* canvas = ScreenKit::NewCanvas(GameUI::TEMPLATE, HUD_ORDER, parent);
    // Components made while a template builds wake once it is finished, so every part below
    // is in place when their Awake wires the buttons.
    auto* ui = canvas->AddComponent<GameUI>();
    BuildHud(*ui, canvas->transform());
    BuildCountDown(*ui, canvas->transform());

    // The windows with buttons centre in the room the bottom banner leaves.
    RectTransform* windows = BannerArea::CreateSafeArea(canvas->transform(), "Windows");
    RectTransform* resultRoot = Full("GameResult", windows);
    auto* result = resultRoot->gameObject()->AddComponent<GameResult>();
    BuildResult(*result, resultRoot);
    BuildRevival(*result, resultRoot);
    ui->gameResult = result;

    BuildPause(*ui, windows);
    BuildReplay(*ui, windows);
    BuildGameOver(*ui, windows);
    return canvas;
}

}  // namespace

void GameUI::RegisterTemplate() {
    Templates::Register(TEMPLATE, [](Transform* parent) { return BuildGameUI(parent); });
}

GameUI* GameUI::Create(Transform* parent) {
    if (!Templates::Has(TEMPLATE)) RegisterTemplate();
    GameObject* go = Templates::Instantiate(TEMPLATE, parent);
    return go ? go->GetComponent<GameUI>() : nullptr;
}

}  // namespace brindle
