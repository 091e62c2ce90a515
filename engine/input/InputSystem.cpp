/*
 * Reads SDL's events and passes them on as queued input, with SDL's codes translated and its
 * timestamps moved to the engine's timeline. A frame has two steps: PollEvents fills the queues of
 * Input, and Deliver, once the clock has advanced, applies them through Input::Update. Quit, pause
 * and resize events bypass the queues and act during the poll. With SDL polling switched off, or
 * when SDL's events cannot start, Deliver still works on whatever else was queued. Open gamepads
 * are kept by instance id and are closed before their SDL subsystem is shut down.
 */
#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

namespace {

// Translates by SDL's keycode, which follows the keyboard layout and not the physical position of
// the key. Anything not listed becomes None, which QueueKey drops.
KeyCode MapKey(SDL_Keycode k) {
    // The three ranges rely on both enumerations running in the same unbroken order: SDLK_c is 2
    // past SDLK_a, and A + 2 is C. Inserting a value inside one of these runs of KeyCode would
    // shift the keys after it.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        // Both Enter keys give Return, so the game cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back key
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        default:
            return KeyCode::None;
    }
}

// SDL numbers extra buttons, such as paddles, after the standard ones; they become None and
// QueuePadButton ignores them.
PadButton MapPadButton(Uint8 b) {
    // SDL's standard layout is ours, in the same order.
    return b < static_cast<Uint8>(PadButton::Count) ? static_cast<PadButton>(b) : PadButton::None;
}

// SDL counts left, middle, right as 1, 2, 3, while Input uses 0 left, 1 right, 2 middle. Other
// buttons give -1, for which QueueMouseButton takes over just the position.
int MouseButton(Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

void WindowResized() {
    auto* r = RenderSystem::CurrentRenderer();
    // The SDL renderer refreshes its output size before the size is read below. Without a renderer
    // the cast gives null and the resize is not passed on.
    if (auto* sdl = dynamic_cast<SdlRenderer*>(r)) sdl->RefreshOutputSize();
    if (r) Screen::NotifyResized(r->OutputSize().width, r->OutputSize().height);
}

// True while the current pause was started by a window event, so that only such a pause is lifted
// by one.
bool g_pausedByWindow = false;

// If the game was already paused when the window was minimised, the flag stays false and restoring
// the window leaves the game paused. If it was running, the minimise pauses it and the restore
// resumes it.
void PauseFromWindow(bool paused) {
    if (paused) {
        if (!Application::isPaused()) {
            g_pausedByWindow = true;
            Application::SetPaused(true);
        }
    } else if (g_pausedByWindow) {
        g_pausedByWindow = false;
        Application::SetPaused(false);
    }
}

}  // namespace

InputSystem::InputSystem(bool pollSdl) : pollSdl_(pollSdl) {
    // State left by an earlier engine, such as a key still held, must not leak into this one.
    Input::Reset();
    if (pollSdl_ && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log::Warningf("input: cannot start SDL events: {}", SDL_GetError());
        // The failure is not fatal: from here on the system behaves as if it had been created
        // without polling.
        pollSdl_ = false;
    }
    // Pads: SDL announces every one already plugged in as "added" at the next poll.
    if (pollSdl_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            pads_ = true;
        else
            Log::Infof("input: no gamepad support: {}", SDL_GetError());
    }
}

// After Shutdown the map is already empty and this closes nothing.
InputSystem::~InputSystem() {
    ClosePads();
}

// Does not tell Input that the pads are gone. Shutdown makes up for that with Input::Reset.
void InputSystem::ClosePads() {
    for (auto& [id, pad] : openPads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    openPads_.clear();
}

// Takes SDL's device index, which is a position in the current device list and may change as pads
// come and go. Everything after opening uses the instance id, which stays with the pad while it is
// connected.
void InputSystem::OpenPad(int deviceIndex, double time) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warningf("input: cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (openPads_.count(id)) {  // announced twice (plugged in before start)
        // SDL counts how often a controller is opened, so this undoes the second open and leaves
        // the first handle usable.
        SDL_GameControllerClose(pad);
        return;
    }
    openPads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    // SDL may have no name for a pad and return null.
    Log::Infof("input: gamepad {} plugged in ({})", id, name ? name : "unnamed");
    Input::QueuePadConnected(id, true, time);
}

