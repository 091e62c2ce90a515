/*
 * Holds a script of input events and feeds each one to Input when its frame or moment comes. The
 * public calls fill in an event and file it in one of two sorted lists, by frame or by time. A
 * hook before each harness frame calls Deliver, which takes the due events off the front of both
 * lists and passes them to Queue for the matching Input call. Finger and mouse positions are
 * remembered on delivery, so releases can be scripted without one.
 */
#include "engine/testing/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace engine {

uint64_t ScriptedInput::Next() const {
    return Time::frameCount() + 1;
}

void ScriptedInput::Add(Ev e) {
    // The number is shared with AddTimed and grows with each call, so events of one frame keep
    // their scripted order. With frames 3, 3, 5 in the list, another 3 goes in at index 2.
    e.seq = seq_++;
    // Sorted by frame, then by when it was scripted.
    auto at = std::upper_bound(events_.begin(), events_.end(), e, [](const Ev& a, const Ev& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.seq < b.seq;
    });
    events_.insert(at, std::move(e));
}

void ScriptedInput::AddTimed(double seconds, Ev e) {
    e.seq = seq_++;
    // A timed event's frame stays 0 and plays no part; Deliver goes by time alone for this list.
    e.time = seconds;
    auto at = std::upper_bound(timed_.begin(), timed_.end(), e, [](const Ev& a, const Ev& b) {
        return a.time != b.time ? a.time < b.time : a.seq < b.seq;
    });
    timed_.insert(at, std::move(e));
}

Vector2 ScriptedInput::LastPosition(int finger) const {
    // Searched from the back because a finger gets an entry for each press or move delivered, and
    // the newest counts. An unknown finger gets a default Vector2.
    for (auto it = lastPos_.rbegin(); it != lastPos_.rend(); ++it)
        if (it->first == finger) return it->second;
    return {};
}

