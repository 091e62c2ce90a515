#pragma once
// The render system draws each frame in the engine's render phase:
//   1. clear to the main camera's background colour (black without a camera)
//   2. the world: every active Renderable, through the main camera, in sorting order
//   3. overlay passes by order (the UI's canvases, the debug console), in screen pixels
// then, after the end-of-frame waits, raises onFrameRendered (screenshots read pixels there)
// and presents.
//
//   RenderSystem::Install(std::make_unique<NullRenderer>());         // logic tests, headless
//   int id = RenderSystem::AddOverlayPass(100, [](Renderer& r) { ... });
//
// Overlay passes are kept across engines and render systems (a module registers once); a pass
// is called only while a render system is drawing.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;

    // Makes a render system around `renderer`, adds it to the running engine and makes it the
    // current one. Returns it (owned by the engine).
    static RenderSystem* Install(std::unique_ptr<Renderer> renderer);
    static RenderSystem* Current();      // nullptr when none is installed
    static Renderer* CurrentRenderer();  // nullptr when none is installed

    Renderer& renderer() { return *renderer_; }
    bool drawing = true;  // false: frames are not drawn (and not presented)
    int lastWorldDrawCount() const { return lastWorldDraws_; }

    // order: lower first; the UI uses 100, the debug console 1000. Returns an id for removal.
    static int AddOverlayPass(int order, std::function<void(Renderer&)> pass);
    static void RemoveOverlayPass(int id);

    static inline Event<Renderer&> onFrameRendered;  // the finished frame, before presenting

    void Render() override;
    void EndFrame() override;
    void Shutdown() override;

    // Draws the world pass only (tests, tools): the main camera's view of every Renderable.
    void DrawWorld(Renderer& r);

private:
    std::unique_ptr<Renderer> renderer_;
    bool frameOpen_ = false;
    int lastWorldDraws_ = 0;
};

}  // namespace engine