// Ignores ids that were not opened here, such as a joystick that SDL does not know as a game
// controller.
void InputSystem::ClosePad(int instanceId, double time) {
    auto it = openPads_.find(instanceId);
    if (it == openPads_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    openPads_.erase(it);
    Log::Infof("input: gamepad {} unplugged", instanceId);
    // Queued like a button event, so presses made before the unplugging are applied first.
    Input::QueuePadConnected(instanceId, false, time);
}

// Only gathers: the events wait in SDL's queue until PollSdl takes them. An event that arrives
// during a wait thus gets a stamp close to its real moment and not that of the next poll.
void InputSystem::WhileWaiting() {
    // Reading the platform's events into SDL's queue now stamps them with this moment.
    if (pollSdl_) SDL_PumpEvents();
}

// With now at 20.0 and a tick count of 5016, an event stamped 5000 is 16 ms old and lands at
// 19.984. Across the wrap, a count of 4 and a stamp of 4294967290 still give an age of 10 ms.
double InputSystem::EventSeconds(uint32_t timestamp, uint32_t ticksNow, double now) {
    // SDL stamps events in whole milliseconds of its own tick count; their age at this poll
    // places them on the engine's timeline. Differences in 32 bits survive the wrap.
    const uint32_t age = ticksNow - timestamp;
    // Also catches an event stamped just after ticksNow was read: its age is slightly negative,
    // which as an unsigned number is huge, so it gets the time of the poll.
    if (age > 10000) return now;  // a stamp from nowhere (a pushed event without one)
    return now - static_cast<double>(age) / 1000.0;
}

InputSystem* InputSystem::Install(bool pollSdl) {
    auto& engine = Engine::Get();
    // An engine has one input system; a second call returns it and ignores the new pollSdl value.
    if (auto* existing = engine.FindSystem<InputSystem>()) return existing;
    auto sys = std::make_shared<InputSystem>(pollSdl);
    // Taken before the move below, which leaves sys empty.
    InputSystem* raw = sys.get();
    engine.AddSystem(std::move(sys));
    return raw;
}

void InputSystem::PollEvents() {
    if (pollSdl_) PollSdl();
}

void InputSystem::Deliver() {
    // After the clock moved on: handlers of input events see this frame's time and count.
    Input::Update();
}

void InputSystem::PollSdl() {
    // Keep SDL's on-screen keyboard / IME in step with the input fields.
    if (Input::isTextInputActive() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::isTextInputActive())
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    // The moment of this poll on the engine's unscaled timeline, and SDL's tick count now.
    Engine* engine = Engine::Current();
    // Reads the clock at the poll itself and not the time of the current frame, because the ages
    // of the events are subtracted from it. The tick count is read right after it so that both
    // stand for the same moment.
    const double now =
        engine ? Time::UnscaledAt(engine->clock().Now()) : Time::unscaledTimeAsDouble();
    const uint32_t ticks = SDL_GetTicks();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const double at = EventSeconds(e.common.timestamp, ticks, now);
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on, so events behind the quit are still taken from the queue.
                Application::Quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                Application::SetPaused(true);
                break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
                Application::SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this for every change of size, including those made by the program
                    // itself, whereas its RESIZED event leaves those out.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        WindowResized();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        PauseFromWindow(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        PauseFromWindow(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // On a desktop the game keeps running when another window has the focus;
                        // there only minimising pauses it.
                        if (Application::isMobilePlatform()) PauseFromWindow(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (Application::isMobilePlatform()) PauseFromWindow(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions come normalised to the window.
                Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                          e.tfinger.y * static_cast<float>(Screen::height())};
                TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
                // Input works in pixels: an x of 0.25 on a screen 1080 wide becomes 270. SDL's
                // finger id serves as the raw id, and Input picks the small visible one.
                Input::QueueFinger(TouchSource::Screen, static_cast<int64_t>(e.tfinger.fingerId),
                                   ph, p, at);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also reports touches as mouse events under this id. Letting them through
                // would turn one touch into two fingers, one from Screen and one from Mouse. Moves
                // and the wheel are filtered for the same reason.
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already a finger
                Input::QueueMouseButton(
                    MouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, at);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueueMouseMove(
                    {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, at);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // The precise values keep the fractions of a step that touchpads and fine wheels
                // report.
                Input::QueueScroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats sent while a key is held are not new presses.
                if (e.key.repeat) break;
                Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN, at);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // Here which is a device index, while in the removal and button events it is the
                // instance id. Mixing them up would open or close the wrong pad.
                if (pads_) OpenPad(e.cdevice.which, at);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(e.cdevice.which, at);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // Buttons are accepted from open pads only. A late event from a pad already
                // removed would otherwise make UpdatePads add that pad again.
                if (openPads_.count(e.cbutton.which))
                    Input::QueuePadButton(e.cbutton.which, MapPadButton(e.cbutton.button),
                                          e.type == SDL_CONTROLLERBUTTONDOWN, at);
                break;
            case SDL_TEXTINPUT:
                // Typing outside an input field arrives as keys alone.
                if (Input::isTextInputActive()) Input::QueueText(e.text.text);
                break;
            default:
                break;
        }
    }
}

// Closes the devices first and the subsystems that own them afterwards. SDL counts how often a
// subsystem is started, so each successful start is matched by one quit, and clearing the flags
// keeps a second call from quitting again.
void InputSystem::Shutdown() {
    Haptics::Shutdown();
    ClosePads();
    if (pads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads_ = false;
    if (pollSdl_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    pollSdl_ = false;
    // Last, so that events still queued are dropped along with the held keys and pads.
    Input::Reset();
}

}  // namespace engine
