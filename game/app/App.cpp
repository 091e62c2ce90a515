#include "game/app/App.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlRenderer.h"
#include "game/app/GalleryScene.h"

namespace brindle {

using namespace engine;

namespace {

// Saves frames as DIR/frame-000120.png: every Nth frame when asked, and the last one.
class Screenshots {
public:
    explicit Screenshots(const CommandLine& o) : o_(o) {
        if (o_.screenshotDir.empty()) return;
        token_ = RenderSystem::onFrameRendered.Subscribe([this](Renderer& r) { OnFrame(r); });
    }
    ~Screenshots() { RenderSystem::onFrameRendered.Unsubscribe(token_); }

    // After the loop: the last frame drawn, if it was not saved already.
    void SaveLast() {
        if (o_.screenshotDir.empty() || lastTried_ == Time::frameCount()) return;
        if (auto* r = RenderSystem::CurrentRenderer()) Save(*r, Time::frameCount());
    }
    bool failed() const { return failed_; }

private:
    void OnFrame(Renderer& r) {
        uint64_t f = Time::frameCount();
        bool every = o_.screenshotEvery > 0 && f % static_cast<uint64_t>(o_.screenshotEvery) == 0;
        if (every || f == o_.frames) Save(r, f);
    }
    void Save(Renderer& r, uint64_t frame) {
        lastTried_ = frame;
        std::string path = Paths::Join(o_.screenshotDir, fmt::format("frame-{:06}.png", frame));
        PixelImage img = r.ReadPixels();
        if (!img.empty() && img.SavePNG(path)) {
            Log::Infof("saved {}", path);
        } else {
            failed_ = true;
        }
    }
    const CommandLine& o_;
    EventToken token_;
    uint64_t lastTried_ = 0;
    bool failed_ = false;
};

// Desktop keys that belong to the program rather than a screen: F11 toggles fullscreen.
class AppKeys : public Component {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::F11)) Screen::SetFullScreen(!Screen::fullScreen());
    }
};

std::unique_ptr<Renderer> MakeRenderer(const CommandLine& o, std::string* why) {
    if (o.headless && o.screenshotDir.empty())
        return std::make_unique<NullRenderer>(o.windowWidth, o.windowHeight);
    SdlRendererOptions ro;
    ro.width = o.windowWidth;
    ro.height = o.windowHeight;
    ro.offscreen = o.headless;
    ro.fullscreen = o.fullscreen;
    auto r = SdlRenderer::Create(ro, why);
    if (r && !o.screenshotDir.empty()) r->SetKeepLastFrame(true);
    return r;
}

}  // namespace

int RunApp(const CommandLine& o) {
    if (!o.dataDir.empty()) Paths::SetPersistentDataPath(o.dataDir);
    Engine engine;
    Time::SetTargetFrameRate(60);

    std::string why;
    auto renderer = MakeRenderer(o, &why);
    if (!renderer) {
        std::fprintf(stderr,
                     "brindle: cannot open a window: %s\n"
                     "Run with --headless to play without a display "
                     "(add --screenshot DIR to save pictures).\n",
                     why.c_str());
        return EXIT_NO_WINDOW;
    }
    RenderSystem::Install(std::move(renderer));
    InputSystem::Install(true);
    Screenshots shots(o);

    auto* keys = GameObject::Create("AppKeys");
    keys->AddComponent<AppKeys>();
    DontDestroyOnLoad(keys);

    RegisterGalleryScene();
    SceneManager::LoadScene(GALLERY_SCENE);
    SceneManager::ProcessPendingLoad();  // built before the first frame is drawn

    engine.Run(true, o.frames);
    shots.SaveLast();
    engine.Shutdown();
    return shots.failed() ? EXIT_SCREENSHOT_FAILED : 0;
}

}  // namespace brindle
