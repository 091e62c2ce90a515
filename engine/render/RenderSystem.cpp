/*
 * Draws a frame in two steps: Render clears, draws the world and runs the overlay passes, and
 * EndFrame raises onFrameRendered and then presents. frameOpen_ links the two, so EndFrame does
 * nothing unless Render got as far as starting a frame. The current system and the pass list are
 * file-wide state: Install, the destructor and Shutdown maintain the first, while the passes
 * outlive any one system.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderable.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// Not an owner; the engine holds the system, so the destructor and Shutdown clear this to keep it
// from dangling.
RenderSystem* g_current = nullptr;

struct OverlayPass {
    int id;
    int order;
    std::function<void(Renderer&)> fn;
};

// Allocated once and never deleted, so passes can still be removed while static objects are being
// destroyed.
std::vector<OverlayPass>& Passes() {
    static auto* v = new std::vector<OverlayPass>();
    return *v;
}
// Starts at 1 because AddOverlayPass returns 0 for an empty function.
int g_nextPassId = 1;

struct Item {
    Renderable* r;
    int order;
    float z;
};

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {}

RenderSystem::~RenderSystem() {
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Install(std::unique_ptr<Renderer> renderer) {
    if (!renderer) return nullptr;
    auto& engine = Engine::Get();
    RenderSystem* sys = engine.FindSystem<RenderSystem>();
    if (sys) {
        sys->renderer_ = std::move(renderer);  // one render system per engine
    } else {
        auto owned = std::make_shared<RenderSystem>(std::move(renderer));
        sys = owned.get();
        engine.AddSystem(std::move(owned));
    }
    g_current = sys;
    // Runs after g_current is set, so onResize handlers that ask Screen for its size reach the new
    // renderer.
    auto size = sys->renderer_->OutputSize();
    Screen::NotifyResized(size.width, size.height);
    return sys;
}

RenderSystem* RenderSystem::Current() {
    return g_current;
}

Renderer* RenderSystem::CurrentRenderer() {
    return g_current ? g_current->renderer_.get() : nullptr;
}

int RenderSystem::AddOverlayPass(int order, std::function<void(Renderer&)> pass) {
    if (!pass) return 0;
    auto& v = Passes();
    int id = g_nextPassId++;
    // Stable by order: a pass goes after every pass of the same or lower order.
    auto at = std::upper_bound(v.begin(), v.end(), order,
                               [](int o, const OverlayPass& p) { return o < p.order; });
    // With orders 100 and 1000 registered, another 100 lands between them.
    v.insert(at, OverlayPass{id, order, std::move(pass)});
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    auto& v = Passes();
    v.erase(std::remove_if(v.begin(), v.end(), [id](const OverlayPass& p) { return p.id == id; }),
            v.end());
}

void RenderSystem::DrawWorld(Renderer& r) {
    lastWorldDraws_ = 0;
    Camera* cam = Camera::main();
    if (!cam) return;
    std::vector<Item> items;
    for (GameObject* root : World::Current().Roots()) {
        root->VisitTree(false, [&](const GameObject* go) {
            for (auto& c : go->Components()) {
                auto* rend = dynamic_cast<Renderable*>(c.get());
                if (rend && rend->enabled() && !rend->destroyed())
                    items.push_back({rend, rend->sortingOrder, go->transform()->Position().z});
            }
            return true;
        });
    }
    // Lower order first; within an order the farther (larger z) first; then hierarchy order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.z > b.z;
    });
    Rect view = cam->pixelRect();
    bool clip =
        view.x > 0 || view.y > 0 || view.width < Screen::width() || view.height < Screen::height();
    // A camera that covers the whole screen needs no clip. Exceptions from Draw are caught inside
    // the loop, so the matching pop is always reached.
    if (clip) r.PushClipRect(view);
    for (auto& it : items) {
        try {
            it.r->Draw(r, *cam);
            // Counts completed draws only; a Renderable that throws is logged and skipped.
            ++lastWorldDraws_;
        } catch (const std::exception& e) {
            Log::Errorf("drawing {} threw: {}", it.r->name(), e.what());
        } catch (...) {
            Log::Errorf("drawing {} threw", it.r->name());
        }
    }
    if (clip) r.PopClipRect();
}

void RenderSystem::Render() {
    if (!drawing || !renderer_) return;
    Camera* cam = Camera::main();
    Color clear = cam ? cam->backgroundColor : Color::Black();
    // Set before BeginFrame, because a renderer that refuses the frame still expects its EndFrame
    // call.
    frameOpen_ = true;
    if (!renderer_->BeginFrame(clear)) return;
    DrawWorld(*renderer_);
    // Working on a copy means a pass added now first runs next frame, and one removed now still
    // runs in this one.
    auto passes = Passes();  // a pass may add or remove passes
    for (auto& p : passes) {
        try {
            p.fn(*renderer_);
        } catch (const std::exception& e) {
            Log::Errorf("overlay pass {} threw: {}", p.id, e.what());
        } catch (...) {
            Log::Errorf("overlay pass {} threw", p.id);
        }
        renderer_->ClearClipRect();  // a pass cannot leave its mask on the next one
    }
}

void RenderSystem::EndFrame() {
    if (!frameOpen_ || !renderer_) return;
    // Cleared first, so a second EndFrame without a new Render does not present again.
    frameOpen_ = false;
    onFrameRendered.Raise(*renderer_);
    renderer_->EndFrame();
}

// Once the renderer is gone, Render and EndFrame return early and Screen falls back to its default
// size.
void RenderSystem::Shutdown() {
    renderer_.reset();
    if (g_current == this) g_current = nullptr;
}

}  // namespace engine
