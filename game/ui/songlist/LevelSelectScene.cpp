/*
 * Builds the whole song list screen from code: first the state and sound objects, then a canvas
 * with header, tabs, search and list, then a second canvas for the unlock panel, the settings and
 * the toasts. The Build helpers create widgets and store pointers to them in two components,
 * MainUI and ListSongController, whose methods do the work when a button, tab or field fires. Both
 * components must therefore exist before the helpers that fill them run. Handlers hold a Ref to
 * the component instead of a bare pointer. Registration only ties the builder to the scene name
 * and adds two console commands.
 */
#include "game/ui/songlist/LevelSelectScene.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/DebugConsole.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/BannerAds.h"
#include "game/catalogue/SongData.h"
#include "game/catalogue/list/CatalogueTexts.h"
#include "game/catalogue/list/ListSongController.h"
#include "game/catalogue/list/SongDiscAvatar.h"
#include "game/catalogue/list/SongListKit.h"
#include "game/catalogue/list/SongUI.h"
#include "game/catalogue/list/TabHeader.h"
#include "game/progress/GameConfig.h"
#include "game/progress/GameStatic.h"
#include "game/progress/home/HomeArt.h"
#include "game/session/gameplay/GameScene.h"
#include "game/session/hud/GameSounds.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"
#include "game/ui/ToastManager.h"
#include "game/ui/songlist/MainUI.h"
#include "game/ui/songlist/SongListTexts.h"

