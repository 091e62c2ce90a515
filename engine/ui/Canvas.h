#pragma once
// Canvases: roots of interface trees, drawn after the world in the render system's overlay
// pass (order 100), by sortingOrder and then in hierarchy order (parents first, siblings by
// index: later siblings on top).
//
//   auto* root = UI::CreateCanvas("HUD", {1080, 1920}, /*match=*/0);   // see UIFactory.h
//
// A root canvas covers the screen: its rectangle is the screen size divided by its scale
// factor (canvas units), its world position the screen centre, its scale the scale factor.
// The CanvasScaler beside it picks the scale factor from the screen and a reference size.
// CanvasGroup fades and locks a subtree; RectMask2D clips its children to its rectangle.
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic;
class RectTransform;
class Renderer;

class Canvas : public Component {
public:
    int sortingOrder = 0;  // higher draws later (on top) and is hit first

    RectTransform* rectTransform() const;
    float scaleFactor() const { return scaleFactor_; }
    // Without a CanvasScaler: the screen pixels per canvas unit (1 by default).
    void SetScaleFactor(float s);
    bool isRootCanvas() const;
    // The root canvas above `c` (itself when it is one); null outside any canvas.
    static Canvas* Of(const Component* c);

    // Sizes the root from the screen and its scaler, and lays its tree out.
    void UpdateRoot();
    // Every canvas now: sizes, layout groups, then everything below them.
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1;
    float explicitScale_ = 1;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};  // canvas units of the reference screen
    float matchWidthOrHeight = 0;             // 0: match the width, 1: the height, between: blend
    float scaleFactor = 1;                    // ConstantPixelSize

    // Screen pixels per canvas unit for a screen size (logarithmic blend of the two ratios).
    static float ComputeScale(Vector2 screen, Vector2 reference, float match);
    float CurrentScale() const;
    void Awake() override;
};

class CanvasGroup : public Component, public AnimatedColorTarget {
public:
    float alpha = 1;             // multiplies the alpha of everything below
    bool interactable = true;    // false: widgets below take no input
    bool blocksRaycasts = true;  // false: nothing below can be hit
    bool ignoreParentGroups = false;

    // Products along the chain of groups above (and on) `go`.
    static float GroupAlpha(const GameObject* go);
    static bool GroupInteractable(const GameObject* go);
    static bool GroupBlocksRaycasts(const GameObject* go);

    Color AnimatedColor() const override { return {1, 1, 1, alpha}; }
    void SetAnimatedColor(Color c) override { alpha = c.a; }
};

// Clips the drawing and the hits of its children to its rectangle.
class RectMask2D : public Component {};

// The per-engine list of canvases, the overlay pass that draws them and the hit test.
class UISystem : public EngineSystem {
public:
    static UISystem* Current();  // added to the running engine when missing
    static UISystem* Find();

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    std::vector<Canvas*> Canvases() const;  // active root canvases, by sortingOrder

    // Draws every canvas (the overlay pass calls this), laying each out first.
    void Draw(Renderer& r);
    // Without a render system (logic tests, headless runs) the layout still runs each frame.
    void Render() override;
    // Graphics that can be hit at a screen point (pixels, y down), topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenYDown) const;
    Graphic* RaycastTopmost(Vector2 screenYDown) const;

    int lastDrawCount() const { return lastDrawCount_; }
    // Registers the overlay pass once per process.
    static void EnsureOverlayPass();

private:
    std::vector<Canvas*> canvases_;
    int lastDrawCount_ = 0;
};

}  // namespace engine
