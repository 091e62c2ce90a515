/*
 * Collects raw input events in queues and turns them, once per Update, into the state that game
 * code reads for a frame. The Queue and Inject calls append to one shared State, and the getters
 * read the results of the last Update. Update works in a fixed order: keys, pads, mouse, typed
 * text, then the onBeforeTouches handlers, and the touches last, so a handler that reads a key can
 * still press a finger in the same frame. Finger events that cannot show yet are carried to the
 * next Update. Nothing here takes a lock, so queueing, updating and reading belong on one thread.
 * The name tables further down translate keys and pad buttons to text and back.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>

#include "engine/core/Time.h"

namespace engine {

namespace {

// One finger event as queued. The pair of source and id identifies the finger, so the mouse's id 0
// and a screen finger with id 0 stay apart.
struct RawFinger {
    TouchSource source;
    int64_t id;
    TouchPhase phase;
    Vector2 position;
    double time;  // < 0: the applying frame's
};

// A finger being tracked from its press until the update after its lift. It outlives the lift by
// one update so that the Ended or Canceled phase can be listed once.
struct Finger {
    TouchSource source;
    int64_t rawId;
    // The id game code sees, chosen at the press and left alone after that. rawId is the one that
    // incoming events are matched by.
    int fingerId;
    uint64_t order;  // when it went down
    // Where it is now and where it was at the end of the last update; the difference gives
    // deltaPosition and decides between Moved and Stationary.
    Vector2 position, previous;
    TouchPhase phase;
    bool beganNow = false;  // went down in this update
    bool gone = false;      // ended or cancelled in this update
    double time = 0;        // of its latest event
};

// Count includes the slot of KeyCode::None at index 0, so a key's value is its index in the
// arrays.
constexpr size_t KEY_COUNT = static_cast<size_t>(KeyCode::Count);
// PadButton::None is -1 and has no slot; A is index 0.
constexpr size_t PAD_BUTTONS = static_cast<size_t>(PadButton::Count);

struct Pad {
    int id;
    std::array<bool, PAD_BUTTONS> held{};
};

struct State {
    // queued since the last update
    std::vector<RawFinger> fingerQueue;
    std::vector<KeyEvent> keyQueue;
    std::vector<PadEvent> padQueue;
    // Not a queue but a result: UpdatePads refills it each frame and padEvents() hands it out.
    std::vector<PadEvent> padEventsOut;
    std::vector<std::pair<int, bool>> mouseButtonQueue;
    std::vector<std::string> textQueue;
    Vector2 scrollQueue;
    // finger events of a finger that began this frame, held back to the next one
    std::vector<RawFinger> carried;

    // In the order of the presses, since new fingers are appended and removal keeps the order. The
    // touch list inherits its order from here.
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    uint64_t nextOrder = 0;

    // held lasts from frame to frame, while down and up are cleared at the start of each Update
    // and mark that frame's changes.
    std::array<bool, KEY_COUNT> held{}, down{}, up{};
    std::vector<KeyEvent> keyEvents;
    std::vector<Pad> pads;
    std::array<bool, PAD_BUTTONS> padDown{};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    // queuedMouse follows the events as they come in; mouse is the copy taken at Update, so the
    // position stays put for the length of a frame.
    Vector2 mouse, queuedMouse;
    Vector2 scroll;
    // What the game asks for. The input system compares it with SDL's own state at each poll and
    // starts or stops SDL's text input to match.
    bool textInput = false;
    // Tracks the events at queue time, ahead of mouseHeld, which changes at Update. A press and a
    // move queued in the same frame therefore already count as a drag.
    bool mouseFingerDown = false;  // as queued: the left button is down
};

State& S() {
    // Created at first use and not destroyed at exit, so a call made from another static object's
    // destructor still finds it.
    static auto* s = new State();
    return *s;
}

size_t KeyIndex(KeyCode k) {
    auto i = static_cast<size_t>(k);
    // Unknown values share slot 0 with None. QueueKey refuses that slot, so it stays false and a
    // query for an unknown key answers false.
    return i < KEY_COUNT ? i : 0;
}

bool ValidPadButton(PadButton b) {
    // None is -1 and turns into a huge size_t, so the range test alone would reject it too; Count
    // is rejected as well.
    return b != PadButton::None && static_cast<size_t>(b) < PAD_BUTTONS;
}

Pad* FindPad(State& s, int id) {
    for (auto& p : s.pads)
        if (p.id == id) return &p;
    // A pointer that was found goes stale as soon as a pad is added to or removed from the vector.
    return nullptr;
}

// An event's moment: its own, never later than the frame that applies it.
double EventTime(double t, double frame) {
    // With a frame at 12.5, an event without a time (-1) gets 12.5, one at 12.49 keeps 12.49, and
    // one at 12.6 is pulled back to 12.5.
    return t < 0 || t > frame ? frame : t;
}

// Skips fingers that already ended in this update, so a new press with the same raw id starts a
// new finger instead of reviving the old one.
Finger* FindLive(State& s, TouchSource src, int64_t id) {
    for (auto& f : s.fingers)
        if (f.source == src && f.rawId == id && !f.gone) return &f;
    return nullptr;
}

// Ids of fingers that ended in this update still count as used, because those fingers are listed
// once more. If finger 0 lifts and another lands in the same frame, the new one gets 1. The loop
// ends because the list is finite: with n fingers, one of the ids 0 to n is free.
int LowestFreeId(const State& s) {
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& f : s.fingers) used = used || f.fingerId == id;
        if (!used) return id;
    }
}

bool HasCarried(const State& s, TouchSource src, int64_t id) {
    for (auto& c : s.carried)
        if (c.source == src && c.id == id) return true;
    return false;
}

// Applies one event to the tracked fingers, or puts it in carryOut when it has to wait for the
// next Update. Once one event of a finger waits, its later ones wait too. Two quick taps in one
// frame queue down, up, down, up: the first down shows now and the other three wait. Next frame
// the up ends the first finger, the second down starts a new one, and the last up waits once more.
void Apply(State& s, const RawFinger& e, std::vector<RawFinger>& carryOut) {
    // Keep a finger's events in order once one of them had to wait.
    if (HasCarried(s, e.source, e.id) ||
        std::any_of(carryOut.begin(), carryOut.end(),
                    [&](const RawFinger& c) { return c.source == e.source && c.id == e.id; })) {
        carryOut.push_back(e);
        return;
    }
    Finger* f = FindLive(s, e.source, e.id);
    switch (e.phase) {
        case TouchPhase::Began:
            if (f) {  // a second "down" for a finger already down: just a move
                f->position = e.position;
                return;
            }
            {
                Finger n{e.source,          e.id, 0,     s.nextOrder++, e.position, e.position,
                         TouchPhase::Began, true, false, e.time};
                // Injected fingers keep the id the game gave them, so it can recognise its own
                // touches; the others get the small ids that game code expects.
                n.fingerId =
                    e.source == TouchSource::Injected ? static_cast<int>(e.id) : LowestFreeId(s);
                s.fingers.push_back(n);
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // A move for a finger that is not down is dropped, which also covers a pointer that
            // moves without a press.
            if (f) {
                f->position = e.position;
                // On its first frame a finger keeps the time of the press, even when it has
                // already moved, so timing a hit by Touch::time is not shifted by the movement.
                if (!f->beganNow) f->time = e.time;
            }
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A lift without a matching press has nothing to end.
            if (!f) return;
            if (f->beganNow) {  // a tap inside one frame: Began now, Ended next frame
                carryOut.push_back(e);
                return;
            }
            f->position = e.position;
            f->phase = e.phase;
            // Marked, not erased: the touch list of this frame still needs the finger, and the
            // next Update removes it.
            f->gone = true;
            f->time = e.time;
            return;
    }
}

}  // namespace

namespace {

// In the order of the enumerations, from the first after None (keys) and from A (buttons).
constexpr const char* kKeyNames[] = {"A",
                                     "B",
                                     "C",
                                     "D",
                                     "E",
                                     "F",
                                     "G",
                                     "H",
                                     "I",
                                     "J",
                                     "K",
                                     "L",
                                     "M",
                                     "N",
                                     "O",
                                     "P",
                                     "Q",
                                     "R",
                                     "S",
                                     "T",
                                     "U",
                                     "V",
                                     "W",
                                     "X",
                                     "Y",
                                     "Z",
                                     "0",
                                     "1",
                                     "2",
                                     "3",
                                     "4",
                                     "5",
                                     "6",
                                     "7",
                                     "8",
                                     "9",
                                     "UpArrow",
                                     "DownArrow",
                                     "LeftArrow",
                                     "RightArrow",
                                     "Space",
                                     "Return",
                                     "Escape",
                                     "Backspace",
                                     "Delete",
                                     "Tab",
                                     "Home",
                                     "End",
                                     "LeftShift",
                                     "RightShift",
                                     "LeftControl",
                                     "RightControl",
                                     "F1",
                                     "F2",
                                     "F3",
                                     "F4",
                                     "F5",
                                     "F6",
                                     "F7",
                                     "F8",
                                     "F9",
                                     "F10",
                                     "F11",
                                     "F12",
                                     "Comma",
                                     "Period",
                                     "Slash",
                                     "Semicolon",
                                     "Quote",
                                     "LeftBracket",
                                     "RightBracket",
                                     "Minus",
                                     "Equals",
                                     "Backslash",
                                     "BackQuote",
                                     "LeftAlt",
                                     "RightAlt",
                                     "Keypad0",
                                     "Keypad1",
                                     "Keypad2",
                                     "Keypad3",
                                     "Keypad4",
                                     "Keypad5",
                                     "Keypad6",
                                     "Keypad7",
                                     "Keypad8",
                                     "Keypad9"};
// Stops the build when a key is added without a name or the other way round: 87 names against a
// Count of 88, less None. It cannot notice two names in the wrong order, and that would change
// which key a stored name means.
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count) - 1);

constexpr const char* kPadNames[] = {"A",
                                     "B",
                                     "X",
                                     "Y",
                                     "Back",
                                     "Guide",
                                     "Start",
                                     "LeftStick",
                                     "RightStick",
                                     "LeftShoulder",
                                     "RightShoulder",
                                     "DpadUp",
                                     "DpadDown",
                                     "DpadLeft",
                                     "DpadRight"};
// Here the whole Count must match, because A is 0 and None lies outside the range.
static_assert(std::size(kPadNames) == static_cast<size_t>(PadButton::Count));

}  // namespace

const char* KeyName(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    if (key == KeyCode::None || i >= static_cast<size_t>(KeyCode::Count)) return "";
    // The table has no entry for None, so A, with the value 1, is at index 0.
    return kKeyNames[i - 1];
}

KeyCode KeyFromName(std::string_view name) {
    // The comparison is exact, including case: "a" or an empty name finds nothing and gives None.
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<KeyCode>(i + 1);
    return KeyCode::None;
}

const char* PadButtonName(PadButton button) {
    if (!ValidPadButton(button)) return "";
    return kPadNames[static_cast<size_t>(button)];
}

PadButton PadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kPadNames); ++i)
        if (name == kPadNames[i]) return static_cast<PadButton>(i);
    return PadButton::None;
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || static_cast<size_t>(index) >= t.size()) return {};
    return t[static_cast<size_t>(index)];
}

// The reference is to the live list, which the next Update rebuilds in place. Copy what has to
// outlast the frame.
const std::vector<Touch>& Input::touches() {
    return S().touches;
}

bool Input::GetKey(KeyCode k) {
    return S().held[KeyIndex(k)] && k != KeyCode::None;
}
bool Input::GetKeyDown(KeyCode k) {
    return S().down[KeyIndex(k)] && k != KeyCode::None;
}
bool Input::GetKeyUp(KeyCode k) {
    return S().up[KeyIndex(k)] && k != KeyCode::None;
}
// Looks at keys alone; mouse and pad buttons do not count.
bool Input::anyKeyDown() {
    auto& d = S().down;
    return std::any_of(d.begin(), d.end(), [](bool b) { return b; });
}
const std::vector<KeyEvent>& Input::keyEvents() {
    return S().keyEvents;
}

bool Input::GetPadButton(PadButton b) {
    if (!ValidPadButton(b)) return false;
    for (const Pad& p : S().pads)
        if (p.held[static_cast<size_t>(b)]) return true;
    return false;
}
// The flag is shared by the pads: a press on one pad sets it even while another pad already holds
// the same button.
bool Input::GetPadButtonDown(PadButton b) {
    return ValidPadButton(b) && S().padDown[static_cast<size_t>(b)];
}
const std::vector<PadEvent>& Input::padEvents() {
    return S().padEventsOut;
}
int Input::padCount() {
    return static_cast<int>(S().pads.size());
}

Vector2 Input::mousePosition() {
    return S().mouse;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mouseDown[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouseUp[static_cast<size_t>(b)];
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

void Input::StartTextInput() {
    S().textInput = true;
}
void Input::StopTextInput() {
    S().textInput = false;
}
bool Input::isTextInputActive() {
    return S().textInput;
}

// The id serves both as the raw id that later events must repeat and as the visible fingerId.
void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position, double time) {
    QueueFinger(TouchSource::Injected, fingerId, phase, position, time);
}

void Input::QueueFinger(TouchSource source, int64_t id, TouchPhase phase, Vector2 position,
                        double time) {
    S().fingerQueue.push_back({source, id, phase, position, time});
}

void Input::QueueKey(KeyCode key, bool down, double time) {
    // Keys without a mapping arrive as None and stop here, which keeps slot 0 of the key arrays
    // false.
    if (key == KeyCode::None || KeyIndex(key) == 0) return;
    S().keyQueue.push_back({key, down, time});
}

void Input::QueueMouseButton(int button, bool down, Vector2 position, double time) {
    auto& s = S();
    // Taken for any button, even one that is not tracked, since the event also tells where the
    // pointer is.
    s.queuedMouse = position;
    if (button >= 0 && button < 3) s.mouseButtonQueue.emplace_back(button, down);
    // Only a change of the left button makes a finger event, so a repeated down does not queue a
    // second press. The button itself is queued either way.
    if (button == 0 && mouseAsTouch && down != s.mouseFingerDown)
        QueueFinger(TouchSource::Mouse, 0, down ? TouchPhase::Began : TouchPhase::Ended, position,
                    time);
    if (button == 0) s.mouseFingerDown = down;
}

void Input::QueueMouseMove(Vector2 position, double time) {
    auto& s = S();
    s.queuedMouse = position;
    // Without the left button held, a move just updates the pointer and produces no touch.
    if (mouseAsTouch && s.mouseFingerDown)
        QueueFinger(TouchSource::Mouse, 0, TouchPhase::Moved, position, time);
}

void Input::QueuePadButton(int pad, PadButton button, bool down, double time) {
    // A button event with None would read as a plug event in UpdatePads, so it must not enter the
    // queue.
    if (!ValidPadButton(button)) return;
    S().padQueue.push_back({pad, button, down, time});
}

void Input::QueuePadConnected(int pad, bool connected, double time) {
    auto& s = S();
    // Kept in order with the buttons: a marker event without a button.
    s.padQueue.push_back({pad, PadButton::None, connected, time});
}

void Input::QueueScroll(Vector2 delta) {
    // Several wheel events in one frame add up to one delta.
    S().scrollQueue += delta;
}

void Input::QueueText(const std::string& utf8) {
    if (!utf8.empty()) S().textQueue.push_back(utf8);
}

void Input::Update() {
    auto& s = S();
    // Read once, so events without a time all get the same moment.
    const double now = Time::unscaledTimeAsDouble();
    // Keys and mouse buttons.
    s.down.fill(false);
    s.up.fill(false);
    s.keyEvents.clear();
    for (const KeyEvent& e : s.keyQueue) {
        size_t i = KeyIndex(e.key);
        const KeyEvent at{e.key, e.down, EventTime(e.time, now)};
        // Only real changes count: a down for a key already held, or an up for one that is not,
        // leaves no trace. Down, up, down in one frame ends with the key held, both GetKeyDown and
        // GetKeyUp true, and three entries in keyEvents.
        if (e.down && !s.held[i]) {
            s.held[i] = true;
            s.down[i] = true;
            s.keyEvents.push_back(at);
        } else if (!e.down && s.held[i]) {
            s.held[i] = false;
            s.up[i] = true;
            s.keyEvents.push_back(at);
        }
    }
    s.keyQueue.clear();
    UpdatePads(now);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    for (auto [b, isDown] : s.mouseButtonQueue) {
        auto i = static_cast<size_t>(b);
        if (isDown && !s.mouseHeld[i]) s.mouseHeld[i] = s.mouseDown[i] = true;
        if (!isDown && s.mouseHeld[i]) {
            s.mouseHeld[i] = false;
            s.mouseUp[i] = true;
        }
    }
    s.mouseButtonQueue.clear();
    // The last position wins, and it stays when no mouse event arrives.
    s.mouse = s.queuedMouse;
    s.scroll = s.scrollQueue;
    s.scrollQueue = {};

    // The texts are moved out first so that a handler may call QueueText during the loop; what it
    // adds waits for the next Update.
    auto texts = std::move(s.textQueue);
    s.textQueue.clear();
    for (auto& t : texts) onTextInput.Raise(t);

    // The game's chance to press fingers for keys in this same frame.
    onBeforeTouches.Raise();

    // Fingers: drop the ones that ended last frame, then apply this frame's events.
    s.fingers.erase(
        std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.gone; }),
        s.fingers.end());
    // The position reached last frame becomes the starting point for this frame's delta.
    for (auto& f : s.fingers) {
        f.previous = f.position;
        f.beganNow = false;
    }
    // Carried events go first, so the lift left over from last frame is applied before a new press
    // with the same raw id. They keep the times they were given then.
    std::vector<RawFinger> events = std::move(s.carried);
    s.carried.clear();
    // Read after the onBeforeTouches handlers ran, which is why their injected fingers show in
    // this frame.
    for (RawFinger e : s.fingerQueue) {
        e.time = EventTime(e.time, now);
        events.push_back(e);
    }
    s.fingerQueue.clear();
    std::vector<RawFinger> carryOut;
    for (auto& e : events) Apply(s, e, carryOut);
    s.carried = std::move(carryOut);

    s.touches.clear();
    for (auto& f : s.fingers) {
        if (!f.beganNow && !f.gone)
            f.phase = (f.position == f.previous) ? TouchPhase::Stationary : TouchPhase::Moved;
        if (f.beganNow) f.phase = TouchPhase::Began;
        Touch t;
        t.fingerId = f.fingerId;
        t.position = f.position;
        // A press at x = 100 that moves to 103 within its first frame is listed at 103 with a zero
        // delta, and the next frame measures from 103.
        t.deltaPosition = f.beganNow ? Vector2{} : f.position - f.previous;
        t.phase = f.phase;
        t.time = f.time;
        s.touches.push_back(t);
    }
    // Only the list is cut. The other fingers stay tracked, and the next in line takes the place
    // once the first is removed.
    if (!multiTouchEnabled && s.touches.size() > 1) s.touches.resize(1);
}

void Input::UpdatePads(double now) {
    auto& s = S();
    s.padDown.fill(false);
    s.padEventsOut.clear();
    // Connection changes are gathered here and announced at the end, when handlers can see the
    // finished pad state.
    std::vector<std::pair<int, bool>> plugged;
    for (const PadEvent& q : s.padQueue) {
        const double t = EventTime(q.time, now);
        Pad* pad = FindPad(s, q.pad);
        if (q.button == PadButton::None) {  // plugged in or out
            // Plugging in a pad that is already known, or removing an unknown one, changes nothing
            // and announces nothing.
            if (q.down && !pad) {
                s.pads.push_back({q.pad, {}});
                plugged.emplace_back(q.pad, true);
            } else if (!q.down && pad) {
                // Whatever it held comes up now, so no lane stays pressed.
                for (size_t b = 0; b < PAD_BUTTONS; ++b)
                    if (pad->held[b])
                        s.padEventsOut.push_back({q.pad, static_cast<PadButton>(b), false, t});
                const int id = q.pad;
                s.pads.erase(std::remove_if(s.pads.begin(), s.pads.end(),
                                            [id](const Pad& p) { return p.id == id; }),
                             s.pads.end());
                plugged.emplace_back(q.pad, false);
            }
            // Leaves before the button code, which would otherwise use a pad pointer that the
            // erase has made stale.
            continue;
        }
        if (!pad) {  // a button before its pad was announced: the pad is there
            s.pads.push_back({q.pad, {}});
            // The pointer is taken after push_back, which may move the whole vector.
            pad = &s.pads.back();
        }
        const auto b = static_cast<size_t>(q.button);
        // A repeated state is no event, so presses and releases of a button on one pad alternate
        // in padEvents.
        if (q.down == pad->held[b]) continue;
        pad->held[b] = q.down;
        if (q.down) s.padDown[b] = true;
        s.padEventsOut.push_back({q.pad, q.button, q.down, t});
    }
    s.padQueue.clear();
    // The queue is already empty here, so anything a handler queues is kept for the next Update.
    for (auto [pad, on] : plugged) onPadConnected.Raise(pad, on);
}

void Input::Reset() {
    // Replaces queues, fingers, held keys and pads at once. Event handlers and the switches
    // mouseAsTouch and multiTouchEnabled are members of Input, not of State, and stay as they are.
    S() = State();
}

}  // namespace engine
