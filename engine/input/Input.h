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
//
// Event times. Every key, button and finger event keeps the moment it happened, in seconds on
// the engine's unscaled timeline (Time::unscaledTimeAsDouble()): SDL's event timestamps are
// mapped onto it when the events are polled, scripted input gives its own, and an event queued
// without a time takes the time of the frame that applies it. A time is never later than the
// frame that shows the event. Touch::time is the moment of the finger's latest event in the
// frame (the press for Began, the lift for Ended); keyEvents() and padEvents() list the
// frame's presses and releases in order, so two in one frame keep their own moments.
//
// Gamepads (SDL's game controller API on a desktop): buttons in the standard layout, any pad;
// a pad that is unplugged releases what it held at that moment.
#include <cstdint>
#include <string>
#include <string_view>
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
    double time = 0;  // seconds, unscaled timeline: this frame's latest event of the finger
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
    Comma,
    Period,
    Slash,
    Semicolon,
    Quote,
    LeftBracket,
    RightBracket,
    Minus,
    Equals,
    Backslash,
    BackQuote,
    LeftAlt,
    RightAlt,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    Count
};

// A key's stable name ("D", "LeftArrow", "Keypad4"): what settings store. "" for None.
const char* KeyName(KeyCode key);
// The key of a name from KeyName; None for anything else.
KeyCode KeyFromName(std::string_view name);

// Where a raw finger event comes from (ids are per source).
enum class TouchSource { Screen, Mouse, Injected };

// A key going down or up, at `time` (seconds, unscaled timeline).
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = false;
    double time = 0;
};

// Gamepad buttons in the standard layout (SDL's game controller order): A is the bottom face
// button, B the right, X the left, Y the top.
enum class PadButton {
    A = 0,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,
    None = -1
};

// A button's stable name ("A", "DpadLeft", "Start"); "" for None.
const char* PadButtonName(PadButton button);
PadButton PadButtonFromName(std::string_view name);

// A gamepad button going down or up on pad `pad` (its instance id), at `time`.
struct PadEvent {
    int pad = 0;
    PadButton button = PadButton::None;
    bool down = false;
    double time = 0;
};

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
    // This frame's key presses and releases, in the order they happened.
    static const std::vector<KeyEvent>& keyEvents();

    // ---- gamepads ----
    static bool GetPadButton(PadButton button);       // held on any pad
    static bool GetPadButtonDown(PadButton button);   // went down on any pad this frame
    static const std::vector<PadEvent>& padEvents();  // this frame's, in order
    static int padCount();                            // pads plugged in
    static inline Event<int, bool> onPadConnected;    // (pad, plugged in), in its frame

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
    // `time` < 0: the frame's own time.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position, double time = -1);
    static inline Event<> onBeforeTouches;

    // ---- platform side (the input system, scripted input) ----
    // Times are seconds on the unscaled timeline; < 0 means "the frame that applies it".
    static void QueueFinger(TouchSource source, int64_t id, TouchPhase phase, Vector2 position,
                            double time = -1);
    static void QueueKey(KeyCode key, bool down, double time = -1);
    static void QueueMouseButton(int button, bool down, Vector2 position, double time = -1);
    static void QueueMouseMove(Vector2 position, double time = -1);
    static void QueuePadButton(int pad, PadButton button, bool down, double time = -1);
    // A pad plugged in or out; out releases its held buttons at `time`.
    static void QueuePadConnected(int pad, bool connected, double time = -1);
    static void QueueScroll(Vector2 delta);
    static void QueueText(const std::string& utf8);
    // Applies everything queued since the last update: the input state of a new frame.
    static void Update();
    static void Reset();  // forgets all state (a new engine)

private:
    static void UpdatePads(double now);
};

}  // namespace engine
