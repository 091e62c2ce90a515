// The two loading overlays' templates: the game's purple backdrop with the lane-coloured
// spinner turning, the progress bar and the percentage under it.
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/SceneLoading.h"
#include "game/ui/ScreenKit.h"
#include "game/util/IdleLoops.h"

namespace brindle {

using namespace engine;

namespace {

// Above every scene's canvases and popups (the debug console draws above this).
constexpr int ALPHA_LOADING_ORDER = 900;
// Ten below the alpha overlay, so the alpha one is drawn on top when both are up.
constexpr int SCENE_LOADING_ORDER = 890;

// Plain pointers into one freshly built overlay. The objects live in the tree under root; the
// struct just carries them to the template lambda that wires them.
struct LoadingParts {
    GameObject* root = nullptr;
    Image* bg = nullptr;
    RectTransform* content = nullptr;
    Image* fill = nullptr;
    engine::Text* label = nullptr;
};

// Builds the pieces both overlays share but adds neither overlay component; each RegisterTemplate
// lambda does that and stores the returned pointers in it.
LoadingParts BuildLoading(const char* name, int order, Transform* parent) {
    LoadingParts p;
    p.root = ScreenKit::NewCanvas(name, order, parent);
    auto* rootRect = p.root->GetComponent<Canvas>()->rectTransform();

    p.bg = ScreenKit::NewImage("Bg", rootRect, "art/ui/loading_bg", {0, 0});
    // Without the backdrop art the image is coloured as a plain panel, so the screen is still
    // covered.
    if (!p.bg->sprite()) p.bg->color = ScreenKit::PANEL;
    ScreenKit::Stretch(p.bg->rectTransform());

    // Everything except the backdrop hangs under this one rectangle, so a caller can fade or
    // switch it apart from the backdrop.
    p.content = ScreenKit::NewRect("Content", rootRect);
    ScreenKit::Stretch(p.content);

    Image* spinner =
        ScreenKit::NewImage("Spinner", p.content, "art/ui/loading_spinner", {220, 220});
    spinner->raycastTarget = false;
    spinner->rectTransform()->SetAnchoredPosition({0, 130});
    spinner->gameObject()->AddComponent<RotationLoop>()->timePerLoop = 1.6f;

    Image* frame = ScreenKit::NewImage("Bar", p.content, "art/ui/bar_frame", {640, 64});
    frame->raycastTarget = false;
    frame->rectTransform()->SetAnchoredPosition({0, -80});
    p.fill = ScreenKit::NewImage("Fill", frame->rectTransform(), "art/ui/bar_fill", {0, 0});
    p.fill->raycastTarget = false;
    p.fill->type = Image::Type::Filled;
    p.fill->fillMethod = Image::FillMethod::Horizontal;
    p.fill->fillOrigin = 0;
    p.fill->fillAmount = 0;
    RectTransform* fillRect = p.fill->rectTransform();
    // The fill spans the frame less 13 units on each side: 640 x 64 leaves 614 x 38, and resizing
    // the frame carries the fill along.
    fillRect->SetAnchors({0, 0}, {1, 1});
    fillRect->SetOffsetMin({13, 13});
    fillRect->SetOffsetMax({-13, -13});

    p.label = ScreenKit::NewText("LoadingText", p.content, "0%", 72, {600, 100},
                                 TextAnchor::MiddleCenter, Color::White(), true);
    p.label->rectTransform()->SetAnchoredPosition({0, -185});
    return p;
}

}  // namespace

void AlphaLoading::RegisterTemplate() {
    Templates::Register(TEMPLATE_NAME, [](Transform* parent) {
        LoadingParts p = BuildLoading(TEMPLATE_NAME, ALPHA_LOADING_ORDER, parent);
        // Starts transparent and lets touches through until StartLoading.
        p.bg->color = p.bg->color.WithAlpha(0);
        p.bg->raycastTarget = false;
        auto* group = p.content->gameObject()->AddComponent<CanvasGroup>();
        group->alpha = 0;
        // Covers the whole content, the label included, whose own raycastTarget BuildLoading
        // leaves as it was made.
        group->blocksRaycasts = false;
        auto* overlay = p.root->AddComponent<AlphaLoading>();
        overlay->bg = p.bg;
        overlay->loadingText = p.label;
        overlay->content = group;
        overlay->progressFill = p.fill;
        return p.root;
    });
}

void SceneLoading::RegisterTemplate() {
    Templates::Register(TEMPLATE_NAME, [](Transform* parent) {
        LoadingParts p = BuildLoading(TEMPLATE_NAME, SCENE_LOADING_ORDER, parent);
        auto* screen = p.root->AddComponent<SceneLoading>();
        // This overlay keeps the backdrop and the content as whole objects, where AlphaLoading
        // keeps the image and a group; nothing is made transparent here.
        screen->bg = p.bg->gameObject();
        screen->content = p.content->gameObject();
        screen->loadingText = p.label;
        screen->progressFill = p.fill;
        return p.root;
    });
}

}  // namespace brindle
