#pragma once
// SessionBot: a player that plays through the real touch path. Every frame, before the
// touches are read, it looks at the player's tiles: a tile gets a finger on its lane at the
// line at the moment its bottom meets the line (between frames: the touch carries that moment,
// as a real touch carries its timestamp), held to the end of a long tile, lifted the next frame
// for a short one. Between songs it taps what a player would: through the conversations, the
// retry on the replay screen, continue on the result panel, home on the game-over panel, and
// the close button of a full-screen ad once it is offered (never "Skip": a rewarded ad is
// watched to its end, so the reward comes).
//
// Options (BotOptions):
//   missAfter >= 0  in the first attempt the bot plays that many player tiles and then lets
//                   every other tile pass, so the health runs out. Later attempts (a retry)
//                   are played clean.
//   jitterMs > 0    each press is off by a random error, normal with that spread (ms), drawn
//                   from `seed`: a player with a human hand.
//   lateMs          the bot hears the sound that late (ms): it presses when the note is heard,
//                   that much after the device plays it. The player's audio offset makes up for
//                   it (tiles meet the line later by the offset): with offset = lateMs its
//                   presses land on the tiles again.
//   acceptOffset    taps "apply" when the result panel offers the average lateness as the new
//                   offset (calibration from the last song).
//
// Kept across scene loads; it plays whatever session is running (GameController::THIS).
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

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

struct BotOptions {
    int missAfter = -1;
    float jitterMs = 0;
    float lateMs = 0;
    uint32_t seed = 1;
    bool acceptOffset = false;
};

class SessionBot : public engine::Component {
public:
    static constexpr int FINGER_BASE = 1100;         // lanes: +0..3 and +4..7 (every other tap)
    static constexpr int UI_FINGER = 1190;           // interface taps
    static constexpr float UI_TAP_DELAY = 1.5f;      // s a panel is up before the bot taps it
    static constexpr float RESULT_TAP_DELAY = 3.0f;  // s for the result panel (stars grown)
    static constexpr float DIALOG_TAP_GAP = 0.3f;    // s between taps on a conversation
    static constexpr float AD_TAP_DELAY = 0.5f;      // s the ad's close button is up before

    int missAfter = -1;
    BotOptions options;
    int tapsThisAttempt = 0;  // player tiles the bot has pressed in the running attempt
    int tapsTotal = 0;

    static SessionBot* Install(int missAfter);
    static SessionBot* Install(const BotOptions& options);

    // How far off (seconds) the bot means to press tile `boxId`: its hearing lateness less the
    // offset that makes up for it, plus the tile's own random error. The same for a tile every
    // time it is asked.
    double PressError(int boxId, double offsetSeconds);

    void Awake() override;
    void OnDestroy() override;

private:
    void BeforeTouches();
    void PlayTiles(GameController& gc);
    void PressInterface(GameController& gc);
    // A full-screen ad is up: taps its close button once offered. True while one is up.
    bool TapThroughAd();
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
    std::unordered_map<int, double> jitter_;  // by tile id, seconds, for the running session
    std::unordered_set<int> pressed_;         // tiles pressed once: a player does not go back
    bool uiDown_ = false;
    engine::Vector2 uiAt_;
    engine::Ref<engine::GameObject> panel_;  // the panel last seen up
    float panelSince_ = 0;
    float lastDialogTap_ = -100;
    bool panelTapped_ = false;
    engine::Ref<engine::GameObject> adClose_;  // the ad close button last seen offered
    float adCloseSince_ = 0;
    int sessions_ = 0;  // sessions seen: the first is the one missAfter applies to
};

}  // namespace brindle
