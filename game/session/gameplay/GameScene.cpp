/*
 * Sets up a play session entirely in code: named templates for tiles, effects and stages, and the
 * scene that uses them. Register has to run first, because it ties the scene name to Build and the
 * template names to the builders that the controller's pools call on demand. Loading the scene
 * runs Build, which makes sure the objects kept across scenes exist, creates the camera, markers
 * and controller, and then connects the controller with the HUD. The links back from the result
 * panel go through a Ref, so they tolerate a controller that is gone.
 */
#include "game/session/gameplay/GameScene.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIFactory.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioManager2.h"
#include "game/catalogue/GSRestAPI.h"
#include "game/catalogue/SongData.h"
#include "game/progress/GameStatic.h"
#include "game/progress/LevelController.h"
#include "game/progress/RemoteConfig.h"
#include "game/progress/StoreRules.h"
#include "game/session/chart/MusicController.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/music/MusicPlayer.h"
#include "game/session/stage/StageBuilder.h"
#include "game/session/tile/BoxTemplate.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/SaveNoticeToasts.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"
#include "game/ui/ToastManager.h"
#include "game/util/DebugList.h"

namespace brindle {

using engine::GameObject;
using engine::Transform;

namespace {

// ArtIndex turns the ball number into a position in the colour table, so its result must stay
// within that table.
engine::Color BallTint(int ball) {
    return StoreRules::DefaultBallColors()[static_cast<size_t>(StoreRules::ArtIndex(ball))];
}

constexpr int TOUCH_EFFECT_ORDER = 48;  // over the tile heads
constexpr int BALL_EFFECT_ORDER = 47;   // under the sparks
constexpr float BALL_SIZE = 1.1f;       // world units across as it pops
constexpr float BALL_PIXELS_PER_UNIT = 80;
constexpr int OVERLAY_ORDER = 150;  // toasts and popups over the HUD

// The sparks of a PERFECT hit: a short burst falling a little, gold and white — or in the
// tint of the player's ball when another one than the plain first ball is chosen.
GameObject* BuildTouchEffect(Transform* parent) {
    GameObject* go = GameObject::Create("TouchEffect", parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // The controller starts the burst itself after placing the effect, so it must neither loop nor
    // play when created.
    ps->loop = false;
    ps->playOnAwake = false;
    ps->duration = 0.3f;
    // No steady stream: all 16 sparks come from the single burst at time 0.
    ps->rateOverTime = 0;
    ps->bursts = {{0, 16}};
    ps->startLifetimeMin = 0.3f;
    ps->startLifetimeMax = 0.55f;
    ps->startSpeedMin = 2.0f;
    ps->startSpeedMax = 4.5f;
    ps->startSizeMin = 0.1f;
    ps->startSizeMax = 0.24f;
    // The chosen ball is read when the object is built. A pooled effect keeps this tint on reuse,
    // so a new choice shows only on effects built after it.
    const int ball = GameStatic::getBallSelected();
    ps->startColor = ball == 0 ? engine::Color::FromBytes(255, 214, 92) : BallTint(ball);
    ps->startColor2 = engine::Color::White();
    ps->gravityModifier = 0.35f;
    ps->endSizeScale = 0.2f;
    ps->sortingOrder = TOUCH_EFFECT_ORDER;
    return go;
}

// The player's ball (chosen in the ball store) on a hit: it pops up in its lane on the tap
// line, grows a little and fades within a third of a second.
GameObject* BuildBallEffect(Transform* parent) {
    GameObject* go = GameObject::Create("BallEffect", parent);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    const int ball = GameStatic::getBallSelected();
    ps->loop = false;
    ps->playOnAwake = false;
    ps->duration = 0.3f;
    ps->rateOverTime = 0;
    ps->bursts = {{0, 1}};
    // Equal minimum and maximum take the randomness out: each hit shows one still ball of the same
    // size for the same time.
    ps->startLifetimeMin = ps->startLifetimeMax = 0.32f;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = BALL_SIZE;
    ps->startColor = ps->startColor2 = BallTint(ball);
    // From 1.1 units across to 1.1 * 1.4 = 1.54 at the end, just under the 1.6 between two lanes,
    // so balls in neighbouring lanes do not overlap at the reference size.
    ps->endSizeScale = 1.4f;
    ps->fadeOut = true;
    ps->sortingOrder = BALL_EFFECT_ORDER;
    ps->sprite = engine::Sprite::TryLoad(StoreRules::BallSpriteName(ball), BALL_PIXELS_PER_UNIT);
    return go;
}

GameObject* Marker(const char* name, Transform* parent, engine::Vector3 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    return go;
}

}  // namespace

// Must run before the scene is loaded, since both the scene and its templates are found by name.
void GameScene::Register() {
    // Static because the tile builders below are stored and called long after Register has
    // returned; they use this one art set without capturing it.
    static const TileArt art = TileArt::Default();
    engine::Templates::Register(GameController::SHORT_TILE_TEMPLATE, [](Transform* parent) {
        BoxBase* tile = BuildTile(parent, art, false);
        // A tile that could not be built is passed on as null, so whoever asks for the template
        // has to check for it.
        return tile ? tile->gameObject() : nullptr;
    });
    engine::Templates::Register(GameController::LONG_TILE_TEMPLATE, [](Transform* parent) {
        BoxBase* tile = BuildTile(parent, art, true);
        return tile ? tile->gameObject() : nullptr;
    });
    engine::Templates::Register(GameController::TOUCH_EFFECT_TEMPLATE, BuildTouchEffect);
    engine::Templates::Register(GameController::BALL_EFFECT_TEMPLATE, BuildBallEffect);
    engine::Templates::Register(GameController::DEFAULT_TAP_AREA_TEMPLATE, [](Transform* parent) {
        return StageBuilder::BuildTapArea(StageBuilder::DefaultTapArea(), parent, "default");
    });
    StageBuilder::RegisterStages();
    GameUI::RegisterTemplate();
    RegisterScreenTemplates();
    engine::SceneManager::Register(SCENE_NAME, [] { Build(); });
    // A debug jump to another song reloads the session the way the session itself does.
    LevelController::reloadSession = [] {
        // The audio manager outlives the scene, so its music would play on into the reloaded
        // session if it were not stopped first.
        if (auto* audio = AudioManager2::Instance()) audio->StopBGM();
        engine::SceneManager::LoadScene(SCENE_NAME);
    };
}

// Each object is made only if it is missing, so this can run at every Build: a reload keeps the
// level state and the chosen song.
void GameScene::EnsureKeptObjects() {
    if (!LevelController::ins()) {
        GameObject* go = GameObject::Create("LevelController");
        auto* level = go->AddComponent<LevelController>();
        level->songData = SongData::LoadBuiltIn();
    }
    // Asked again because the controller may have been made just above, or may have existed
    // already without songs. The shared list in GameStatic is filled only when empty, so a list
    // set earlier stays in place.
    if (LevelController* level = LevelController::ins()) {
        if (!level->songData) level->songData = SongData::LoadBuiltIn();
        if (!GameStatic::songData) GameStatic::songData = level->songData;
    }
    if (!RemoteConfig::ins()) {
        GameObject* go = GameObject::Create("RemoteConfig");
        go->AddComponent<RemoteConfig>();
    }
    AudioManager2::Place();
    AdsManager::Place();
    SaveNoticeToasts::Place();
    GSRestAPI::Ensure();  // the backend transport, kept across scenes
    // The debug console's "kc" and "sc": one kept list, whose targets each session lends.
    DebugList::Instance();
}

// The controller's fields are filled in after AddComponent returns, so code that runs inside
// AddComponent cannot use them yet. The HUD is connected last, as its host must already exist.
GameController* GameScene::Build() {
    EnsureKeptObjects();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<engine::Camera>();
    // 3.2 / 0.5625 is about 5.69, which makes the view 6.4 units wide at 540 x 960: four lanes of
    // 1.6 with their centres at -2.4, -0.8, 0.8 and 2.4.
    cam->orthographicSize = CAMERA_SIZE;

    GameObject* statics = GameObject::Create("GameStatic");
    auto* gs = statics->AddComponent<GameStatic>();
    gs->currentScreen = GameStatic::GAME_SCREEN::GAME_SCREEN;

    GameObject* background = GameObject::Create("Background");

    GameObject* markers = GameObject::Create("Markers");
    GameObject* top = Marker("Top", markers->transform(), {0, TOP_MARKER_Y, 0});
    GameObject* bottom = Marker("Bottom", markers->transform(), {0, BOTTOM_MARKER_Y, 0});
    GameObject* container = GameObject::Create("BoxContainer");

    GameObject* ctrlObj = GameObject::Create("GameController");
    auto* player = ctrlObj->AddComponent<MusicPlayer>();
    auto* music = ctrlObj->AddComponent<MusicController>();
    music->musicPlayer = player;
    auto* ctrl = ctrlObj->AddComponent<GameController>();
    ctrl->mainCamera = cam;
    ctrl->background = background;
    ctrl->boxsContainer = container;
    ctrl->topTransform = top->transform();
    ctrl->bottom1Transform = bottom->transform();
    ctrl->musicController = music;
    // The same markers serve for spawning and for input: GetLanePress compares a tap with their x,
    // and LaneKeys aims its fingers at them. At 6.6 they lie about 0.9 above the upper edge of the
    // view, so tiles appear out of sight.
    for (int lane = 0; lane < GameController::LANE_COUNT; ++lane) {
        const std::string name = "Lane" + std::to_string(lane);
        ctrl->defaulBoxPos[static_cast<size_t>(lane)] =
            Marker(name.c_str(), markers->transform(), {LANE_X[lane], LANE_SPAWN_Y, 0})
                ->transform();
    }

    // The HUD is optional. Without it gameUI and healthBar stay empty, and the controller checks
    // both before use, so a session still runs but no health can be lost.
    if (GameUI* ui = GameUI::Create()) {
        ui->SetHost(ctrl);
        ui->showRewardedAd = [](std::function<void()> ok, std::function<void()> none,
                                std::function<void()> skip) {
            // With no ad mediation the "none" callback runs instead, so the button that asked
            // still gets an answer.
            if (auto* ads = AdsManager::ins())
                ads->ShowRewardedAd(std::move(ok), std::move(none), std::move(skip));
            else if (none)
                none();
        };
        ctrl->gameUI = ui;
        ctrl->healthBar = ui->healthBar;
        ctrl->gGameOver = ui->gGameOver;
        if (GameResult* result = ui->gameResult.get()) {
            result->showRewardedAd = ui->showRewardedAd;
            // The panel's callbacks keep a Ref and not the raw pointer, because they may be called
            // after the controller is destroyed: the reload then does nothing and the state reads
            // as 3.
            engine::Ref<GameController> ref = ctrl;
            result->reloadScene = [ref] {
                if (auto* c = ref.get()) c->ReloadScene();
            };
            result->sessionState = [ref] { return ref ? static_cast<int>(ref->gameState) : 3; };
        }
    } else {
        engine::Log::Error("Game: the GameUI template is missing; playing without a HUD");
    }

    GameObject* overlay = ScreenKit::NewCanvas("GameOverlay", OVERLAY_ORDER);
    ToastHolder::CreateIn(overlay->transform());
    PopupWindowManager::CreateIn(overlay->transform());
    engine::UI::CreateEventSystem();
    return ctrl;
}

}  // namespace brindle
