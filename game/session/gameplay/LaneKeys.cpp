/*
 * Plays the lanes from keys and gamepad buttons by injecting touches, so GameController judges
 * them exactly like fingers. Before the touches of a frame are handled, BeforeTouches turns key
 * events into Press and Release, which keep a list of holders for each lane: the finger goes down
 * with the first holder and up with the last. Pause requests are only noted there and carried out
 * in Update.
 */
#include "game/session/gameplay/LaneKeys.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/progress/KeyBindings.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/hud/GameUI.h"

namespace brindle {

using engine::Input;
using engine::KeyCode;

// Gives screen pixels because HandleTouches converts touches back to world positions with the same
// camera. On false, out is left unchanged.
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
    // Preparing alone is not enough: before isStartGame is set the toggle does nothing.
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

void LaneKeys::Press(int lane, Holder by, double time) {
    auto& held = held_[lane];
    // A repeated key-down for the same holder is ignored; a second entry would keep the finger
    // down after the key came up.
    if (std::find(held.begin(), held.end(), by) != held.end()) return;
    if (held.empty()) {
        GameController* gc = GameController::THIS.get();
        // Returns before the holder is recorded, so a key pressed with no session running leaves
        // nothing behind, and its release injects no stray lift.
        if (!gc || !LanePoint(*gc, lane, &at_[lane])) return;
        Input::InjectTouch(FINGER_BASE + lane, engine::TouchPhase::Began, at_[lane], time);
    }
    held.push_back(by);
}

void LaneKeys::Release(Holder by, double time) {
    // Whichever lane the key went down on, even if the bindings changed meanwhile.
    for (int lane = 0; lane < 4; ++lane) {
        auto& held = held_[lane];
        auto it = std::find(held.begin(), held.end(), by);
        if (it == held.end()) continue;
        held.erase(it);
        if (held.empty())
            Input::InjectTouch(FINGER_BASE + lane, engine::TouchPhase::Ended, at_[lane], time);
    }
}

// Once the lists are empty, the later key-up finds no holder, so the finger is not lifted twice.
void LaneKeys::ReleaseAll() {
    for (int lane = 0; lane < 4; ++lane) {
        if (held_[lane].empty()) continue;
        held_[lane].clear();
        Input::InjectTouch(FINGER_BASE + lane, engine::TouchPhase::Ended, at_[lane]);
    }
}

void LaneKeys::BeforeTouches() {
    pauseAsked_ = false;
    if (blocked && blocked()) {
        ReleaseAll();
        return;
    }
    const KeyBindings& bindings = KeyBindings::Current();
    auto act = [&](std::optional<BindAction> action, Holder by, bool down, double time) {
        // Releases come before the look at the action, so a key whose binding was removed while it
        // was down still lets go.
        if (!down) {
            Release(by, time);
            return;
        }
        if (!action) return;
        // Apart from Pause, the action's value is used directly as the lane, and Press indexes
        // held_ with it, so lane actions must have the values 0 to 3.
        if (*action == BindAction::Pause)
            pauseAsked_ = true;
        else
            Press(static_cast<int>(*action), by, time);
    };
    for (const engine::KeyEvent& e : Input::keyEvents())
        act(bindings.ActionOfKey(e.key), {false, static_cast<int>(e.key), 0}, e.down, e.time);
    for (const engine::PadEvent& e : Input::padEvents())
        act(bindings.ActionOfPad(e.button), {true, static_cast<int>(e.button), e.pad}, e.down,
            e.time);
}

void LaneKeys::Update() {
    // Escape, the back key, pauses and resumes the song too; it is never bound to anything.
    if (!pauseAsked_ && !Input::GetKeyDown(KeyCode::Escape)) return;
    // Cleared before the blocked check, so a pause asked for under another screen is dropped, not
    // carried out later.
    pauseAsked_ = false;
    if (blocked && blocked()) return;
    if (GameController* gc = GameController::THIS.get()) TogglePause(*gc);
}

}  // namespace brindle
