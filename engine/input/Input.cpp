#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <map>

namespace engine {

namespace {

struct RawFinger {
    TouchSource source;
    int64_t id;
    TouchPhase phase;
    Vector2 position;
};

struct Finger {
    TouchSource source;
    int64_t rawId;
    int fingerId;
    uint64_t order;  // when it went down
    Vector2 position, previous;
    TouchPhase phase;
    bool beganNow = false;  // went down in this update
    bool gone = false;      // ended or cancelled in this update
};

constexpr size_t KEY_COUNT = static_cast<size_t>(KeyCode::Count);

struct State {
    // queued since the last update
    std::vector<RawFinger> fingerQueue;
    std::vector<std::pair<KeyCode, bool>> keyQueue;
    std::vector<std::pair<int, bool>> mouseButtonQueue;
    std::vector<std::string> textQueue;
    Vector2 scrollQueue;
    // finger events of a finger that began this frame, held back to the next one
    std::vector<RawFinger> carried;

    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    uint64_t nextOrder = 0;

    std::array<bool, KEY_COUNT> held{}, down{}, up{};
    std::array<bool, 3> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mouse, queuedMouse;
    Vector2 scroll;
    bool textInput = false;
    bool mouseFingerDown = false;  // as queued: the left button is down
};

State& S() {
    static auto* s = new State();
    return *s;
}

size_t KeyIndex(KeyCode k) {
    auto i = static_cast<size_t>(k);
    return i < KEY_COUNT ? i : 0;
}

Finger* FindLive(State& s, TouchSource src, int64_t id) {
    for (auto& f : s.fingers)
        if (f.source == src && f.rawId == id && !f.gone) return &f;
    return nullptr;
}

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
                Finger n{e.source,          e.id, 0,    s.nextOrder++, e.position, e.position,
                         TouchPhase::Began, true, false};
                n.fingerId =
                    e.source == TouchSource::Injected ? static_cast<int>(e.id) : LowestFreeId(s);
                s.fingers.push_back(n);
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (f) f->position = e.position;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!f) return;
            if (f->beganNow) {  // a tap inside one frame: Began now, Ended next frame
                carryOut.push_back(e);
                return;
            }
            f->position = e.position;
            f->phase = e.phase;
            f->gone = true;
            return;
    }
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || static_cast<size_t>(index) >= t.size()) return {};
    return t[static_cast<size_t>(index)];
}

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
bool Input::anyKeyDown() {
    auto& d = S().down;
    return std::any_of(d.begin(), d.end(), [](bool b) { return b; });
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

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    QueueFinger(TouchSource::Injected, fingerId, phase, position);
}

void Input::QueueFinger(TouchSource source, int64_t id, TouchPhase phase, Vector2 position) {
    S().fingerQueue.push_back({source, id, phase, position});
}

void Input::QueueKey(KeyCode key, bool down) {
    if (key == KeyCode::None || KeyIndex(key) == 0) return;
    S().keyQueue.emplace_back(key, down);
}

void Input::QueueMouseButton(int button, bool down, Vector2 position) {
    auto& s = S();
    s.queuedMouse = position;
    if (button >= 0 && button < 3) s.mouseButtonQueue.emplace_back(button, down);
    if (button == 0 && mouseAsTouch && down != s.mouseFingerDown)
        QueueFinger(TouchSource::Mouse, 0, down ? TouchPhase::Began : TouchPhase::Ended, position);
    if (button == 0) s.mouseFingerDown = down;
}

void Input::QueueMouseMove(Vector2 position) {
    auto& s = S();
    s.queuedMouse = position;
    if (mouseAsTouch && s.mouseFingerDown)
        QueueFinger(TouchSource::Mouse, 0, TouchPhase::Moved, position);
}

void Input::QueueScroll(Vector2 delta) {
    S().scrollQueue += delta;
}

void Input::QueueText(const std::string& utf8) {
    if (!utf8.empty()) S().textQueue.push_back(utf8);
}

void Input::Update() {
    auto& s = S();
    // Keys and mouse buttons.
    s.down.fill(false);
    s.up.fill(false);
    for (auto [key, isDown] : s.keyQueue) {
        size_t i = KeyIndex(key);
        if (isDown && !s.held[i]) {
            s.held[i] = true;
            s.down[i] = true;
        } else if (!isDown && s.held[i]) {
            s.held[i] = false;
            s.up[i] = true;
        }
    }
    s.keyQueue.clear();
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
    s.mouse = s.queuedMouse;
    s.scroll = s.scrollQueue;
    s.scrollQueue = {};

    auto texts = std::move(s.textQueue);
    s.textQueue.clear();
    for (auto& t : texts) onTextInput.Raise(t);

    // The game's chance to press fingers for keys in this same frame.
    onBeforeTouches.Raise();

    // Fingers: drop the ones that ended last frame, then apply this frame's events.
    s.fingers.erase(
        std::remove_if(s.fingers.begin(), s.fingers.end(), [](const Finger& f) { return f.gone; }),
        s.fingers.end());
    for (auto& f : s.fingers) {
        f.previous = f.position;
        f.beganNow = false;
    }
    std::vector<RawFinger> events = std::move(s.carried);
    s.carried.clear();
    events.insert(events.end(), s.fingerQueue.begin(), s.fingerQueue.end());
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
        t.deltaPosition = f.beganNow ? Vector2{} : f.position - f.previous;
        t.phase = f.phase;
        s.touches.push_back(t);
    }
    if (!multiTouchEnabled && s.touches.size() > 1) s.touches.resize(1);
}

void Input::Reset() {
    S() = State();
}

}  // namespace engine