namespace brindle {

using namespace engine;

namespace {

constexpr int OVERLAY_ORDER = 100;  // the panels and toasts over the list
constexpr float HEADER_Y = -100;    // from the top edge
constexpr float TABS_Y = -235;      // from the top edge
constexpr float SEARCH_Y = -360;    // from the top edge
constexpr float TOGGLES_Y = -455;   // from the top edge
// The toggle row is 80 tall around TOGGLES_Y, so it ends 455 + 40 = 495 below the top edge and the
// list begins 20 under that. Moving a row above means checking this value too.
constexpr float LIST_TOP = 515;     // canvas units from the top edge to the list
// From the bottom of the screen's safe area, which already ends above the ad banner.
constexpr float LIST_BOTTOM = 40;
constexpr float SLIDER_WIDTH = 26;
constexpr int SEARCH_LIMIT = 60;  // letters of a search key
// Must match the numbered pictures: BuildDiscs makes names from 0 to DISC_COUNT - 1.
constexpr int DISC_COUNT = 4;     // art/ui/disc_0 … disc_3

// A rectangle hung from the top (or bottom) edge of `parent`, centred horizontally.
RectTransform* Edge(const char* name, Transform* parent, Vector2 size, float y, bool top) {
    // Both anchors are the same point, so the rectangle keeps its size whatever the parent's. y
    // grows upwards: a row hung from the top needs a negative y, one hung from the bottom a
    // positive y.
    RectTransform* rt = ScreenKit::NewRect(name, parent, size);
    float a = top ? 1.0f : 0.0f;
    rt->SetAnchors({0.5f, a}, {0.5f, a});
    rt->SetAnchoredPosition({0, y});
    return rt;
}

// ---- the header, the tabs, the search ----

void BuildHeader(MainUI* ui, RectTransform* screen) {
    Ref<MainUI> m = ui;
    RectTransform* header = Edge("Header", screen, {1080, 160}, HEADER_Y, true);
    // This is the whole header row, so switching starMenu off takes the title and all four buttons
    // with it.
    ui->starMenu = header->gameObject();
    Button* back =
        HomeArt::NewIconButton("BackButton", header, "art/ui/button_round_secondary", "back", 120,
                               SongListKit::On(m, [](MainUI& u) { u.OnBackButtonClick(); }));
    SongListKit::Place(back->rectTransform(), {-450, 0});
    ui->mainMenuBack = back->gameObject();
    // Room either side of the title for the nickname and store buttons (560 between them; the
    // English title fits on one line at this size).
    HomeArt::NewTitleSaying("Title", header, SongListTexts::TITLE, 64, {560, 120}, {0, 0},
                            ScreenKit::GOLD, 7);
    Button* settings =
        HomeArt::NewIconButton("SettingsButton", header, "art/ui/button_round_primary", "settings",
                               120, SongListKit::On(m, [](MainUI& u) { u.showSettings(true); }));
    SongListKit::Place(settings->rectTransform(), {450, 0});
    // The store and nickname seams: shown only once their panels exist.
    Button* store = HomeArt::NewIconButton(
        "StoreButton", header, "art/ui/button_round_good", "diamond", 96,
        SongListKit::On(m, [](MainUI& u) { u.OpenPanel(MainUI::STORE_PANEL); }));
    // 96 wide around 330 covers 282 to 378: just clear of the title, which ends at 280, and of the
    // settings button, which starts at 390. The nickname button mirrors this on the left, so
    // widening any of them makes neighbours overlap.
    SongListKit::Place(store->rectTransform(), {330, 0});
    ui->storeButton = store->gameObject();
    Button* nick = HomeArt::NewIconButton(
        "NicknameButton", header, "art/ui/button_round_good", "user", 96,
        SongListKit::On(m, [](MainUI& u) { u.OpenPanel(MainUI::NICKNAME_PANEL); }));
    SongListKit::Place(nick->rectTransform(), {-330, 0});
    ui->nicknameButton = nick->gameObject();
}

// Stacks the active and inactive pictures in the same place and hands both objects to TabHeader,
// which can then show one or the other. `tab` is the list number passed on to selectListSong when
// the tab is pressed; which tab is selected at the start is not decided here.
TabHeader* BuildTab(const char* name, Transform* row, const char* caption, float x, int tab,
                    Ref<MainUI> m) {
    Button* button = HomeArt::NewButton(name, row, "", "", {250, 96}, [m, tab] {
        if (auto* u = m.get()) u->selectListSong(tab);
    });
    // The button's own image has no art and serves only as the touch area. Full transparency hides
    // it, while disabling it would take the touch area away.
    button->GetComponent<Image>()->color = Color::White().WithAlpha(0);
    SongListKit::Place(button->rectTransform(), {x, 0});
    auto* header = button->gameObject()->AddComponent<TabHeader>();
    Image* on = ScreenKit::NewImage("Active", button->transform(), "art/ui/list_tab_on", {250, 96});
    Image* off =
        ScreenKit::NewImage("InActive", button->transform(), "art/ui/list_tab_off", {250, 96});
    // The pictures lie over the button's image, so they must let touches through to it.
    on->raycastTarget = off->raycastTarget = false;
    header->objActive = on->gameObject();
    header->objInActive = off->gameObject();
    // Created after the two pictures so that the caption is drawn over whichever one shows.
    header->text =
        ScreenKit::Say(SongListKit::Label("Text", button->transform(), "", 38, {236, 80}, {0, -2},
                                          TextAnchor::MiddleCenter, Color::White(), true),
                       caption);
    return header;
}

void BuildTabs(MainUI* ui, RectTransform* screen) {
    Ref<MainUI> m = ui;
    RectTransform* row = Edge("Tabs", screen, {1040, 100}, TABS_Y, true);
    // Tab centres are 260 apart and tabs are 250 wide, which leaves gaps of 10. The outer edges
    // fall at 390 + 125 = 515, inside the row's half width of 520, so a fifth tab needs narrower
    // ones.
    ui->tabAllSongs = BuildTab("TabAllSongs", row, SongListTexts::TAB_ALL, -390,
                               ListSongController::ALL_SONGS, m);
    ui->tabFavoriteSongs = BuildTab("TabFavoriteSongs", row, SongListTexts::TAB_FAVOURITE, -130,
                                    ListSongController::FAVOURITE_SONGS, m);
    ui->tabYoutubeSongs = BuildTab("TabYoutubeSongs", row, SongListTexts::TAB_ONLINE, 130,
                                   ListSongController::YOUTUBE_SONGS, m);
    ui->tabNewsSongs = BuildTab("TabNewsSongs", row, SongListTexts::TAB_NEW, 390,
                                ListSongController::NEWS_SONGS, m);
    // The line the tabs stand on.
    Image* rule = ScreenKit::NewImage("Rule", row, "", {1040, 8}, GameConfig::mainColor);
    rule->raycastTarget = false;
    // The row is 100 tall, so -50 is its bottom edge and the 8-thick line straddles it.
    SongListKit::Place(rule->rectTransform(), {0, -50});
}

// The transparent image makes the full 400 by 80 row react, caption included, not just the small
// switch picture.
Toggle* BuildSearchToggle(const char* name, Transform* row, const char* caption, float x) {
    RectTransform* rt = ScreenKit::NewRect(name, row, {400, 80}, {x, 0});
    Image* hit = rt->gameObject()->AddComponent<Image>();
    hit->color = Color::White().WithAlpha(0);
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = hit;
    Image* off = ScreenKit::NewImage("Off", rt, "art/ui/toggle_off", {112, 60});
    off->raycastTarget = false;
    SongListKit::Place(off->rectTransform(), {-140, 0});
    // A child of the Off picture with the same size and no offset, so it covers Off exactly. As
    // the toggle's graphic it shows when the toggle is on and uncovers Off when it is not.
    Image* on = ScreenKit::NewImage("On", off->transform(), "art/ui/toggle_on", {112, 60});
    on->raycastTarget = false;
    toggle->graphic = on;
    ScreenKit::Say(SongListKit::Label("Label", rt, "", 36, {260, 70}, {60, 0},
                                      TextAnchor::MiddleLeft, ScreenKit::CREAM),
                   caption);
    // Both search toggles start on. The value is set without notifying, so building the row does
    // not count as a user's change, and UpdateGraphic then applies the value to the On picture.
    toggle->SetIsOnWithoutNotify(true);
    toggle->UpdateGraphic();
    return toggle;
}

void BuildSearch(ListSongController* list, RectTransform* screen) {
    Ref<ListSongController> l = list;
    RectTransform* row = Edge("Search", screen, {1040, 110}, SEARCH_Y, true);
    InputField* field =
        SongListKit::NewTextField("SearchField", row, {820, 104}, "search",
                                  SongListTexts::SEARCH_PLACEHOLDER, 40, SEARCH_LIMIT);
    SongListKit::Place(field->rectTransform(), {-100, 0});
    // Ending the edit and pressing the search button both lead to searchSong, while each change of
    // the text goes to searchSongValueChange. The text itself is dropped here: the controller has
    // the field in searchField and can read it there.
    field->onEndEdit.AddListener([l](const std::string&) {
        if (auto* c = l.get()) c->searchSong();
    });
    field->onValueChanged.AddListener([l](const std::string&) {
        if (auto* c = l.get()) c->searchSongValueChange();
    });
    list->searchField = field;
    Button* go =
        HomeArt::NewIconButton("SearchButton", row, "art/ui/button_round_primary", "search", 110,
                               SongListKit::On(l, [](ListSongController& c) { c.searchSong(); }));
    // The field covers -510 to 310 and the button 365 to 475, so both fit in the 1040-wide row
    // with a gap of 55 between them.
    SongListKit::Place(go->rectTransform(), {420, 0});

    RectTransform* toggles = Edge("SearchToggles", screen, {1040, 80}, TOGGLES_Y, true);
    Toggle* bySong =
        BuildSearchToggle("ToggleSearchSong", toggles, SongListTexts::SEARCH_BY_SONG, -260);
    Toggle* bySinger =
        BuildSearchToggle("ToggleSearchSinger", toggles, SongListTexts::SEARCH_BY_SINGER, 200);
    // The new value is ignored: the controller learns only which toggle changed and has the
    // toggles themselves in the two fields set below. Those fields are still unset while the
    // listeners are added, which is harmless because nothing here changes a toggle afterwards.
    bySong->onValueChanged.AddListener([l](bool) {
        if (auto* c = l.get()) c->onToggleSearchBySongName();
    });
    bySinger->onValueChanged.AddListener([l](bool) {
        if (auto* c = l.get()) c->onToggleSearchBySinger();
    });
    list->toggleSearchSong = bySong;
    list->toggleSearchSinger = bySinger;
}

// ---- the list ----

Slider* BuildSlider(RectTransform* area) {
    RectTransform* rt = ScreenKit::NewRect("VerticalSlider", area);
    // Anchored along the right edge with its pivot on that edge, so the slider grows leftwards
    // from it. With stretched anchors the height is relative: -40 leaves 20 free at each end of
    // the area.
    rt->SetAnchors({1, 0}, {1, 1});
    rt->SetPivot({1, 0.5f});
    rt->SetSizeDelta({SLIDER_WIDTH, -40});
    rt->SetAnchoredPosition({0, 0});
    Image* track = SongListKit::Panel("Track", rt, "", {0, 0}, 0, ScreenKit::INK.WithAlpha(0.6f));
    ScreenKit::Stretch(track->rectTransform());
    RectTransform* handleArea = ScreenKit::NewRect("HandleArea", rt);
    ScreenKit::Stretch(handleArea);
    // The inset of 40 is half the handle's height of 80. The handle's centre travels along this
    // area, so at either extreme its end meets the end of the track and does not stick out. Change
    // the two numbers together.
    handleArea->SetOffsetMin({0, 40});
    handleArea->SetOffsetMax({0, -40});
    Image* handle = SongListKit::Panel("Handle", handleArea, "", {0, 0}, 0, GameConfig::mainColor);
    handle->rectTransform()->SetSizeDelta({0, 80});  // the track's width, 80 tall
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    // The lowest value is at the top, so the handle moves down as the value grows.
    slider->direction = Slider::Direction::TopToBottom;
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = handle;
    // Comes after the direction and the handle are set, since the handle's place depends on both.
    slider->UpdateVisuals();
    return slider;
}

// Lays out the list between the search rows and the bottom edge and gives the controller its
// scroller, slider, message and order buttons. Returns the outer area, not the scroller, so that
// whoever moves it moves the slider along with the rows.
RectTransform* BuildList(ListSongController* list, RectTransform* screen) {
    RectTransform* area = ScreenKit::NewRect("SongList", screen);
    area->SetAnchors({0, 0}, {1, 1});
    area->SetOffsetMin({10, LIST_BOTTOM});
    // The anchors stretch, so offsets are margins and the top and right ones are negative. In a
    // 1080 by 1920 parent the area is 1080 - 10 - 22 = 1048 wide and 1920 - 515 - 40 = 1365 tall.
    area->SetOffsetMax({-22, -LIST_TOP});
    RectTransform* viewRt = ScreenKit::NewRect("Scroller", area);
    viewRt->SetAnchors({0, 0}, {1, 1});
    viewRt->SetOffsetMin({0, 0});
    // Leaves a strip of 26 + 8 = 34 on the right for the slider and a small gap, so rows never run
    // under the handle.
    viewRt->SetOffsetMax({-(SLIDER_WIDTH + 8), 0});
    Image* hit = viewRt->gameObject()->AddComponent<Image>();  // drags anywhere in the list
    hit->color = Color::White().WithAlpha(0);
    auto* scroll = viewRt->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->vertical = true;
    auto* view = viewRt->gameObject()->AddComponent<RecyclingListView>();
    view->paddingBottom = 20;
    list->scroller = view;
    list->verticalSlider = BuildSlider(area);

    // Hangs on the area and not on the scroller, so the message stays put when the list scrolls.
    // It starts hidden and the controller holds its object.
    engine::Text* none =
        ScreenKit::Say(SongListKit::Label("InformText", area, "", 46, {900, 120}, {0, 200},
                                          TextAnchor::MiddleCenter, ScreenKit::CREAM, true),
                       CatalogueTexts::NO_RESULT);
    list->informText = none->gameObject();
    none->gameObject()->SetActive(false);

    // The two order buttons (song requests come with the backend): kept, not shown.
    Button* order =
        ScreenKit::NewButton("ButtonOrderSong", area, "art/ui/button_secondary", "", {520, 130});
    Button* order2 =
        ScreenKit::NewButton("ButtonOrderSong2", area, "art/ui/button_secondary", "", {520, 130});
    ScreenKit::Say(order, SongListTexts::ORDER_SONG);
    ScreenKit::Say(order2, SongListTexts::ORDER_SONG);
    order->gameObject()->SetActive(false);
    order2->gameObject()->SetActive(false);
    list->buttonOrderSong = order->gameObject();
    list->buttonOrderSong2 = order2->gameObject();
    return area;
}

// The slot's promotion banner under the list, above the ad banner: while it shows, the list
// ends above it; without one the list keeps its room.
void BuildPromoBanner(RectTransform* listArea, RectTransform* menu) {
    BannerAds* banner = BannerAds::Create(menu, BannerAds::SLOT_LEVEL_SELECT);
    if (!banner) return;
    // The same height as the list's resting lower edge, so the banner takes room that belongs to
    // the list. That is why the area is handed over on the next line: unless it moves up, the two
    // overlap.
    static_cast<RectTransform*>(banner->transform())->SetAnchoredPosition({0, LIST_BOTTOM});
    banner->listReposition.emplace_back(listArea);
}

// ---- the overlay: unlock panel, settings ----

RectTransform* Shade(const char* name, Transform* parent) {
    // The returned rectangle is the root of a panel: switching its object off removes the dimming,
    // the card and the touch block together. The zero size does not matter, as stretching replaces
    // it.
    Image* shade = ScreenKit::NewImage(name, parent, "", {0, 0}, ScreenKit::INK.WithAlpha(0.72f));
    ScreenKit::Stretch(shade->rectTransform());  // also catches the touches under it
    return shade->rectTransform();
}

void BuildUnlockPanel(MainUI* ui, Transform* overlay) {
    Ref<MainUI> m = ui;
    RectTransform* screen = Shade("UnlockSongScreen", overlay);
    Image* card = SongListKit::Panel("Panel", screen, "art/ui/popup", {880, 960}, 60);
    // The settings card uses the same art with the same border values; change both together.
    card->border[3] = 110;
    HomeArt::NewTitleSaying("Title", card->transform(), SongListTexts::UNLOCK_TITLE, 64, {760, 100},
                            {0, 418}, Color::White(), 5);
    SongUI* song = SongListKit::BuildSongCard(card->transform(), {800, 520});
    // The card reaches from 480 to -480. The song covers 350 to -170, the info line -190 to -250
    // and the play button -260 to -420, so only small gaps are left between them.
    SongListKit::Place(song->rectTransform(), {0, 90});
    ScreenKit::Say(SongListKit::Label("Info", card->transform(), "", 40, {760, 60}, {0, -220},
                                      TextAnchor::MiddleCenter, ScreenKit::CREAM),
                   SongListTexts::UNLOCK_INFO);
    Button* play =
        HomeArt::NewButton("PlayUnlockSongButton", card->transform(), "art/ui/button_good", "",
                           {500, 160}, SongListKit::On(m, [](MainUI& u) { u.playUnlockSong(); }));
    ScreenKit::Say(play, SongListTexts::UNLOCK_PLAY);
    SongListKit::Place(play->rectTransform(), {0, -340});
    Button* close = HomeArt::NewIconButton(
        "CloseUnlockSongButton", card->transform(), "art/ui/button_round_danger", "close", 110,
        SongListKit::On(m, [](MainUI& u) { u.hideUnlockSongScreen(); }));
    SongListKit::Place(close->rectTransform(), {400, 450});
    // The panel is built once and kept inactive; MainUI shows it through this pointer and reaches
    // the song card through unlockSongUI.
    ui->unlockSongScreen = screen->gameObject();
    ui->unlockSongUI = song;
    screen->gameObject()->SetActive(false);
}

// Returns the button so that a caller can keep its caption, as the music and sound rows do. `y` is
// the row's centre, measured from the middle of the card.
Button* SettingsRow(Transform* panel, const char* name, const char* caption, float y,
                    std::function<void()> act, const char* art = "art/ui/button_primary") {
    Button* b = HomeArt::NewButton(name, panel, art, "", {640, 118}, std::move(act));
    ScreenKit::Say(b, caption);
    SongListKit::Place(b->rectTransform(), {0, y});
    if (engine::Text* t = ScreenKit::CaptionOf(b)) t->fontSize = 44;
    return b;
}

void BuildSettings(MainUI* ui, Transform* overlay) {
    Ref<MainUI> m = ui;
    RectTransform* screen = Shade("SettingsPanel", overlay);
    Image* card = SongListKit::Panel("Panel", screen, "art/ui/popup", {820, 1480}, 60);
    card->border[3] = 110;
    Transform* p = card->transform();
    HomeArt::NewTitleSaying("Title", p, SongListTexts::SETTINGS_TITLE, 64, {700, 100}, {0, 683},
                            Color::White(), 5);
    Button* close =
        HomeArt::NewIconButton("CloseSettingsButton", p, "art/ui/button_round_danger", "close", 110,
                               SongListKit::On(m, [](MainUI& u) { u.showSettings(false); }));
    SongListKit::Place(close->rectTransform(), {370, 710});
    float y = 540;
    // Rows are 118 tall, so a step of 128 leaves 10 between them. Ten rows run from 540 down to
    // 540 - 9 * 128 = -612, and the last one ends at -671, inside the card's edge at -740. An
    // eleventh would be centred on that edge, so it needs a taller card or a smaller step.
    constexpr float STEP = 128;
    // The player's own settings (volumes, timing, keys, language) first.
    SettingsRow(p, "GameSettingsButton", SongListTexts::GAME_SETTINGS, y,
                SongListKit::On(m, [](MainUI& u) { u.openGameSettings(); }), "art/ui/button_good");
    // `y -= STEP` lowers y before passing it, so the order of these calls is the order on the card
    // and a row can be removed without renumbering the rest.
    Button* music = SettingsRow(p, "MusicButton", SongListTexts::MUSIC_ON, y -= STEP,
                                SongListKit::On(m, [](MainUI& u) { u.toggleMusicSetting(); }));
    // MainUI gets the caption so that the toggle can change its wording; the ON text is just what
    // the row is built with.
    ui->musicSettingText = ScreenKit::CaptionOf(music);
    Button* sound = SettingsRow(p, "SoundButton", SongListTexts::SOUND_ON, y -= STEP,
                                SongListKit::On(m, [](MainUI& u) { u.toggleSoundSetting(); }));
    ui->soundSettingText = ScreenKit::CaptionOf(sound);
    SettingsRow(p, "LeaderboardButton", SongListTexts::LEADERBOARD, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.showLeaderBoard(); }),
                "art/ui/button_secondary");
    SettingsRow(p, "TutorialButton", SongListTexts::TUTORIAL, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.showTutorial(); }), "art/ui/button_secondary");
    SettingsRow(p, "SpeedButton", SongListTexts::SPEED, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.increaseSpeed(); }),
                "art/ui/button_secondary");
    SettingsRow(p, "SupportButton", SongListTexts::SUPPORT, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.contactSupport(); }),
                "art/ui/button_secondary");
    SettingsRow(p, "RateButton", SongListTexts::STORE, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.openStore(); }), "art/ui/button_secondary");
    SettingsRow(p, "MoreGamesButton", SongListTexts::MORE_GAMES, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.OpenDevSite(); }), "art/ui/button_secondary");
    SettingsRow(p, "QuitButton", SongListTexts::QUIT, y -= STEP,
                SongListKit::On(m, [](MainUI& u) { u.quitGame(); }), "art/ui/button_danger");
    ui->settingsPanel = screen->gameObject();
    screen->gameObject()->SetActive(false);
}

