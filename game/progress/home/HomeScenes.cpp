#include "game/progress/home/HomeScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsModule.h"
#include "game/ads/BannerAds.h"
#include "game/audio/AudioManager2.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/SongData.h"
#include "game/progress/ColorConfig.h"
#include "game/progress/LevelController.h"
#include "game/progress/RemoteConfig.h"
#include "game/progress/home/HomeArt.h"
#include "game/progress/home/HomeController.h"
#include "game/ui/SaveNoticeToasts.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"
#include "game/ui/settings/SettingsPanel.h"
#include "game/util/IdleLoops.h"

namespace brindle {

using namespace engine;

void RegisterHomeScenes() {
    RegisterScreenTemplates();  // the loading overlay and the toasts both screens use
    SceneManager::Register(HOME_SCENE, BuildHomeScene);
    SceneManager::Register(MODE_SELECT_SCENE, BuildModeSelectScene);
}

void PlaceKeptObjects() {
    if (!LevelController::ins()) {
        auto* go = GameObject::Create("LevelController");
        auto* level = go->AddComponent<LevelController>();
        level->songData = SongData::LoadBuiltIn();
    }
    if (!RemoteConfig::ins()) GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    AudioManager2::Place();
    AdsManager::Place();
    SaveNoticeToasts::Place();
    GSRestAPI::Ensure();  // the backend transport, kept across scenes
}

namespace {

constexpr int PROMO_ORDER = 90;  // the promotion panel over the screen, under the overlays

// A slow breath on an object: it grows to `scale` over `seconds` and back, again and again.
void Breathe(Component* on, float scale, float seconds, float rest) {
    auto* loop = on->gameObject()->AddComponent<ScaleInOut>();
    loop->scale = scale;
    loop->time = seconds;
    loop->delayTime = rest;
}

}  // namespace

void BuildHomeScene() {
    PlaceKeptObjects();

    auto* controller = GameObject::Create("HomeController")->AddComponent<HomeController>();
    Ref<HomeController> home = controller;

    RectTransform* screen = HomeArt::NewScreen("HomeCanvas", "art/ui/home_bg");

    // The emblem over a soft turning glow, the name and the line under it.
    Image* glow = ScreenKit::NewImage("Glow", screen, "art/ui/glow", {980, 980},
                                      Color::White().WithAlpha(0.55f));
    glow->raycastTarget = false;
    glow->rectTransform()->SetAnchoredPosition({0, 440});
    glow->gameObject()->AddComponent<RotationLoop>()->timePerLoop = 24;

    Image* emblem = ScreenKit::NewImage("Logo", screen, "art/ui/logo_emblem", {756, 540});
    emblem->raycastTarget = false;
    emblem->rectTransform()->SetAnchoredPosition({0, 440});
    Breathe(emblem, 1.04f, 1.6f, 0);

    HomeArt::NewTitle("Title", screen, "BRINDLE", 200, {1000, 240}, {0, 70}, ScreenKit::GOLD, 12);
    engine::Text* tagline = ScreenKit::NewText("Tagline", screen, "", 50, {960, 80},
                                               TextAnchor::MiddleCenter, ScreenKit::CREAM);
    ScreenKit::Say(tagline, "home.tagline");
    tagline->rectTransform()->SetAnchoredPosition({0, -60});
    tagline->gameObject()->AddComponent<ColorConfig>();  // the theme colour (remote "maColor")

    Button* start =
        HomeArt::NewButton("StartButton", screen, "art/ui/button_primary", "", {600, 200}, [home] {
            if (auto* h = home.get()) h->EnterGame();
        });
    ScreenKit::Say(start, "home.start");
    start->rectTransform()->SetAnchoredPosition({0, -360});
    Breathe(start, 1.06f, 0.8f, 0.4f);

    // The player's settings, in the top corner.
    Button* settings =
        HomeArt::NewIconButton("SettingsButton", screen, "art/ui/button_round_secondary",
                               "settings", 140, [] { SettingsPanel::Open(); });
    settings->rectTransform()->SetAnchors({1, 1}, {1, 1});
    settings->rectTransform()->SetPivot({1, 1});
    settings->rectTransform()->SetAnchoredPosition({-36, -36});

    // The game's own promotions: the home slot's banner above the ad banner's room, and the
    // promotion panel, offered once a run when the player comes back here.
    if (BannerAds* banner = BannerAds::Create(screen, BannerAds::SLOT_HOME))
        static_cast<RectTransform*>(banner->transform())
            ->SetAnchoredPosition({0, BannerAds::SCREEN_BOTTOM});
    GameObject* promo = ScreenKit::NewCanvas("PromoCanvas", PROMO_ORDER);
    if (AdsModule* panel = AdsModule::Create(promo->transform())) panel->offerOnReturn = true;
}

}  // namespace brindle
