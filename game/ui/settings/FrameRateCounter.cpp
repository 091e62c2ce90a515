/*
 * Keeps one overlay for the whole run that counts frames and shows their rate in a corner box.
 * Install builds the canvas and box once; Update then counts each frame, and when a window has
 * passed it writes the rate into the label and starts again. The setting switches only the box.
 */
#include "game/ui/settings/FrameRateCounter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progress/SettingController.h"
#include "game/ui/ScreenKit.h"
#include "game/util/Texts.h"

namespace brindle {

using namespace engine;

FrameRateCounter* FrameRateCounter::Install() {
    if (auto* existing = FindObjectOfType<FrameRateCounter>()) return existing;
    GameObject* canvas = ScreenKit::NewCanvas("FrameRateCounter", SORTING_ORDER);
    DontDestroyOnLoad(canvas);
    auto* counter = canvas->AddComponent<FrameRateCounter>();
    Image* back = ScreenKit::NewImage("Box", canvas->transform(), "", {190, 64},
                                      ScreenKit::INK.WithAlpha(0.7f));
    back->raycastTarget = false;
    RectTransform* rt = back->rectTransform();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({12, -12});
    engine::Text* label = ScreenKit::NewText("Fps", rt, "", 38, {170, 56}, TextAnchor::MiddleCenter,
                                             ScreenKit::GOLD, true);
    label->raycastTarget = false;
    counter->box = back->gameObject();
    counter->label = label;
    back->gameObject()->SetActive(false);
    return counter;
}

void FrameRateCounter::Update() {
    const bool on = SettingController::showFrameRate();
    // Only the box is switched, not the canvas holding this component, so Update keeps running and
    // can show it again.
    if (GameObject* b = box.get(); b && b->activeSelf() != on) b->SetActive(on);
    const double now = Time::unscaledTimeAsDouble();
    if (since_ < 0) since_ = now;
    ++frames_;
    if (now - since_ < WINDOW_SECONDS) return;
    // Divides by the time that really passed, not the nominal window: 31 frames in 0.52 s give
    // 59.6, shown as 60.
    shown = static_cast<float>(frames_ / (now - since_));
    frames_ = 0;
    since_ = now;
    if (auto* t = label.get())
        t->text =
            Texts::Format("fps.counter", {std::to_string(static_cast<int>(std::lround(shown)))});
}

}  // namespace brindle