void ScriptedInput::PressFinger(uint64_t frame, int finger, Vector2 position) {
    Ev e{frame, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Began;
    e.position = position;
    Add(e);
}

void ScriptedInput::MoveFinger(uint64_t frame, int finger, Vector2 position) {
    Ev e{frame, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Moved;
    e.position = position;
    Add(e);
}

void ScriptedInput::ReleaseFinger(uint64_t frame, int finger) {
    Ev e{frame, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Ended;
    Add(e);  // the position is its last one, filled in when delivered
}

void ScriptedInput::CancelFinger(uint64_t frame, int finger) {
    Ev e{frame, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Canceled;
    Add(e);
}

void ScriptedInput::PressKey(uint64_t frame, KeyCode key) {
    Ev e{frame, Ev::Key};
    e.key = key;
    e.down = true;
    Add(e);
}

void ScriptedInput::ReleaseKey(uint64_t frame, KeyCode key) {
    Ev e{frame, Ev::Key};
    e.key = key;
    e.down = false;
    Add(e);
}

void ScriptedInput::TapKey(uint64_t frame, KeyCode key) {
    // The release is one frame on; if both frames are already past, one Deliver call passes on
    // both, press first.
    PressKey(frame, key);
    ReleaseKey(frame + 1, key);
}

void ScriptedInput::TypeText(uint64_t frame, std::string utf8) {
    Ev e{frame, Ev::Text};
    e.text = std::move(utf8);
    Add(e);
}

void ScriptedInput::PressMouse(uint64_t frame, Vector2 position) {
    Ev e{frame, Ev::MouseDown};
    e.position = position;
    Add(e);
}

void ScriptedInput::MoveMouse(uint64_t frame, Vector2 position) {
    Ev e{frame, Ev::MouseMove};
    e.position = position;
    Add(e);
}

void ScriptedInput::ReleaseMouse(uint64_t frame) {
    Ev e{frame, Ev::MouseUp};
    Add(e);
}

void ScriptedInput::PressPad(uint64_t frame, PadButton button, int pad) {
    Ev e{frame, Ev::Pad};
    e.button = button;
    e.pad = pad;
    e.down = true;
    Add(e);
}

void ScriptedInput::ReleasePad(uint64_t frame, PadButton button, int pad) {
    Ev e{frame, Ev::Pad};
    e.button = button;
    e.pad = pad;
    Add(e);
}

void ScriptedInput::PlugPad(uint64_t frame, int pad, bool pluggedIn) {
    Ev e{frame, Ev::PadPlug};
    e.pad = pad;
    e.down = pluggedIn;
    Add(e);
}

void ScriptedInput::PressKeyAt(double seconds, KeyCode key) {
    Ev e{0, Ev::Key};
    e.key = key;
    e.down = true;
    AddTimed(seconds, e);
}

void ScriptedInput::ReleaseKeyAt(double seconds, KeyCode key) {
    Ev e{0, Ev::Key};
    e.key = key;
    AddTimed(seconds, e);
}

void ScriptedInput::PressFingerAt(double seconds, int finger, Vector2 position) {
    Ev e{0, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Began;
    e.position = position;
    AddTimed(seconds, e);
}

void ScriptedInput::ReleaseFingerAt(double seconds, int finger) {
    Ev e{0, Ev::Finger};
    e.finger = finger;
    e.phase = TouchPhase::Ended;
    AddTimed(seconds, e);
}

void ScriptedInput::PressPadAt(double seconds, PadButton button, int pad) {
    Ev e{0, Ev::Pad};
    e.button = button;
    e.pad = pad;
    e.down = true;
    AddTimed(seconds, e);
}

void ScriptedInput::ReleasePadAt(double seconds, PadButton button, int pad) {
    Ev e{0, Ev::Pad};
    e.button = button;
    e.pad = pad;
    AddTimed(seconds, e);
}

void ScriptedInput::PressMouseAt(double seconds, Vector2 position) {
    Ev e{0, Ev::MouseDown};
    e.position = position;
    AddTimed(seconds, e);
}

void ScriptedInput::Queue(Ev& e) {
    const double t = e.time;  // < 0: the frame's own moment
    switch (e.kind) {
        case Ev::Finger:
            // The position is looked up now, not when scripted: a press at (100, 800) in frame 3
            // and a move to (120, 800) in frame 5 put a release in frame 8 at (120, 800), even if
            // the move was scripted last.
            if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                e.position = LastPosition(e.finger);
            else
                lastPos_.emplace_back(e.finger, e.position);
            // Scripted fingers count as the screen's own fingers.
            Input::QueueFinger(TouchSource::Screen, e.finger, e.phase, e.position, t);
            break;
        case Ev::Key:
            Input::QueueKey(e.key, e.down, t);
            break;
        case Ev::Text:
            Input::QueueText(e.text);
            break;
        case Ev::MouseDown:
            lastMouse_ = e.position;
            Input::QueueMouseButton(0, true, e.position, t);
            break;
        case Ev::MouseMove:
            lastMouse_ = e.position;
            Input::QueueMouseMove(e.position, t);
            break;
        case Ev::MouseUp:
            // An up event has no position of its own, so the last press or move supplies it.
            Input::QueueMouseButton(0, false, lastMouse_, t);
            break;
        case Ev::Pad:
            Input::QueuePadButton(e.pad, e.button, e.down, t);
            break;
        case Ev::PadPlug:
            Input::QueuePadConnected(e.pad, e.down, t);
            break;
    }
}

void ScriptedInput::Deliver(uint64_t frame, double frameTime) {
    // The moments between the frames come first: an event by frame happens at the frame's
    // own moment, after them. A hair of slack: a moment written as n / 60 lands in frame n.
    size_t m = 0;
    while (m < timed_.size() && timed_[m].time <= frameTime + 1e-9) ++m;
    // The list is sorted, so the due events are its first m. With the default frameTime of -1, no
    // moment from 0 up is due.
    for (size_t i = 0; i < m; ++i) Queue(timed_[i]);
    timed_.erase(timed_.begin(), timed_.begin() + static_cast<std::ptrdiff_t>(m));
    size_t n = 0;
    while (n < events_.size() && events_[n].frame <= frame) ++n;
    // Events scripted for past frames are in this batch too, oldest frame first.
    for (size_t i = 0; i < n; ++i) Queue(events_[i]);
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
    if (lastPos_.size() > 256) lastPos_.erase(lastPos_.begin(), lastPos_.begin() + 128);
}

namespace {

// Keeps the script alive as long as the engine; the harness hook holds it weakly.
struct ScriptedInputHolder : EngineSystem {
    ScriptedInput script;
};

}  // namespace

ScriptedInput& InstallScriptedInput(Harness& h) {
    auto& engine = h.engine();
    InputSystem::Install(false);
    // A second call finds the first script and adds no second hook.
    if (auto* existing = engine.FindSystem<ScriptedInputHolder>()) return existing->script;
    auto holder = std::make_shared<ScriptedInputHolder>();
    // A shared pointer in the hook would keep the script alive past its engine; once the weak one
    // no longer locks, the hook does nothing.
    std::weak_ptr<ScriptedInputHolder> weak = holder;
    // Passes a copy, as holder is still needed for the return; the engine's share keeps the
    // returned reference valid.
    engine.AddSystem(holder);
    // h is captured by reference, which holds because the hook is stored in h itself.
    h.AddBeforeFrame([weak, &h] {
        // Runs before the harness moves its clock: the coming frame stands one step on.
        if (auto s = weak.lock())
            s->script.Deliver(Time::frameCount() + 1,
                              Time::UnscaledAt(h.clock().Now() + h.frameSeconds()));
    });
    return holder->script;
}

}  // namespace engine
