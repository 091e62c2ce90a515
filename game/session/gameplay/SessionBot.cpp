/*
 * Plays a session by injecting touches just before the frame's input is read. BeforeTouches first
 * lifts the fingers whose work is done, then gives way to a full-screen ad, then notices a change
 * of session, and finally either plays tiles or presses the panel that is up. A tile press carries
 * its own computed time, so its accuracy does not hang on the frame rate. Fingers and the last
 * seen panel are remembered between frames, which is why releases must come before new presses.
 */
#include "game/session/gameplay/SessionBot.h"

#include "game/ads/RatePopup.h"

#include <algorithm>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/AdsDisplay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ads/SimulatedAdPresenter.h"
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
    // Corners 0 and 2 are taken as diagonal opposites, so their midpoint is the centre whatever
    // the rotation.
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
    BotOptions o;
    o.missAfter = missAfter;
    return Install(o);
}

SessionBot* SessionBot::Install(const BotOptions& options) {
    auto* go = engine::GameObject::Create("SessionBot");
    engine::DontDestroyOnLoad(go);
    auto* bot = go->AddComponent<SessionBot>();
    // The options arrive after AddComponent, so Awake must not count on them; it only subscribes.
    bot->options = options;
    // PlayTiles reads this member, not options.missAfter, so a later change has to be made here.
    bot->missAfter = options.missAfter;
    return bot;
}

double SessionBot::PressError(int boxId, double offsetSeconds) {
    double jitter = 0;
    if (options.jitterMs > 0) {
        auto it = jitter_.find(boxId);
        if (it == jitter_.end()) {
            // One draw per tile from the seed and the tile's number: the same run, the same
            // hand, whatever order the tiles are looked at in.
            std::mt19937 rng(options.seed * 2654435761u + static_cast<uint32_t>(boxId));
            std::normal_distribution<double> spread(0.0, options.jitterMs / 1000.0);
            it = jitter_.emplace(boxId, spread(rng)).first;
        }
        jitter = it->second;
    }
    // With lateMs 80, an offset of 0.05 s and no jitter this gives 0.08 - 0.05 = 0.03, a press 30
    // ms late; an offset of 0.08 s brings it to 0.
    return options.lateMs / 1000.0 - offsetSeconds + jitter;
}

void SessionBot::Awake() {
    token_ = Input::onBeforeTouches.Subscribe([this] { BeforeTouches(); });
}

void SessionBot::OnDestroy() {
    // The subscribed lambda holds a raw this, so it must not outlive the component.
    Input::onBeforeTouches.Unsubscribe(token_);
}

void SessionBot::BeforeTouches() {
    // An interface tap spans two calls: TapAt puts the finger down, and the next call lifts it
    // here at the same point.
    if (uiDown_) {
        Input::InjectTouch(UI_FINGER, TouchPhase::Ended, uiAt_);
        uiDown_ = false;
    }
    for (LaneFinger& f : lanes_) {
        if (!f.down) continue;
        BoxBase* tile = f.tile.get();
        // A long tile keeps its finger until the tile is gone, inactive, scored or no longer
        // touched. The last case also frees a finger whose press the tile never took.
        const bool done = f.lift || !tile || !tile->gameObject()->activeInHierarchy() ||
                          tile->isCalculateScore || !tile->isTouched;
        if (!done) continue;
        Input::InjectTouch(f.id, TouchPhase::Ended, f.at);
        f.down = false;
        f.tile.Reset();
    }
    // Comes before the session lookup, so an ad is closed even with no session running, and
    // nothing behind it is pressed meanwhile.
    if (TapThroughAd()) return;
    GameController* gc = GameController::THIS.get();
    if (!gc) return;
    // A different controller counts as a new attempt. Without clearing pressed_, a tile whose id
    // was already pressed in the last session would be skipped in this one.
    if (session_.get() != gc) {
        ++sessions_;
        session_ = gc;
        tapsThisAttempt = 0;
        panel_.Reset();
        jitter_.clear();
        pressed_.clear();
    }
    if (gc->isPlaying())
        PlayTiles(*gc);
    else
        PressInterface(*gc);
}

