#include "game/ui/SceneLoading.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/LoadingProgress.h"

namespace brindle {

using namespace engine;

SceneLoading* SceneLoading::Instance() {
    if (auto* live = mInstance.get(); live && !live->destroyed()) return live;
    if (!Engine::Current()) return nullptr;
    if (!Templates::Has(TEMPLATE_NAME)) RegisterTemplate();
    GameObject* go = Templates::Instantiate(TEMPLATE_NAME);
    auto* screen = go ? go->GetComponent<SceneLoading>() : nullptr;
    if (!screen) {
        Log::Errorf("template '{}' has no SceneLoading", TEMPLATE_NAME);
        if (go) Destroy(go);
        return nullptr;
    }
    DontDestroyOnLoad(go);
    mInstance = screen;
    screen->End();
    // A new screen starts hidden, not showing "100%" for the 0.2 s End waits.
    screen->Hide();
    return screen;
}

void SceneLoading::Awake() {
    // A later copy (one placed in a scene) stays, but the first one remains the instance.
    if (auto* live = mInstance.get(); live && live != this && !live->destroyed()) return;
    mInstance = this;
}

void SceneLoading::StartLoading() {
    loadStatus = 0;
    Init();
    Show();
}

void SceneLoading::Init() {
    if (loadingText) loadingText->text = LoadingProgress::Label(loadStatus, unit);
    if (progressFill) progressFill->fillAmount = static_cast<float>(loadStatus) / 100.0f;
}

void SceneLoading::Show() {
    // An End from the last scene may still be waiting to hide: this showing outlives it.
    StopCoroutine(hiding_);
    if (bg) bg->SetActive(true);
    if (content) content->SetActive(true);
}

void SceneLoading::Hide() {
    if (bg) bg->SetActive(false);
    if (content) content->SetActive(false);
}

bool SceneLoading::isShown() const {
    return (bg && bg->activeSelf()) || (content && content->activeSelf());
}

void SceneLoading::End() {
    loadStatus = 100;
    Init();
    StopCoroutine(hiding_);
    hiding_ = StartCoroutine(HideAfter(HIDE_SECONDS));
}

Routine SceneLoading::HideAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    Hide();
}

void SceneLoading::Update() {
    loadStatus = LoadingProgress::Step(loadStatus);
    Init();
}

void SceneLoading::CheckWiring(engine::Wiring& w) const {
    w.Require(loadingText, "loadingText");
    w.Require(bg, "bg");
    w.Require(content, "content");
}

}  // namespace brindle
