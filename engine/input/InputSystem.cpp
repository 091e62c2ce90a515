#include "engine/input/InputSystem.h"

#include <SDL2/SDL.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

namespace {

KeyCode MapKey(SDL_Keycode k) {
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
        default:
            return KeyCode::None;
    }
}

int MouseButton(Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

void WindowResized() {
    auto* r = RenderSystem::CurrentRenderer();
    if (auto* sdl = dynamic_cast<SdlRenderer*>(r)) sdl->RefreshOutputSize();
    if (r) Screen::NotifyResized(r->OutputSize().width, r->OutputSize().height);
}

bool g_pausedByWindow = false;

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
    Input::Reset();
    if (pollSdl_ && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log::Warningf("input: cannot start SDL events: {}", SDL_GetError());
        pollSdl_ = false;
    }
}

InputSystem* InputSystem::Install(bool pollSdl) {
    auto& engine = Engine::Get();
    if (auto* existing = engine.FindSystem<InputSystem>()) return existing;
    auto sys = std::make_shared<InputSystem>(pollSdl);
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
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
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
                Input::QueueFinger(TouchSource::Screen, static_cast<int64_t>(e.tfinger.fingerId),
                                   ph, p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already a finger
                Input::QueueMouseButton(
                    MouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::QueueMouseMove(
                    {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                Input::QueueScroll({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_TEXTINPUT:
                if (Input::isTextInputActive()) Input::QueueText(e.text.text);
                break;
            default:
                break;
        }
    }
}

void InputSystem::Shutdown() {
    Haptics::Shutdown();
    if (pollSdl_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    pollSdl_ = false;
    Input::Reset();
}

}  // namespace engine
