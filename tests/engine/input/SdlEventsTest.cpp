// The input system's translation of SDL events, fed through SDL's own queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/RenderTesting.h"

using namespace engine;

namespace {

class SdlEvents : public testing::Test {
protected:
    void SetUp() override {
        InstallNullRenderer(h, 540, 960);
        InputSystem::Install(true);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Mouse(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    Harness h;
};

}  // namespace

TEST_F(SdlEvents, KeysIgnoreRepeatsAndBackIsEscape) {
    Key(SDL_KEYDOWN, SDLK_d);
    Key(SDL_KEYDOWN, SDLK_AC_BACK);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Key(SDL_KEYDOWN, SDLK_d, 1);  // auto-repeat: not a new press
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    Key(SDL_KEYUP, SDLK_d);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
}

TEST_F(SdlEvents, FingersInScreenPixelsAndTouchMiceAreNotCountedTwice) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 270, 240);  // SDL's copy of the same finger
    h.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{270, 240}));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Mouse(SDL_MOUSEBUTTONDOWN, 0, 10, 20);  // a real mouse: a second finger
    Finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
    h.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{10, 20}));
}

TEST_F(SdlEvents, MinimisingPausesAndQuitEndsTheLoop) {
    Window(SDL_WINDOWEVENT_MINIMIZED);
    h.Step();
    EXPECT_TRUE(Application::isPaused());
    Window(SDL_WINDOWEVENT_RESTORED);
    h.Step();
    EXPECT_FALSE(Application::isPaused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    h.Step();
    EXPECT_TRUE(Application::quitRequested());
}

// SDL's millisecond stamps are placed on the engine's timeline by their age at the poll; the
// 32-bit tick count may wrap between the two.
TEST(SdlEventTimes, StampsBecomeMomentsOnTheEngineTimeline) {
    EXPECT_DOUBLE_EQ(InputSystem::EventSeconds(1000, 1012, 5.0), 4.988);
    EXPECT_DOUBLE_EQ(InputSystem::EventSeconds(0xFFFFFFF0u, 6, 5.0), 5.0 - 0.022);
    EXPECT_DOUBLE_EQ(InputSystem::EventSeconds(5000, 1000, 5.0), 5.0);  // not from this clock
}

TEST_F(SdlEvents, AKeyCarriesTheMomentSdlStampedIt) {
    h.Step(10);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_f;
    Push(e);  // stamped now by SDL's own clock
    h.Step();
    ASSERT_EQ(Input::keyEvents().size(), 1u);
    // Pushed just before the frame began: within a few milliseconds of it, never after.
    EXPECT_LE(Input::keyEvents()[0].time, Time::unscaledTimeAsDouble());
    EXPECT_GT(Input::keyEvents()[0].time, Time::unscaledTimeAsDouble() - 0.05);
}
