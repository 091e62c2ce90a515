/*
 * Sizes each root canvas to the screen and draws, or hit-tests, the graphics below it. Canvases
 * enter themselves in UISystem's list when enabled and leave it when disabled; Canvases() picks
 * the active roots from it, lowest sortingOrder first. Draw updates a root's scale and size, lays
 * out its tree and then walks it, and RaycastAll takes the same walk with a point in place of a
 * renderer. On the way down the walk carries group alpha, raycast blocking and mask clips.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Canvas ----

RectTransform* Canvas::rectTransform() const {
    return gameObject() ? gameObject()->ReplaceTransform<RectTransform>() : nullptr;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform() ? transform()->Parent() : nullptr; t; t = t->Parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::Of(const Component* comp) {
    Canvas* found = nullptr;
    // Keeps climbing after a match, so the outermost enabled canvas wins.
    for (Transform* t = comp ? comp->transform() : nullptr; t; t = t->Parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

void Canvas::SetScaleFactor(float s) {
    explicitScale_ = s > 0 && std::isfinite(s) ? s : 1;
    UpdateRoot();
}

void Canvas::UpdateRoot() {
    if (!isRootCanvas()) return;
    auto* rt = rectTransform();
    if (!rt) return;
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->enabled() ? scaler->CurrentScale() : explicitScale_;
    // Written as !(s > 0) so that NaN is caught too; s divides the size below.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    scaleFactor_ = s;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    rt->SetLocalScale({s, s, 1});
    rt->SetLocalRotation(0);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition({w / 2, h / 2});
    // Size times scale gives the screen back: 1080 x 1920 at s = 2 makes a canvas of 540 x 960
    // units, centred on pixel (540, 960).
    Vector2 size{w / s, h / s};
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
}

void Canvas::ForceUpdateCanvases() {
    auto* ui = UISystem::Find();
    if (!ui) return;
    for (auto* c : ui->Canvases()) {
        c->UpdateRoot();
        LayoutGroup::LayoutTree(c->gameObject());
    }
}

void Canvas::Awake() {
    // The result is dropped: UpdateRoot returns early for a nested canvas, so this call is what
    // gets ReplaceTransform run for one.
    rectTransform();
    UISystem::EnsureOverlayPass();
    UpdateRoot();
}

void Canvas::OnEnable() {
    if (auto* ui = UISystem::Current()) ui->Register(this);
}

void Canvas::OnDisable() {
    // Find rather than Current, so that leaving does not create a system during shutdown.
    if (auto* ui = UISystem::Find()) ui->Unregister(this);
}

// ---- CanvasScaler ----

float CanvasScaler::ComputeScale(Vector2 screen, Vector2 ref, float match) {
    if (screen.x <= 0 || screen.y <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blend in log space so that halving one side and doubling the other cancel out.
    float logW = std::log2(screen.x / ref.x), logH = std::log2(screen.y / ref.y);
    // A 1080 x 480 screen with a 540 x 960 reference gives logs of 1 and -1; match 0.5 lands on 0
    // and so a scale of 1, where averaging 2 and 0.5 would give 1.25.
    return std::exp2(logW + (logH - logW) * match);
}

float CanvasScaler::CurrentScale() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    return ComputeScale({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        referenceResolution, matchWidthOrHeight);
}

void CanvasScaler::Awake() {
    if (auto* c = GetComponent<Canvas>()) c->UpdateRoot();
}

// ---- CanvasGroup ----

namespace {
// Calls f for the enabled groups from go upwards until f returns false or a group that ignores its
// parents has been counted. A null go calls nothing, which leaves the callers at alpha 1 or true.
template <typename F>
void ForGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->Parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1;
    ForGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::GroupInteractable(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) {
        on = on && g.interactable;
        return on;
    });
    return on;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject* go) {
    bool on = true;
    ForGroups(go, [&](const CanvasGroup& g) {
        on = on && g.blocksRaycasts;
        return on;
    });
    return on;
}

// ---- UISystem ----

UISystem* UISystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<UISystem>() : nullptr;
}

UISystem* UISystem::Current() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<UISystem>()) return s;
    auto s = std::make_shared<UISystem>();
    auto* raw = s.get();
    e->AddSystem(std::move(s));
    return raw;
}

void UISystem::EnsureOverlayPass() {
    static bool added = false;
    if (added) return;
    added = true;
    // The flag lasts for the whole process while engines may come and go, so the pass looks the
    // system up each time instead of holding a pointer.
    RenderSystem::AddOverlayPass(100, [](Renderer& r) {
        if (auto* ui = UISystem::Find()) ui->Draw(r);
    });
}

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    // Nested canvases are left out, as the walk from their root reaches them.
    for (auto* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {

struct Walker {
    Renderer* r = nullptr;  // drawing, or null when hit testing
    Vector2 point;          // hit testing: screen pixels, y down
    std::vector<Graphic*>* hits = nullptr;
    std::vector<Rect> clips;  // screen rectangles, y down
    int drawn = 0;

    static Rect ScreenRect(const RectTransform* rt) {
        Rect w = rt->worldRect();
        // World y grows upwards, so the top edge, yMax, supplies the rectangle's y on screen.
        return {w.x, RectTransform::ScreenPointFromWorld({0, w.yMax(), 0}).y, w.width, w.height};
    }

    void Visit(GameObject* go, float alpha, bool blocks) {
        if (!go->activeInHierarchy()) return;
        // Groups are read in a pass of their own, so one listed after a graphic still affects it.
        // alpha and blocks are copies, which keeps siblings apart.
        for (const auto& c : go->Components()) {
            auto* g = dynamic_cast<CanvasGroup*>(c.get());
            if (!g || !g->enabled()) continue;
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
        }
        bool masked = false;
        for (const auto& c : go->Components()) {
            auto* comp = c.get();
            if (comp->destroyed() || !comp->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(comp)) {
                if (r) {
                    // Only drawing looks at alpha; a fully transparent graphic can still be hit.
                    if (alpha > 0) {
                        g->Draw(*r, alpha);
                        ++drawn;
                    }
                } else if (hits && blocks && g->raycastTarget && InClips() &&
                           g->IsRaycastHit(point)) {
                    hits->push_back(g);
                }
            } else if (dynamic_cast<RectMask2D*>(comp) && !masked) {
                if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) {
                    // One clip for an object at most, to match the single pop below. Graphics
                    // listed before the mask on the same object are not clipped by it.
                    masked = true;
                    Rect s = ScreenRect(rt);
                    clips.push_back(s);
                    if (r) r->PushClipRect(s);
                }
            }
        }
        for (auto* child : go->transform()->Children()) Visit(child->gameObject(), alpha, blocks);
        if (masked) {
            clips.pop_back();
            if (r) r->PopClipRect();
        }
    }
    bool InClips() const {
        for (const auto& c : clips)
            if (!c.Contains(point)) return false;
        return true;
    }
};

}  // namespace

void UISystem::Draw(Renderer& r) {
    int drawn = 0;
    for (auto* c : Canvases()) {
        try {
            c->UpdateRoot();
            LayoutGroup::LayoutTree(c->gameObject());
            Walker w;
            w.r = &r;
            w.Visit(c->gameObject(), 1, true);
            drawn += w.drawn;
        } catch (const std::exception& e) {
            // One failing canvas does not stop the rest; its graphics are missing from the count.
            Log::Errorf("drawing canvas '{}' threw: {}", c->name(), e.what());
        }
    }
    lastDrawCount_ = drawn;
}

void UISystem::Render() {
    // With a renderer present, the overlay pass sizes and lays out in Draw; without one it has to
    // happen here.
    if (!RenderSystem::Current()) Canvas::ForceUpdateCanvases();
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 p) const {
    std::vector<Graphic*> out;
    auto canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        std::vector<Graphic*> hits;
        Walker w;
        w.point = p;
        w.hits = &hits;
        w.Visit((*it)->gameObject(), 1, true);
        // Front to back: canvases drawn as {A, B} and then {C, D} come out as D, C, B, A.
        out.insert(out.end(), hits.rbegin(), hits.rend());  // later drawn = on top
    }
    return out;
}

Graphic* UISystem::RaycastTopmost(Vector2 p) const {
    auto all = RaycastAll(p);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
