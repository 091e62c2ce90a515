#pragma once
// SessionBot: a player that plays through the real touch path. Every frame, before the
// touches are read, it looks at the player's tiles: a tile whose bottom will be nearest the
// tap line after this frame's move gets a finger on its lane at the line (held to the end of
// a long tile, lifted the next frame for a short one). Between songs it taps what a player
// would: through the conversations, the retry on the replay screen, continue on the result
// panel, home on the game-over panel.
//
// missAfter >= 0: in the first attempt the bot plays that many player tiles and then lets
// every other tile pass, so the health runs out. Later attempts (a retry) are played clean.
//
// Kept across scene loads; it plays whatever session is running (GameController::THIS).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace brindle {

class BoxBase;
class GameController;

class SessionBot : public engine::Component {
public:
    static constexpr int FINGER_BASE = 1100;         // lanes: +0..3 and +4..7 (every other tap)
    static constexpr int UI_FINGER = 1190;           // interface taps
    static constexpr float UI_TAP_DELAY = 1.5f;      // s a panel is up before the bot taps it
    static constexpr float RESULT_TAP_DELAY = 3.0f;  // s for the result panel (stars grown)
    static constexpr float DIALOG_TAP_GAP = 0.3f;    // s between taps on a conversation

    int missAfter = -1;
    int tapsThisAttempt = 0;  // player tiles the bot has pressed in the running attempt
    int tapsTotal = 0;

    static SessionBot* Install(int missAfter);

    // The frame in which the tile is nearest the line: after this frame's move of `step`
    // world units its bottom is at most half a step above the line (and not yet far below).
    static bool TapNow(float bottomAfterMove, float line, float step);

    void Awake() override;
    void OnDestroy() override;

private:
    void BeforeTouches();
    void PlayTiles(GameController& gc);
    void PressInterface(GameController& gc);
    bool TapButton(engine::Button* button);
    void TapAt(engine::Vector2 screen);

    engine::EventToken token_;
    engine::Ref<GameController> session_;
    struct LaneFinger {
        bool down = false;
        int id = 0;
        engine::Vector2 at;
        engine::Ref<BoxBase> tile;
        bool lift = false;  // a short tap: up on the next frame
        int flip = 0;
    };
    std::array<LaneFinger, 4> lanes_;
    bool uiDown_ = false;
    engine::Vector2 uiAt_;
    engine::Ref<engine::GameObject> panel_;  // the panel last seen up
    float panelSince_ = 0;
    float lastDialogTap_ = -100;
    bool panelTapped_ = false;
    int sessions_ = 0;  // sessions seen: the first is the one missAfter applies to
};

}  // namespace brindle
