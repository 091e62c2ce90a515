#pragma once
// Scripted input for the harness: fingers and keys pressed, moved and released at chosen
// frames, delivered through the same path as real events.
//
//   engine::Harness h;
//   auto& in = engine::InstallScriptedInput(h);
//   in.PressFinger(3, /*finger*/ 0, {100, 800});   // shows as Began in frame 3
//   in.MoveFinger(5, 0, {120, 800});
//   in.ReleaseFinger(8, 0);
//   in.TapKey(4, engine::KeyCode::D);               // down in frame 4, up in frame 5
//   h.Step(10);
//
// Frame numbers are Time::frameCount() of the frame in which the event is seen (the harness's
// first Step() is frame 1). An event for a frame already past is delivered with the next one.
// The *Next forms mean "in the next frame the harness steps".
//
// The *At forms happen at a moment between frames: seconds on the unscaled timeline (frame n
// of a 60 Hz harness stands at n / 60 s). The event is seen in the first frame at or after that
// moment and carries the moment itself, as a real event's timestamp would:
//
//   in.PressKeyAt(1.005, engine::KeyCode::D);       // seen in frame 61 (1.0167 s), at 1.005 s
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/testing/Harness.h"

namespace engine {

class ScriptedInput {
public:
    void PressFinger(uint64_t frame, int finger, Vector2 position);
    void MoveFinger(uint64_t frame, int finger, Vector2 position);
    void ReleaseFinger(uint64_t frame, int finger);  // at its last position
    void CancelFinger(uint64_t frame, int finger);
    void PressKey(uint64_t frame, KeyCode key);
    void ReleaseKey(uint64_t frame, KeyCode key);
    void TapKey(uint64_t frame, KeyCode key);  // down at frame, up at frame + 1
    void TypeText(uint64_t frame, std::string utf8);
    // Mouse (a finger when Input::mouseAsTouch).
    void PressMouse(uint64_t frame, Vector2 position);
    void MoveMouse(uint64_t frame, Vector2 position);
    void ReleaseMouse(uint64_t frame);

    // Gamepad buttons of pad `pad` (plugged in by its first button, or by PlugPad).
    void PressPad(uint64_t frame, PadButton button, int pad = 0);
    void ReleasePad(uint64_t frame, PadButton button, int pad = 0);
    void PlugPad(uint64_t frame, int pad, bool pluggedIn);

    // ---- at a moment between frames (seconds, unscaled timeline) ----
    void PressKeyAt(double seconds, KeyCode key);
    void ReleaseKeyAt(double seconds, KeyCode key);
    void PressFingerAt(double seconds, int finger, Vector2 position);
    void ReleaseFingerAt(double seconds, int finger);
    void PressPadAt(double seconds, PadButton button, int pad = 0);
    void ReleasePadAt(double seconds, PadButton button, int pad = 0);
    void PressMouseAt(double seconds, Vector2 position);

    void PressFingerNext(int finger, Vector2 position) { PressFinger(Next(), finger, position); }
    void MoveFingerNext(int finger, Vector2 position) { MoveFinger(Next(), finger, position); }
    void ReleaseFingerNext(int finger) { ReleaseFinger(Next(), finger); }
    void PressKeyNext(KeyCode key) { PressKey(Next(), key); }
    void ReleaseKeyNext(KeyCode key) { ReleaseKey(Next(), key); }

    size_t pending() const { return events_.size() + timed_.size(); }
    // Queues the events due by `frame`, or by the moment `frameTime` (seconds, unscaled) of
    // that frame, into Input (the harness hook calls this).
    void Deliver(uint64_t frame, double frameTime = -1);

private:
    struct Ev {
        uint64_t frame;
        enum Kind { Finger, Key, Text, MouseDown, MouseUp, MouseMove, Pad, PadPlug } kind;
        int finger = 0;
        TouchPhase phase = TouchPhase::Began;
        Vector2 position;
        KeyCode key = KeyCode::None;
        bool down = false;
        std::string text;
        uint64_t seq = 0;
        double time = -1;  // the *At forms: the moment it happens
        PadButton button = PadButton::None;
        int pad = 0;
    };
    uint64_t Next() const;
    void Add(Ev e);
    void AddTimed(double seconds, Ev e);
    void Queue(Ev& e);
    Vector2 LastPosition(int finger) const;
    std::vector<Ev> events_;
    std::vector<Ev> timed_;  // by time, then by when it was scripted
    std::vector<std::pair<int, Vector2>> lastPos_;
    Vector2 lastMouse_;
    uint64_t seq_ = 0;
};

// Installs an input system that reads no SDL events plus a scripted input fed before every
// harness frame. The script lives as long as the harness's engine.
ScriptedInput& InstallScriptedInput(Harness& h);

}  // namespace engine
