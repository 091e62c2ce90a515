/*
 * Creates a renderer of the asked size, hands its ownership to RenderSystem and returns a plain
 * pointer for the test to use.
 */
#include "engine/testing/RenderTesting.h"

#include "engine/render/RenderSystem.h"

namespace engine {

NullRenderer* InstallNullRenderer(Harness& h, int width, int height) {
    auto r = std::make_unique<NullRenderer>(width, height);
    NullRenderer* raw = r.get();
    (void)h;  // the harness's engine is the current one
    RenderSystem::Install(std::move(r));
    return raw;
}

SdlRenderer* InstallOffscreenRenderer(Harness& h, int width, int height) {
    (void)h;
    SdlRendererOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    auto r = SdlRenderer::Create(o);
    // Nothing is installed on failure, so the renderer in place before, if any, stays.
    if (!r) return nullptr;
    SdlRenderer* raw = r.get();
    RenderSystem::Install(std::move(r));
    return raw;
}

}  // namespace engine
