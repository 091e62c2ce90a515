// The mode-select scene: the two modes first; story mode opens the week picker with the
// difficulty picker and the week's start button or lock.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/progress/PrefKeys.h"
#include "game/progress/home/HomeArt.h"
#include "game/progress/home/HomeScenes.h"
#include "game/progress/home/ModeSelectController.h"
#include "game/progress/home/SelectMode.h"
#include "game/progress/home/WeekSelect.h"
#include "game/session/hud/HighScore.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ToastManager.h"
#include "game/util/IdleLoops.h"

namespace brindle {

using namespace engine;

namespace {

// The weeks as the picker shows them: the banner's title and the line under it, keys of the
// texts "mode.week<n>.title" and "mode.week<n>.caption". Week 0 is the tutorial.
constexpr int WEEK_COUNT = 8;
std::string WeekKey(size_t week, const char* part) {
    // WeekKey(3, "title") gives "mode.week3.title".
    return "mode.week" + std::to_string(week) + "." + part;
}

constexpr int TRACK_SLOTS = 3;         // the most songs a week has
constexpr float BANNER_SCALE = 1.35f;  // the 600-unit banner art drawn 810 wide
constexpr float ARROW = 110;           // canvas units across a round arrow button
// The start button's height on the screen. Everything stays above the bottom 200 canvas units,
// where the ad banner comes in (168 units high on a 1080-wide screen).
constexpr float START_Y = -570;

// Plain literals, so the table below can be constexpr.
struct Difficulty {
    const char* art;
    const char* name;   // of the plate object
    const char* label;  // text key
};
// The order of the rows is the order in which the plates enter SelectMode::listDifficultMode. Too
// many rows won't compile, but too few would leave null pointers in the last ones.
constexpr Difficulty DIFFICULTIES[SelectMode::DIFFICULTY_COUNT] = {
    {"art/ui/difficulty_easy", "Easy", "mode.difficulty.easy"},
    {"art/ui/difficulty_normal", "Normal", "mode.difficulty.normal"},
    {"art/ui/difficulty_hard", "Hard", "mode.difficulty.hard"},
};

// Wraps an action on a component as a button callback. It holds a Ref, not a bare pointer, so a
// press after the target is gone does nothing. The action is called from a const closure and so
// can't be a mutable lambda.
template <typename T, typename F>
std::function<void()> On(Ref<T> target, F act) {
    return [target, act] {
        if (T* t = target.get()) act(*t);
    };
}

// A group as large as its parent: a whole part of the screen hangs under it and is shown or hidden
// with one SetActive.
RectTransform* FullRect(const char* name, Transform* parent) {
    RectTransform* rt = ScreenKit::NewRect(name, parent);
    ScreenKit::Stretch(rt);
    return rt;
}

// A centred one-line label. `text` is a text key, not the words themselves, and "" leaves the
// label blank for someone else to fill, as with the week caption. The box is 1.6 times the font
// size high: 67.2 units for size 42.
engine::Text* Line(const char* name, Transform* parent, const std::string& text, float size,
                   Vector2 at, Color color = ScreenKit::CREAM, float width = 960) {
    engine::Text* label = ScreenKit::NewText(name, parent, "", size, {width, size * 1.6f},
                                             TextAnchor::MiddleCenter, color);
    label->rectTransform()->SetAnchoredPosition(at);
    if (!text.empty()) ScreenKit::Say(label, text);  // a key of the texts
    return label;
}

// Puts the HighScore on the outer rectangle and its label on a child, then links the two through
// `text`. The caller chooses the id whose best is shown.
HighScore* BestLine(const char* name, Transform* parent, const std::string& id, Vector2 at) {
    RectTransform* rt = ScreenKit::NewRect(name, parent, {800, 70}, at);
    auto* best = rt->gameObject()->AddComponent<HighScore>();
    best->id = id;
    engine::Text* label = ScreenKit::NewText("Text", rt, "", 46, {800, 70},
                                             TextAnchor::MiddleCenter, ScreenKit::GOLD, true);
    best->text = label;
    return best;
}

// ---- the two modes ----

void BuildModeChoice(ModeSelectController* controller, RectTransform* screen) {
    Ref<ModeSelectController> c = controller;
    RectTransform* choice = FullRect("ModeChoice", screen);
    // ShowWeekPicker hides this group, so whatever belongs to the mode choice must be a child of
    // it.
    controller->gModeChoice = choice->gameObject();

    // Two thirds of the home screen's emblem, 756 x 540, which keeps its proportions.
    Image* emblem = ScreenKit::NewImage("Logo", choice, "art/ui/logo_emblem", {504, 360});
    emblem->raycastTarget = false;
    emblem->rectTransform()->SetAnchoredPosition({0, 620});
    HomeArt::NewTitleSaying("Title", choice, "mode.title", 110, {1000, 150}, {0, 350},
                            ScreenKit::GOLD, 9);

    Button* story =
        HomeArt::NewButton("StoryModeButton", choice, "art/ui/button_primary", "", {720, 240},
                           On(c, [](ModeSelectController& m) { m.OnClickStoryMode(); }));
    ScreenKit::Say(story, "mode.story");
    // The button is 240 high and so spans 210 to -30. Its info line at -55 and the best score at
    // -120 sit in the gap above the free-play button, which begins at -220.
    story->rectTransform()->SetAnchoredPosition({0, 90});
    Line("StoryModeInfo", choice, "mode.story.info", 42, {0, -55});
    BestLine("StoryBest", choice, PrefKeys::MODE_STORY, {0, -120});

    Button* free =
        HomeArt::NewButton("FreePlayButton", choice, "art/ui/button_secondary", "", {720, 240},
                           On(c, [](ModeSelectController& m) { m.OnClickFreePlay(); }));
    ScreenKit::Say(free, "mode.free");
    free->rectTransform()->SetAnchoredPosition({0, -340});
    Line("FreePlayInfo", choice, "mode.free.info", 42, {0, -485});
}

// ---- the week picker ----

void BuildBanner(WeekSelect* weeks, RectTransform* panel, Ref<WeekSelect> w) {
    // The week images: content only, never drawn themselves; the banner takes the current one.
    RectTransform* art = ScreenKit::NewRect("WeekImages", panel);
    for (size_t i = 0; i < WEEK_COUNT; ++i) {
        std::string name = "Week" + std::to_string(i);
        Image* image =
            ScreenKit::NewImage(name, art, "art/weeks/week_" + std::to_string(i), {600, 180});
        // The tiny font and box don't matter, as the group is switched off below. These labels
        // just carry the week's title and caption under the image.
        ScreenKit::Say(ScreenKit::NewText("Title", image->transform(), "", 10, {10, 10}),
                       WeekKey(i, "title"));
        ScreenKit::Say(ScreenKit::NewText("Caption", image->transform(), "", 10, {10, 10}),
                       WeekKey(i, "caption"));
        // Pushed in week order, so the index in listWeeks is the week number, as it is in
        // listPreviewArt.
        weeks->listWeeks.push_back(image);
    }
    // Switching off the parent hides every week image at once, without touching the images' own
    // active flags.
    art->gameObject()->SetActive(false);

    Image* banner = ScreenKit::NewImage("CurrentWeek", panel, "art/weeks/week_0", {600, 180});
    banner->raycastTarget = false;
    banner->rectTransform()->SetAnchoredPosition({0, 610});
    // The scale carries over to children: the title of size 66 is drawn at about 89, and its drop
    // of 5 at 6.75. The caption and arrows hang on the panel instead and keep their sizes.
    banner->transform()->SetLocalScale({BANNER_SCALE, BANNER_SCALE, 1});
    weeks->currentWeek = banner;
    // The title sits on the ribbon's face, a little above the art's middle (its folded tails
    // hang lower).
    engine::Text* shadow = nullptr;
    // The title starts empty and changes with the week, so WeekSelect is given the shadow as well
    // and must set both.
    weeks->weekTitle = HomeArt::NewTitle("WeekTitle", banner->transform(), "", 66, {460, 100},
                                         {0, 8}, Color::White(), 5, &shadow);
    weeks->weekTitleShadow = shadow;
    weeks->weekCaption = Line("WeekCaption", panel, "", 48, {0, 440});

    weeks->prevButton =
        HomeArt::NewIconButton("PrevWeekButton", panel, "art/ui/button_round_primary", "back",
                               ARROW, On(w, [](WeekSelect& s) { s.PrevWeek(); }));
    // The scaled banner reaches 405 to each side. An arrow 110 across, centred at 470, spans 415
    // to 525, which leaves 10 units to the banner and stays inside the canvas's half width of 540.
    weeks->prevButton->rectTransform()->SetAnchoredPosition({-470, 610});
    weeks->nextButton =
        HomeArt::NewIconButton("NextWeekButton", panel, "art/ui/button_round_primary", "next",
                               ARROW, On(w, [](WeekSelect& s) { s.NextWeek(); }));
    weeks->nextButton->rectTransform()->SetAnchoredPosition({470, 610});
}

void BuildTracks(WeekSelect* weeks, RectTransform* panel) {
    constexpr float height = 560;
    Image* card = ScreenKit::NewBandedPanel("TrackPanel", panel, "art/ui/panel", {900, height});
    card->rectTransform()->SetAnchoredPosition({0, 60});
    engine::Text* header = ScreenKit::NewText("Header", card->transform(), "", 50, {760, 100},
                                              TextAnchor::MiddleCenter, Color::White(), true);
    ScreenKit::Say(header, "mode.week_songs");
    // Measured down from the card's top edge, so it follows a change of height: 560 / 2 - 73 = 207
    // above the centre.
    header->rectTransform()->SetAnchoredPosition({0, height / 2 - 73});

    for (int i = 0; i < TRACK_SLOTS; ++i) {
        // The rows sit at 85, -20 and -125. Each is 96 high, so a step of 105 leaves 9 units
        // between them.
        float y = 85 - i * 105.0f;
        engine::Text* track =
            ScreenKit::NewText("Track" + std::to_string(i), card->transform(), "", 50, {640, 96},
                               TextAnchor::MiddleLeft, ScreenKit::CREAM, true);
        track->rectTransform()->SetAnchoredPosition({60, y});
        Image* disc = ScreenKit::NewImage("Disc", track->transform(), "art/ui/disc", {90, 90});
        disc->raycastTarget = false;
        // Relative to the label, whose left edge is at -320, so the disc's centre lies 60 to the
        // left of the text. In the card it spans -365 to -275, with the text starting at -260. As
        // a child of the label it is hidden along with it.
        disc->rectTransform()->SetAnchoredPosition({-320 - 60, 0});
        Image* note = ScreenKit::NewImage("Note", disc->transform(), "art/icons/music", {46, 46});
        note->raycastTarget = false;
        weeks->listTracks.push_back(track);
    }
    // The third row ends at -125 - 48 = -173, just where this line's 70-unit box begins, so a
    // fourth row would not fit without moving it. The id is left empty here, and the component is
    // handed to WeekSelect.
    weeks->highScore = BestLine("WeekBest", card->transform(), "", {0, -208});
}

void BuildDifficulty(SelectMode* select, RectTransform* panel) {
    Ref<SelectMode> s = select;
    Line("DifficultyLabel", panel, "mode.difficulty", 42, {0, -290});
    RectTransform* row = ScreenKit::NewRect("Difficulty", panel, {700, 140}, {0, -380});
    for (const Difficulty& d : DIFFICULTIES) {
        Image* plate = ScreenKit::NewImage(d.name, row, d.art, {416, 134});
        plate->raycastTarget = false;
        engine::Text* label = ScreenKit::NewText("Label", plate->transform(), "", 62, {360, 110},
                                                 TextAnchor::MiddleCenter, Color::White(), true);
        ScreenKit::Say(label, d.label);
        label->rectTransform()->SetAnchoredPosition({0, 4});
        // The plates get no position of their own: they lie on top of each other at the row's
        // centre and are all still active here. SelectMode receives them through this list.
        select->listDifficultMode.push_back(plate->gameObject());
    }
    auto* prev =
        HomeArt::NewIconButton("PrevModeButton", row, "art/ui/button_round_primary", "back", ARROW,
                               On(s, [](SelectMode& m) { m.PreviousMode(); }));
    // The plate reaches 208 to each side and the arrow's inner edge is at 245, which leaves 37
    // units between them.
    prev->rectTransform()->SetAnchoredPosition({-300, 0});
    auto* next = HomeArt::NewIconButton("NextModeButton", row, "art/ui/button_round_primary",
                                        "next", ARROW, On(s, [](SelectMode& m) { m.NextMode(); }));
    next->rectTransform()->SetAnchoredPosition({300, 0});
}

void BuildStartAndLock(ModeSelectController* controller, WeekSelect* weeks, RectTransform* panel) {
    Ref<ModeSelectController> c = controller;
    Button* start =
        HomeArt::NewButton("StartGameButton", panel, "art/ui/button_good", "", {540, 180},
                           On(c, [](ModeSelectController& m) { m.OnClickStartStoryMode(); }));
    ScreenKit::Say(start, "mode.start");
    start->rectTransform()->SetAnchoredPosition({0, START_Y});
    auto* breathe = start->gameObject()->AddComponent<ScaleInOut>();
    // At its widest the button is 567 x 189, so its neighbours need a little more room than its
    // 540 x 180 suggests.
    breathe->scale = 1.05f;
    breathe->time = 0.8f;
    breathe->delayTime = 0.4f;
    // The start button and the lock group below take the same place on the panel. WeekSelect holds
    // both objects, so it can show one in place of the other.
    weeks->gStartGame = start->gameObject();

    // Centred 40 below START_Y to make room for the hint. The plate's own offset of 40 brings it
    // back to -570, exactly where the start button sits, so moving START_Y moves both together.
    RectTransform* lock = ScreenKit::NewRect("LockWeek", panel, {540, 260}, {0, START_Y - 40});
    Image* plate = ScreenKit::NewImage("Plate", lock, "art/ui/button_disabled", {540, 180});
    plate->rectTransform()->SetAnchoredPosition({0, 40});
    Image* icon = ScreenKit::NewImage("LockIcon", plate->transform(), "art/icons/lock", {80, 80});
    icon->rectTransform()->SetAnchoredPosition({-150, 10});
    engine::Text* locked = ScreenKit::NewText("Text", plate->transform(), "", 62, {300, 110},
                                              TextAnchor::MiddleCenter, Color::White(), true);
    ScreenKit::Say(locked, "mode.locked");
    locked->rectTransform()->SetAnchoredPosition({40, 10});
    // A child of the lock group, so the hint comes and goes with the lock.
    Line("Hint", lock, "mode.locked.hint", 40, {0, -90});
    weeks->gLockWeek = lock->gameObject();
}

void BuildWeekPanel(ModeSelectController* controller, RectTransform* screen) {
    Ref<ModeSelectController> c = controller;
    RectTransform* panel = FullRect("WeekPanel", screen);
    controller->gWeekPanel = panel->gameObject();

    // The week's stage behind everything, darkened so the picker reads over it. Sized to
    // cover the tallest phones (the art is 900 x 960).
    Image* stage =
        ScreenKit::NewImage("StagePreview", panel, "art/stages/week0_back", {2300, 2450});
    stage->raycastTarget = false;
    // Made after the stage and before the widgets. Siblings draw in the order they are made, so it
    // darkens the stage alone.
    Image* shade = ScreenKit::NewImage("Shade", panel, "", {0, 0}, ScreenKit::INK.WithAlpha(0.55f));
    shade->raycastTarget = false;
    ScreenKit::Stretch(shade->rectTransform());

    // WeekSelect lives on the panel itself, so it is switched on and off along with the picker.
    auto* weeks = panel->gameObject()->AddComponent<WeekSelect>();
    Ref<WeekSelect> w = weeks;
    weeks->weekPreview = stage;
    // One preview art name per week, with the week number as the index, in step with listWeeks.
    for (size_t i = 0; i < WEEK_COUNT; ++i)
        weeks->listPreviewArt.push_back("art/stages/week" + std::to_string(i) + "_back");
    controller->weekSelect = weeks;

    auto* back =
        HomeArt::NewIconButton("BackButton", panel, "art/ui/button_round_secondary", "back", 120,
                               On(c, [](ModeSelectController& m) { m.OnClickBackToModes(); }));
    // The arrow spans -510 to -390 and the header's box starts at -350, so a long title doesn't
    // run under it.
    back->rectTransform()->SetAnchoredPosition({-450, 830});
    HomeArt::NewTitleSaying("Header", panel, "mode.story", 80, {700, 120}, {0, 830},
                            ScreenKit::GOLD, 7);

    BuildBanner(weeks, panel, w);
    BuildTracks(weeks, panel);

    // The difficulty picker starts with the scene (not with the panel), so that free play
    // entered without opening the week picker still carries the level state's difficulty.
    auto* select = controller->gameObject()->AddComponent<SelectMode>();
    // EnterGame reads the difficulty through this reference for free play as well as for story
    // mode.
    controller->selectMode = select;
    BuildDifficulty(select, panel);
    BuildStartAndLock(controller, weeks, panel);

    // Hidden once everything under it is built. ModeChoice stays active, so the screen opens in
    // the same state that ShowWeekPicker(false) restores.
    panel->gameObject()->SetActive(false);
}

}  // namespace

void BuildModeSelectScene() {
    // Needed here too, as this scene may be opened before "Home". The level state must exist for a
    // story start, which OnClickStartStoryMode otherwise ignores.
    PlaceKeptObjects();
    // Created before the widgets, because the two builders store references in it and bind the
    // buttons to it. Between them they fill all four references that CheckWiring requires.
    auto* controller =
        GameObject::Create("ModeSelectController")->AddComponent<ModeSelectController>();
    RectTransform* screen = HomeArt::NewScreen("ModeSelectCanvas", "art/ui/home_bg");
    BuildModeChoice(controller, screen);
    // Built after the mode choice, so the week panel is the later sibling and draws over it.
    BuildWeekPanel(controller, screen);
    // Toasts rise below the mode buttons, clear of the banner along the bottom.
    ToastHolder* toasts = ToastHolder::CreateIn(screen);
    // The toast holder is added last, so toasts draw over both the mode choice and the week panel.
    static_cast<RectTransform*>(toasts->transform())->SetAnchoredPosition({0, -300});
}

}  // namespace brindle