// Disc pictures by week, so the songs of one week share their record's colours.
void BuildDiscs() {
    // listId and listAvatar run in parallel: the picture at an index belongs to the id at the same
    // index. Every push to one needs a push to the other, and an empty song reference is skipped
    // before either.
    auto* discs = GameObject::Create("SongDiscAvatar")->AddComponent<SongDiscAvatar>();
    for (const SongRef& s : GameStatic::SongList()) {
        if (!s) continue;
        discs->listId.push_back(s->id);
        // In C++ the remainder of a negative number is negative, so one % could give a picture
        // name that does not exist. Week -1 gives -1, then 3, then 3; week 6 gives 2, then 6, then
        // 2.
        const int k = ((s->week % DISC_COUNT) + DISC_COUNT) % DISC_COUNT;
        discs->listAvatar.push_back("art/ui/disc_" + std::to_string(k));
    }
    // Without songs the lists still get one pair, so there is always a disc picture to fall back
    // on.
    if (discs->listAvatar.empty()) {
        discs->listId.push_back("");
        discs->listAvatar.push_back("art/ui/disc_0");
    }
}

}  // namespace

// Builds nothing itself: the templates are registered ahead of the scene function, which
// SceneManager is given under the scene's name.
void RegisterLevelSelectScene() {
    RegisterScreenTemplates();
    SongListKit::RegisterSongListTemplates();
    SceneManager::Register(LEVEL_SELECT_SCENE_NAME, BuildLevelSelectScene);
    // For pictures and checks from the command line: --scene LevelSelect --console store.
    for (auto [command, help, panel] :
         {std::tuple{"store", "Open the ball store (on the song list)", MainUI::STORE_PANEL},
          std::tuple{"nickname", "Open the nickname panel (on the song list)",
                     MainUI::NICKNAME_PANEL}}) {
        // A string of its own, because the command runs long after this loop has ended and a
        // lambda cannot capture a structured binding before C++20.
        const std::string name = panel;
        engine::DebugConsole::AddCommand(command, help, [name](const std::vector<std::string>&) {
            // The command may come before the scene is up, so the work is put off until it stands.
            // The inner lambda takes its own copy of the name, and MainUI is looked up only then:
            // in a scene without one, the command does nothing.
            ScreenKit::WhenSceneStands([name] {
                if (auto* m = engine::FindObjectOfType<MainUI>()) m->OpenPanel(name);
            });
        });
    }
}

