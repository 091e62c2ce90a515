#pragma once
// Touches, keys, mouse and text input, read by game code each frame.
//
// Touches: each finger has an id that stays the same from the frame it goes down to the frame
// it is lifted (the lowest free id, from 0), and a phase per frame:
//   Began       the first frame it is down
//   Moved       down, and moved since the last frame
//   Stationary  down, not moved
//   Ended       the frame it was lifted (then it is gone)
//   Canceled    the system took it away (then it is gone)
// A finger that goes down and up between two frames still shows Began, then Ended on the next
// frame: a quick tap is never lost. Touches are listed in the order they went down.
// Positions are screen pixels, origin top-left, y DOWN (Camera::ScreenToWorldPoint takes them
// as they are). On a desktop the left mouse button is a finger too (mouseAsTouch).
//
// Keys: GetKey is true while held, GetKeyDown on the frame it went down, GetKeyUp on the frame
// it came up. A key pressed and released between two frames shows Down and Up in the same
// frame. Escape is the device back key.
//
// Synthetic touches (the lane keys press a finger on a lane): InjectTouch queues a finger
// event like a real one; it shows at the next input update. Injections made from an
// onBeforeTouches handler (raised every frame after the keys were read and before the touches
// are built) show in the same frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, y down
    Vector2 deltaPosition;  // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

enum class KeyCode {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Return,
    Escape,
    Backspace,
    Delete,
    Tab,
    Home,
    End,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// Where a raw finger event comes from (ids are per source).
enum class TouchSource { Screen, Mouse, Injected };

class Input {
public:
    // ---- touches ----
    static int touchCount();
    static Touch GetTouch(int index);  // 0 ≤ index < touchCount(); a default Touch otherwise
    static const std::vector<Touch>& touches();
    static inline bool mouseAsTouch = true;       // the left mouse button is a finger
    static inline bool multiTouchEnabled = true;  // false: only the first finger is reported

    // ---- keys ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();

    // ---- mouse ----
    static Vector2 mousePosition();          // screen pixels, y down
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();  // wheel steps this frame; y > 0 scrolls up

    // ---- text input (input fields) ----
    static void StartTextInput();
    static void StopTextInput();
    static bool isTextInputActive();
    static inline Event<const std::string&> onTextInput;  // UTF-8 typed this frame

    // ---- synthetic touches ----
    // A finger event from the game (the lane keys). Pick ids from INJECTED_FINGER_BASE up so
    // they do not meet real fingers; the visible fingerId is the one given.
    static constexpr int INJECTED_FINGER_BASE = 1000;
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    static inline Event<> onBeforeTouches;

    // ---- platform side (the input system, scripted input) ----
    static void QueueFinger(TouchSource source, int64_t id, TouchPhase phase, Vector2 position);
    static void QueueKey(KeyCode key, bool down);
    static void QueueMouseButton(int button, bool down, Vector2 position);
    static void QueueMouseMove(Vector2 position);
    static void QueueScroll(Vector2 delta);
    static void QueueText(const std::string& utf8);
    // Applies everything queued since the last update: the input state of a new frame.
    static void Update();
    static void Reset();  // forgets all state (a new engine)
};

}  // namespace engine