void SessionBot::PlayTiles(GameController& gc) {
    const float dt = engine::Time::deltaTime();
    const bool moves = gc.currentTimeMusic + dt > static_cast<float>(gc.timeWaitBeforStart);
    // Written as "not greater than zero" so that a NaN speed is turned away too; the speed is a
    // divisor below.
    if (!moves || !(gc.boxSpeed > 0)) return;
    // The session has not stepped this frame yet: its clock and its tiles stand where the last
    // frame left them, and this frame's events may carry any moment up to now.
    const SessionClock& clock = gc.sessionClock();
    const double now = engine::Time::unscaledTimeAsDouble();
    const double previousFrame = now - engine::Time::unscaledDeltaTime();
    const float line = gc.tapLineHeight();
    // With missAfter 5 the first session gets five presses and then none; 0 presses nothing in it,
    // and a negative value turns this off.
    const bool missing = missAfter >= 0 && sessions_ <= 1 && tapsThisAttempt >= missAfter;
    if (missing) return;
    std::vector<BoxBase*> tiles = gc.TilesInUse();
    // Lowest first, so when two tiles of one lane are due, the lower one gets the lane's finger
    // and the other waits.
    std::sort(tiles.begin(), tiles.end(),
              [](BoxBase* a, BoxBase* b) { return a->worldHeight() < b->worldHeight(); });
    for (BoxBase* tile : tiles) {
        if (tile->isOpponent || tile->isTouched || pressed_.count(tile->boxID)) continue;
        if (tile->lane < 0 || tile->lane >= 4) continue;
        LaneFinger& f = lanes_[static_cast<size_t>(tile->lane)];
        if (f.down) continue;
        // The moving time at which its bottom meets the line, then the bot's own error.
        const double crossing =
            clock.movingTime() + static_cast<double>(tile->worldHeight() - line) / gc.boxSpeed;
        // A tile 2 units above the line at speed 8 crosses 0.25 s after the current moving time;
        // an error of 0.03 s puts the target at 0.28 s after it.
        const double target = crossing + PressError(tile->boxID, clock.offset());
        double press = clock.TimeOfMovingTime(target);
        // A session that did not move last frame (a resume, the start) goes on from there.
        if (clock.frameTime() < previousFrame - 1e-9)
            press = previousFrame + (target - clock.movingTime());
        // A moment already behind now is still pressed, with the touch carrying that earlier time.
        if (press > now + 1e-9) continue;  // not yet
        engine::Vector2 at;
        // Nothing has been recorded for the tile yet, so it is tried again next frame.
        if (!LaneKeys::LanePoint(gc, tile->lane, &at)) continue;
        // A lane's finger can be lifted and put down again within one call, so successive taps
        // alternate ids: lane 2 uses 1106, then 1102.
        f.flip ^= 1;
        f.id = FINGER_BASE + tile->lane + 4 * f.flip;
        f.at = at;
        f.down = true;
        f.tile = tile;
        f.lift = !tile->isLong();
        Input::InjectTouch(f.id, TouchPhase::Began, at, press);
        pressed_.insert(tile->boxID);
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
        // Nothing else is pressed while a conversation is up, even between its taps.
        return;
    }
    GameUI* ui = gc.gameUI.get();
    if (!ui) return;
    // At most one panel is chosen, in the order of the checks below. With none showing, both stay
    // null and nothing is tapped.
    engine::GameObject* up = nullptr;
    engine::Button* button = nullptr;
    GameResult* result = ui->gameResult.get();
    RatePopup* prompt = nullptr;
    for (RatePopup* p : engine::FindObjectsOfType<RatePopup>())
        if (p->isShowing()) prompt = p;
    if (prompt) {
        // The rating prompt over a good result: answered no, as most players do.
        up = prompt->gameObject();
        button = prompt->btnNo.get();
    } else if (Up(ui->gReplayScreen)) {
        up = ui->gReplayScreen.get();
        button = ui->replayRetryButton.get();
    } else if (Up(ui->gGameOver)) {
        up = ui->gGameOver.get();
        button = ui->gameOverHomeButton.get();
    } else if (result && Up(result->resultScreen)) {
        up = result->resultScreen.get();
        button = result->continueButton.get();
    }
    // A change of panel, also to none, restarts the delay and allows one new tap, so a panel that
    // closes and returns is tapped again.
    if (up != panel_.get()) {
        panel_ = up;
        panelSince_ = now;
        panelTapped_ = false;
    }
    // Asked to: the offer of the song's average lateness as the new offset is taken first.
    if (options.acceptOffset && result && up == result->resultScreen.get() && result->offering()) {
        // panelTapped_ stays unset here, so the continue button still gets its tap once the offer
        // has gone.
        if (now - panelSince_ >= UI_TAP_DELAY && !uiDown_) TapButton(result->offerButton.get());
        return;
    }
    // The result panel is left up a little longer, so its stars have grown in.
    const float wait = result && up == result->resultScreen.get() ? RESULT_TAP_DELAY : UI_TAP_DELAY;
    if (!button || panelTapped_ || now - panelSince_ < wait) return;
    // If the button's centre cannot be found the flag stays false and the tap is retried next
    // frame.
    panelTapped_ = TapButton(button);
}

bool SessionBot::TapThroughAd() {
    auto* presenter = dynamic_cast<SimulatedAdPresenter*>(engine::AdsDisplay::presenter());
    engine::GameObject* screen = presenter ? presenter->adScreen() : nullptr;
    if (!screen || !screen->activeInHierarchy()) return false;
    auto* view = screen->GetComponent<AdScreenView>();
    engine::Button* close = view ? view->closeButton.get() : nullptr;
    engine::GameObject* offered =
        close && close->gameObject()->activeInHierarchy() ? close->gameObject() : nullptr;
    const float now = engine::Time::time();
    // The delay counts from the moment the close button becomes active, not from when the ad
    // opened.
    if (offered != adClose_.get()) {
        adClose_ = offered;
        adCloseSince_ = now;
    }
    if (offered && now - adCloseSince_ >= AD_TAP_DELAY) TapButton(close);
    // True even before the button is offered, which holds back all other play.
    return true;
}

bool SessionBot::TapButton(engine::Button* button) {
    engine::Vector2 at;
    if (!button || !ScreenCentre(button->gameObject(), &at)) return false;
    TapAt(at);
    return true;
}

void SessionBot::TapAt(engine::Vector2 screen) {
    // There is one interface finger, so a second tap is dropped until the first has been lifted.
    if (uiDown_) return;
    Input::InjectTouch(UI_FINGER, TouchPhase::Began, screen);
    uiDown_ = true;
    uiAt_ = screen;
}

}  // namespace brindle