void BuildLevelSelectScene() {
    // Has to come before BuildDiscs, which walks the songs: with an empty list it would register
    // only the fallback disc.
    GameScene::EnsureKeptObjects();  // the level state with the built-in songs, audio, ads
    auto* statics = GameObject::Create("GameStatic")->AddComponent<GameStatic>();
    statics->currentScreen = GameStatic::GAME_SCREEN::MAIN_MENU_SCREEN;
    GameObject::Create("GameSounds")->AddComponent<GameSounds>();
    BuildDiscs();

    // Sits on an object of its own, outside both canvases, so hiding the menu or a panel does not
    // deactivate the component that has to show it again.
    auto* ui = GameObject::Create("MainUI")->AddComponent<MainUI>();
    RectTransform* screen = HomeArt::NewScreen("SongListCanvas", "art/ui/home_bg");
    Image* shade = ScreenKit::NewImage("Shade", screen, "", {0, 0}, ScreenKit::INK.WithAlpha(0.5f));
    // Unlike the Shade helper's layer, this one only darkens the background and must not take
    // touches.
    shade->raycastTarget = false;
    ScreenKit::Stretch(shade->rectTransform());

    RectTransform* menu = ScreenKit::NewRect("MainMenu", screen);
    ScreenKit::Stretch(menu);
    ui->mainMenu = menu->gameObject();
    // Lives on the menu object itself, so it becomes inactive together with the menu.
    auto* list = menu->gameObject()->AddComponent<ListSongController>();
    ui->listSongController = list;
    // The header hangs on the screen, while the tabs, the search and the list hang on the menu.
    // Hiding mainMenu therefore leaves the header in place, and starMenu has to be switched
    // separately.
    BuildHeader(ui, screen);
    BuildTabs(ui, menu);
    BuildSearch(list, menu);
    // The list is built first because the banner needs its area.
    BuildPromoBanner(BuildList(list, menu), menu);

    // A canvas of its own with a higher order, so the panels cover the header as well as the list
    // and do not depend on the menu being active.
    GameObject* overlayCanvas = ScreenKit::NewCanvas("OverlayCanvas", OVERLAY_ORDER);
    auto* overlay = static_cast<RectTransform*>(overlayCanvas->transform());
    ui->overlay = overlay;
    BuildUnlockPanel(ui, overlay);
    BuildSettings(ui, overlay);
    // Created after the panels, so toasts appear over an open one.
    ToastHolder* toasts = ToastHolder::CreateIn(overlay);
    static_cast<RectTransform*>(toasts->transform())->SetAnchoredPosition({0, -250});
}

}  // namespace brindle
