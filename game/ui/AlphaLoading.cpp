/*
 * Runs the loading overlay through its life: Instance finds or builds the one overlay,
 * StartLoading fades it in, Update advances the count, and End fades it out and schedules its
 * removal. The fades act only on bg; LateUpdate copies bg's opacity to the rest of the content.
 * The ending_ flag links the two directions: it keeps a second removal from starting and lets
 * StartLoading call off a pending one.
 */
#include "game/ui/AlphaLoading.h"

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/LoadingProgress.h"

namespace brindle {

using namespace engine;

// An overlay already marked destroyed counts as none, so a new one is made. The result is null
// without a running engine or when the template lacks the component.
AlphaLoading* AlphaLoading::Instance() {
    if (auto* live = mInstance.get(); live && !live->destroyed()) return live;
    if (!Engine::Current()) return nullptr;
    if (!Templates::Has(TEMPLATE_NAME)) RegisterTemplate();
    GameObject* go = Templates::Instantiate(TEMPLATE_NAME);
    auto* overlay = go ? go->GetComponent<AlphaLoading>() : nullptr;
    if (!overlay) {
        Log::Errorf("template '{}' has no AlphaLoading", TEMPLATE_NAME);
        if (go) Destroy(go);
        return nullptr;
    }
    DontDestroyOnLoad(go);
    mInstance = overlay;
    return overlay;
}

void AlphaLoading::Awake() {
    if (auto* live = mInstance.get(); live && live != this && !live->destroyed()) {
        Destroy(gameObject());  // an overlay is up already: this copy is not needed
        return;
    }
    mInstance = this;
}

void AlphaLoading::Start() {
    Init();
}

void AlphaLoading::StartLoading() {
    if (ending_) {
        // Ended but not removed yet, and needed again: this is a new loading now.
        StopCoroutine(removal_);
        // With the flag cleared, a later End can schedule a removal again and the time limit in
        // Update applies again.
        ending_ = false;
        // Set before Init, whose ShowStatus would otherwise still print the old count.
        loadStatus = 0;
    }
    Init();
    if (bg) {
        bg->raycastTarget = true;
        // A fade-out still running would pull against the fade-in.
        Tweens::Kill(bg.get());
        DOFade(bg.get(), 1, FADE_IN_SECONDS);
    }
}

void AlphaLoading::Init() {
    ShowStatus();
    timeLoading = 0;
    if (bg) bg->color = bg->color.WithAlpha(0);
}

void AlphaLoading::End() {
    if (bg) {
        bg->raycastTarget = false;
        Tweens::Kill(bg.get());
        DOFade(bg.get(), 0, FADE_OUT_SECONDS);
    }
    loadStatus = 100;
    ShowStatus();
    if (ending_) return;  // already on its way out; the first removal stands
    ending_ = true;
    removal_ = StartCoroutine(RemoveAfter(REMOVE_SECONDS));
}

Routine AlphaLoading::RemoveAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    Destroy(gameObject());
}

void AlphaLoading::Update() {
    loadStatus = LoadingProgress::Step(loadStatus);
    ShowStatus();
    timeLoading += Time::deltaTime();
    // Without the ending_ test, End would run again each frame past the limit and restart the
    // fade-out.
    if (!ending_ && timeLoading > static_cast<float>(maxTimeDestroy)) End();
}

void AlphaLoading::LateUpdate() {
    // After the tweens of this frame: the spinner, bar and number follow the picture's fade.
    if (content && bg) content->alpha = bg->color.a;
    // A loadStatus of 45 gives a fill of 0.45.
    if (progressFill) progressFill->fillAmount = static_cast<float>(loadStatus) / 100.0f;
}

void AlphaLoading::ShowStatus() {
    if (loadingText) loadingText->text = LoadingProgress::Label(loadStatus, unit);
}

void AlphaLoading::CheckWiring(engine::Wiring& w) const {
    w.Require(loadingText, "loadingText");
    w.Require(bg, "bg");
    w.Require(content, "content");
}

}  // namespace brindle
