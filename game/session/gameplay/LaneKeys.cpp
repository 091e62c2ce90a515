#include "game/session/gameplay/LaneKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/hud/GameUI.h"

namespace brindle {

using engine::Input;
using engine::KeyCode;

namespace {

constexpr KeyCode kLetters[4] = {KeyCode::D, KeyCode::F, KeyCode::J, KeyCode::K};
constexpr KeyCode kArrows[4] = {KeyCode::LeftArrow, KeyCode::DownArrow, KeyCode::UpArrow,
                                KeyCode::RightArrow};

}  // namespace

bool LaneKeys::LanePoint(const GameController& gc, int lane, engine::Vector2* out) {
    if (lane < 0 || lane >= GameController::LANE_COUNT || !gc.mainCamera) return false;
    const engine::Transform* marker = gc.defaulBoxPos[static_cast<size_t>(lane)].get();
    if (!marker) return false;
    const engine::Vector3 p =
        gc.mainCamera->WorldToScreenPoint({marker->Position().x, gc.tapLineHeight(), 0});
    *out = {p.x, p.y};
    return true;
}

void LaneKeys::TogglePause(GameController& gc) {
    GameUI* ui = gc.gameUI.get();
    const bool countingIn = gc.gameState == GameController::PREPARING && gc.isStartGame;
    if (gc.gameState == GameController::PLAYING || countingIn) {
        if (ui)
            ui->OnPauseButtonClick(ui->pausePopup.get());
        else
            gc.PauseGame();
    } else if (gc.gameState == GameController::PAUSE) {
        if (ui)
            ui->OnPauseScreenPlayButtonClick(ui->pausePopup.get());
        else
            gc.ResumeGame();
    }
}

LaneKeys* LaneKeys::Install() {
    auto* go = engine::GameObject::Create("LaneKeys");
    engine::DontDestroyOnLoad(go);
    return go->AddComponent<LaneKeys>();
}

void LaneKeys::Awake() {
    token_ = Input::onBeforeTouches.Subscribe([this] { BeforeTouches(); });
}

void LaneKeys::OnDestroy() {
    Input::onBeforeTouches.Unsubscribe(token_);
}

void LaneKeys::BeforeTouches() {
    GameController* gc = GameController::THIS.get();
    for (int lane = 0; lane < 4; ++lane) {
        const bool held = Input::GetKey(kLetters[lane]) || Input::GetKey(kArrows[lane]);
        if (held == down_[lane]) continue;
        engine::Vector2& at = at_[lane];
        if (held && !(gc && LanePoint(*gc, lane, &at))) continue;
        down_[lane] = held;
        Input::InjectTouch(FINGER_BASE + lane,
                           held ? engine::TouchPhase::Began : engine::TouchPhase::Ended, at);
    }
}

void LaneKeys::Update() {
    if (!Input::GetKeyDown(KeyCode::Space) && !Input::GetKeyDown(KeyCode::Escape)) return;
    if (GameController* gc = GameController::THIS.get()) TogglePause(*gc);
}

}  // namespace brindle
