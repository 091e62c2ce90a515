#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/testing/ScriptedInput.h"

using namespace engine;

namespace {

const char* Name(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// "id Phase x,y" for every touch of the frame, in order, joined by " | ".
std::string Touches() {
    std::string out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        if (!out.empty()) out += " | ";
        out += std::to_string(t.fingerId) + " " + Name(t.phase) + " " +
               std::to_string(static_cast<int>(t.position.x)) + "," +
               std::to_string(static_cast<int>(t.position.y));
    }
    return out;
}

// Steps frame by frame and compares each frame's touches with the table (frame 1 first).
void ExpectFrames(Harness& h, const std::vector<std::string>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        h.Step();
        EXPECT_EQ(Touches(), frames[i]) << "frame " << Time::frameCount();
    }
}

}  // namespace

//  finger 0   down ---- hold ---- move ---- hold ---- up
//  frame      1         2         3         4         5     6
TEST(Touches, OneFingerDownHoldMoveUp) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressFinger(1, 0, {100, 800});
    in.MoveFinger(3, 0, {120, 790});
    in.ReleaseFinger(5, 0);
    ExpectFrames(h, {"0 Began 100,800", "0 Stationary 100,800", "0 Moved 120,790",
                     "0 Stationary 120,790", "0 Ended 120,790", ""});
}

TEST(Touches, TwoFingersKeepTheirIdsAndAFreedIdIsReused) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressFinger(1, 7, {10, 10});  // platform ids are mapped to small finger ids
    in.PressFinger(2, 42, {20, 20});
    in.ReleaseFinger(3, 7);
    in.PressFinger(4, 99, {30, 30});  // takes id 0 again, listed after the older finger
    in.MoveFinger(5, 42, {25, 20});
    in.CancelFinger(5, 99);
    ExpectFrames(h, {
                        "0 Began 10,10",
                        "0 Stationary 10,10 | 1 Began 20,20",
                        "0 Ended 10,10 | 1 Stationary 20,20",
                        "1 Stationary 20,20 | 0 Began 30,30",
                        "1 Moved 25,20 | 0 Canceled 30,30",
                        "1 Stationary 25,20",
                    });
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch, no crash
}

// A tap shorter than a frame is never lost: Began now, Ended on the next frame.
TEST(Touches, TapInsideOneFrameShowsBeganThenEnded) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressFinger(2, 0, {50, 60});
    in.MoveFinger(2, 0, {55, 60});
    in.ReleaseFinger(2, 0);
    ExpectFrames(h, {"", "0 Began 55,60", "0 Ended 55,60", ""});
}

TEST(Touches, LeftMouseButtonIsAFinger) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressMouse(1, {200, 300});
    in.MoveMouse(2, {210, 300});
    in.ReleaseMouse(3);
    in.MoveMouse(4, {400, 400});  // moving without the button is no touch
    h.Step();
    EXPECT_EQ(Touches(), "0 Began 200,300");
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    h.Step();
    EXPECT_EQ(Touches(), "0 Moved 210,300");
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    h.Step();
    EXPECT_EQ(Touches(), "0 Ended 210,300");
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    h.Step();
    EXPECT_EQ(Touches(), "");
    EXPECT_EQ(Input::mousePosition(), (Vector2{400, 400}));

    Input::mouseAsTouch = false;
    in.PressMouse(5, {1, 1});
    h.Step();
    EXPECT_EQ(Touches(), "");
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::mouseAsTouch = true;
}

struct KeyFrame {
    bool down, held, up;
};

TEST(Keys, PressedHeldReleasedAcrossFrames) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressKey(1, KeyCode::D);
    in.ReleaseKey(3, KeyCode::D);
    in.PressKey(5, KeyCode::Escape);  // pressed and released between two frames
    in.ReleaseKey(5, KeyCode::Escape);
    const KeyFrame d[] = {
        {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (const auto& k : d) {
        h.Step();
        SCOPED_TRACE(testing::Message() << "frame " << Time::frameCount());
        EXPECT_EQ(Input::GetKeyDown(KeyCode::D), k.down);
        EXPECT_EQ(Input::GetKey(KeyCode::D), k.held);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::D), k.up);
        EXPECT_FALSE(Input::GetKey(KeyCode::F));
    }
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    h.Step();
    EXPECT_FALSE(Input::anyKeyDown());
}

// The lane keys: a key press becomes a finger on its lane in the same frame.
TEST(Touches, FingersInjectedForKeysShowInTheSameFrame) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    auto token = Input::onBeforeTouches.Subscribe([] {
        if (Input::GetKeyDown(KeyCode::J))
            Input::InjectTouch(Input::INJECTED_FINGER_BASE + 2, TouchPhase::Began, {300, 850});
        if (Input::GetKeyUp(KeyCode::J))
            Input::InjectTouch(Input::INJECTED_FINGER_BASE + 2, TouchPhase::Ended, {300, 850});
    });
    in.PressKey(1, KeyCode::J);
    in.ReleaseKey(3, KeyCode::J);
    ExpectFrames(h, {"1002 Began 300,850", "1002 Stationary 300,850", "1002 Ended 300,850", ""});
    Input::onBeforeTouches.Unsubscribe(token);

    Input::InjectTouch(5, TouchPhase::Began, {1, 2});  // from game code: seen next frame
    EXPECT_EQ(Touches(), "");
    h.Step();
    EXPECT_EQ(Touches(), "5 Began 1,2");
}

