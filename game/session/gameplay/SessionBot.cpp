#include "game/session/gameplay/SessionBot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/session/gameplay/GameController.h"
#include "game/session/gameplay/LaneKeys.h"
#include "game/session/hud/GameResult.h"
#include "game/session/hud/GameUI.h"
#include "game/session/stage/Dialog.h"

namespace brindle {

using engine::Input;
using engine::TouchPhase;

namespace {

bool Up(const engine::Ref<engine::GameObject>& g) {
    return g && g->activeInHierarchy();
}

// The centre of an interface object on the screen, pixels, y down.
bool ScreenCentre(engine::GameObject* g, engine::Vector2* out) {
    auto* rt = g ? dynamic_cast<engine::RectTransform*>(g->transform()) : nullptr;
    if (!rt) return false;
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    const engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
    *out = engine::RectTransform::ScreenPointFromWorld(mid);
    return true;
}

engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
    engine::GameObject* found = nullptr;
    root->VisitTree(false, [&](const engine::GameObject* g) {
        if (g->name() == name) found = const_cast<engine::GameObject*>(g);
        return found == nullptr;
    });
    return found;
}

}  // namespace

SessionBot* SessionBot::Install(int missAfter) {
    auto* go = engine::GameObject::Create("SessionBot");
    engine::DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<SessionBot>();
    bot->missAfter = missAfter;
    return bot;
}

bool SessionBot::TapNow(float bottomAfterMove, float line, float step) {
    if (step <= 0) return false;
    const float d = bottomAfterMove - line;
    return d <= 0.5f * step + 1e-4f && d > -1.0f;
}

void SessionBot::Awake() {
    token_ = Input::onBeforeTouches.Subscribe([this] { BeforeTouches(); });
}

void SessionBot::OnDestroy() {
    Input::onBeforeTouches.Unsubscribe(token_);
}

void SessionBot::BeforeTouches() {
    if (uiDown_) {
        Input::InjectTouch(UI_FINGER, TouchPhase::Ended, uiAt_);
        uiDown_ = false;
    }
    for (LaneFinger& f : lanes_) {
        if (!f.down) continue;
        BoxBase* tile = f.tile.get();
        const bool done = f.lift || !tile || !tile->gameObject()->activeInHierarchy() ||
                          tile->isCalculateScore || !tile->isTouched;
        if (!done) continue;
        Input::InjectTouch(f.id, TouchPhase::Ended, f.at);
        f.down = false;
        f.tile.Reset();
    }
    GameController* gc = GameController::THIS.get();
    if (!gc) return;
    if (session_.get() != gc) {
        ++sessions_;
        session_ = gc;
        tapsThisAttempt = 0;
        panel_.Reset();
    }
    if (gc->isPlaying())
        PlayTiles(*gc);
    else
        PressInterface(*gc);
}

void SessionBot::PlayTiles(GameController& gc) {
    const float dt = engine::Time::deltaTime();
    const bool moves = gc.currentTimeMusic + dt > static_cast<float>(gc.timeWaitBeforStart);
    if (!moves) return;
    const float step = gc.boxSpeed * dt;
    const float line = gc.tapLineHeight();
    const bool missing = missAfter >= 0 && sessions_ <= 1 && tapsThisAttempt >= missAfter;
    if (missing) return;
    std::vector<BoxBase*> tiles = gc.TilesInUse();
    std::sort(tiles.begin(), tiles.end(),
              [](BoxBase* a, BoxBase* b) { return a->worldHeight() < b->worldHeight(); });
    for (BoxBase* tile : tiles) {
        if (tile->isOpponent || tile->isTouched) continue;
        if (tile->lane < 0 || tile->lane >= 4) continue;
        LaneFinger& f = lanes_[static_cast<size_t>(tile->lane)];
        if (f.down) continue;
        if (!TapNow(tile->worldHeight() - step, line, step)) continue;
        engine::Vector2 at;
        if (!LaneKeys::LanePoint(gc, tile->lane, &at)) continue;
        f.flip ^= 1;
        f.id = FINGER_BASE + tile->lane + 4 * f.flip;
        f.at = at;
        f.down = true;
        f.tile = tile;
        f.lift = !tile->isLong();
        Input::InjectTouch(f.id, TouchPhase::Began, at);
        ++tapsThisAttempt;
        ++tapsTotal;
    }
}

void SessionBot::PressInterface(GameController& gc) {
    const float now = engine::Time::time();
    // A conversation: tap its box every so often until it is done.
    if (Dialog* dialog = engine::FindObjectOfType<Dialog>()) {
        if (now - lastDialogTap_ >= DIALOG_TAP_GAP) {
            engine::GameObject* box = FindNamed(dialog->gameObject(), "Box");
            engine::Vector2 at;
            if (ScreenCentre(box ? box : dialog->gameObject(), &at)) TapAt(at);
            lastDialogTap_ = now;
        }
        return;
    }
    GameUI* ui = gc.gameUI.get();
    if (!ui) return;
    engine::GameObject* up = nullptr;
    engine::Button* button = nullptr;
    GameResult* result = ui->gameResult.get();
    if (Up(ui->gReplayScreen)) {
        up = ui->gReplayScreen.get();
        button = ui->replayRetryButton.get();
    } else if (Up(ui->gGameOver)) {
        up = ui->gGameOver.get();
        button = ui->gameOverHomeButton.get();
    } else if (result && Up(result->resultScreen)) {
        up = result->resultScreen.get();
        button = result->continueButton.get();
    }
    if (up != panel_.get()) {
        panel_ = up;
        panelSince_ = now;
        panelTapped_ = false;
    }
    // The result panel is left up a little longer, so its stars have grown in.
    const float wait = result && up == result->resultScreen.get() ? RESULT_TAP_DELAY : UI_TAP_DELAY;
    if (!button || panelTapped_ || now - panelSince_ < wait) return;
    panelTapped_ = TapButton(button);
}

bool SessionBot::TapButton(engine::Button* button) {
    engine::Vector2 at;
    if (!button || !ScreenCentre(button->gameObject(), &at)) return false;
    TapAt(at);
    return true;
}

void SessionBot::TapAt(engine::Vector2 screen) {
    if (uiDown_) return;
    Input::InjectTouch(UI_FINGER, TouchPhase::Began, screen);
    uiDown_ = true;
    uiAt_ = screen;
}

}  // namespace brindle