TEST(TextInput, TypedTextArrivesAsAnEventInItsFrame) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    std::vector<std::pair<uint64_t, std::string>> got;
    auto token = Input::onTextInput.Subscribe(
        [&](const std::string& s) { got.emplace_back(Time::frameCount(), s); });
    Input::StartTextInput();
    EXPECT_TRUE(Input::isTextInputActive());
    in.TypeText(2, "bạn ơi");
    h.Step(3);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<uint64_t, std::string>{2, "bạn ơi"}));
    Input::StopTextInput();
    Input::onTextInput.Unsubscribe(token);
}

TEST(Haptics, WithoutADeviceEachPulseIsAnnouncedAndLoggedAtDebugLevel) {
    Harness h;
    std::vector<HapticKind> kinds;
    auto token = Haptics::onPulse.Subscribe([&](HapticKind k) { kinds.push_back(k); });
    Haptics::Light();
    Haptics::Medium();
    Haptics::Vibrate();
    EXPECT_EQ(kinds, (std::vector<HapticKind>{HapticKind::Light, HapticKind::Medium,
                                              HapticKind::Vibrate}));
    int lines = 0;
    for (auto& e : h.log().Entries())
        lines += e.level == LogLevel::Debug && e.message.find("haptics") != std::string::npos;
    EXPECT_EQ(lines, 3);
    Haptics::enabled = false;
    Haptics::Light();
    EXPECT_EQ(kinds.size(), 3u);
    Haptics::enabled = true;
    Haptics::onPulse.Unsubscribe(token);
}

// Events keep their own moments: a key pressed and released between two frames of a 60 Hz
// harness shows both, in order, at the times they happened; an event without a time takes
// its frame's; no event is ever later than the frame that shows it.
//
//   frame      60 (1.0000 s)          61 (1.0167 s)          62
//   keys                 ^D down 1.004  ^D up 1.012  ^F 1.02 (frame 62)
TEST(EventTimes, KeysBetweenFramesKeepTheirMomentsInOrder) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressKeyAt(1.004, KeyCode::D);
    in.ReleaseKeyAt(1.012, KeyCode::D);
    in.PressKeyAt(1.020, KeyCode::F);
    in.PressKey(62, KeyCode::J);  // by frame: at the frame's own time
    h.Step(60);
    EXPECT_TRUE(Input::keyEvents().empty());
    h.Step();  // frame 61
    ASSERT_EQ(Input::keyEvents().size(), 2u);
    EXPECT_EQ(Input::keyEvents()[0].key, KeyCode::D);
    EXPECT_TRUE(Input::keyEvents()[0].down);
    EXPECT_DOUBLE_EQ(Input::keyEvents()[0].time, 1.004);
    EXPECT_FALSE(Input::keyEvents()[1].down);
    EXPECT_DOUBLE_EQ(Input::keyEvents()[1].time, 1.012);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    h.Step();  // frame 62
    ASSERT_EQ(Input::keyEvents().size(), 2u);
    EXPECT_DOUBLE_EQ(Input::keyEvents()[0].time, 1.020);
    EXPECT_DOUBLE_EQ(Input::keyEvents()[1].time, Time::unscaledTimeAsDouble());

    Input::QueueKey(KeyCode::K, true, 99.0);  // a stamp from the future: the frame's moment
    h.Step();
    ASSERT_EQ(Input::keyEvents().size(), 1u);
    EXPECT_DOUBLE_EQ(Input::keyEvents()[0].time, Time::unscaledTimeAsDouble());
}

// A finger's touch carries the moment of its press, then of its lift; a tap inside one frame
// shows Began at the press and Ended, the next frame, at the lift.
TEST(EventTimes, FingersCarryThePressAndTheLift) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    in.PressFingerAt(0.501, 0, {100, 800});
    in.ReleaseFingerAt(0.509, 0);
    h.StepSeconds(0.5 + 1.0 / 60);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.501);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.509);

    Input::InjectTouch(Input::INJECTED_FINGER_BASE, TouchPhase::Began, {1, 2}, 0.52);
    h.Step();
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).time, 0.52);
}

// Gamepads: buttons of any pad, with their moments; unplugging a pad releases what it held at
// that moment, and plugging in or out is announced in its frame.
TEST(Gamepads, ButtonsWithTimesAndUnpluggingReleasesThem) {
    Harness h;
    auto& in = InstallScriptedInput(h);
    std::vector<std::pair<int, bool>> plugs;
    auto token =
        Input::onPadConnected.Subscribe([&](int pad, bool on) { plugs.emplace_back(pad, on); });
    in.PlugPad(1, 7, true);
    in.PressPadAt(0.03, PadButton::DpadLeft, 7);
    in.PressPad(3, PadButton::A, 7);
    in.PlugPad(5, 7, false);
    h.Step();
    EXPECT_EQ(Input::padCount(), 1);
    EXPECT_EQ(plugs, (std::vector<std::pair<int, bool>>{{7, true}}));
    h.Step();  // 0.0333 s
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::DpadLeft));
    ASSERT_EQ(Input::padEvents().size(), 1u);
    EXPECT_DOUBLE_EQ(Input::padEvents()[0].time, 0.03);
    h.Step();
    EXPECT_TRUE(Input::GetPadButton(PadButton::DpadLeft));
    EXPECT_FALSE(Input::GetPadButtonDown(PadButton::DpadLeft));
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
    h.Step(2);  // frame 5: unplugged
    EXPECT_EQ(Input::padCount(), 0);
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
    ASSERT_EQ(Input::padEvents().size(), 2u);  // both come up at the unplugging
    EXPECT_FALSE(Input::padEvents()[0].down);
    EXPECT_FALSE(Input::padEvents()[1].down);
    EXPECT_EQ(plugs.size(), 2u);
    Input::onPadConnected.Unsubscribe(token);
}
