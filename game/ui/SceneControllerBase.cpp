/*
 * Drives scene changes that leave a trail. ChangeScene keeps the history, one static list for all
 * controllers, and raises the SceneLoading screen; Start of the arriving scene's controller lowers
 * it, so a subclass that overrides Start must still see to that. PopupError builds on both: it
 * takes its window from the popup manager that Start finds, and by default its OK leaves through
 * ChangeScene.
 */
#include "game/ui/SceneControllerBase.h"
#include "game/util/Texts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/ui/AlphaLoading.h"
#include "game/ui/BasePopupWindow.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/PopupWindowManager.h"
#include "game/ui/SceneLoading.h"

namespace brindle {

using namespace engine;

namespace {
bool IsRoot(const std::string& name) {
    return name == SceneControllerBase::ROOT_SCENE_TITLE ||
           name == SceneControllerBase::ROOT_SCENE_MY_PAGE;
}
}  // namespace

void SceneControllerBase::Start() {
    if (!popupWindowManager) popupWindowManager = FindObjectOfType<PopupWindowManager>();
    if (PopupWindowManager* manager = popupWindowManager.get()) {
        // Windows register with the manager's controller; one found in the scene has none yet.
        if (!manager->sceneController) manager->sceneController = this;
        // Comes after the controller is set, since the windows register with it.
        manager->Initialize();
    }
    if (SceneLoading* loading = SceneLoading::Instance()) loading->End();
}

void SceneControllerBase::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) CheckBackButtonCondition();
}

bool SceneControllerBase::CheckBackButtonCondition() {
    BasePopupWindow* window = lastPopupNeedBack_.get();
    if (!window) return false;
    window->Hide(false);
    // The registration is used up: another press of the back key returns false until a window
    // registers again.
    lastPopupNeedBack_.Reset();
    return true;
}

bool SceneControllerBase::OnClickBack(const SceneParams*) {
    if (sceneHistories.empty()) {
        // The title is a root, so the scene ChangeScene pushes here is cleared again at once and
        // the history stays empty.
        ChangeScene(ROOT_SCENE_TITLE, true);
        return false;
    }
    ChangeScene(sceneHistories.back(), true);
    return true;
}

void SceneControllerBase::ChangeScene(const std::string& sceneName, bool isStack) {
    if (isStack) {
        // Going forward from A with an empty history to B gives [A]; going on from B to C gives
        // [A, B].
        if (sceneHistories.empty())
            sceneHistories.push_back(GetSceneName());
        else if (sceneHistories.back() == sceneName)
            sceneHistories.pop_back();
        else
            sceneHistories.push_back(GetSceneName());
    }
    // Runs after the push and also when isStack is false, so no entry survives a change to a root.
    if (IsRoot(sceneName)) sceneHistories.clear();
    SceneLoading* loading = SceneLoading::Instance();
    if (loading) loading->StartLoading();
    if (!SceneManager::LoadScene(sceneName) && loading) {
        // Nothing will arrive to take the screen down: do not leave the game covered.
        loading->End();
    }
}

void SceneControllerBase::BackToHistory(const std::string& sceneName) {
    // With [A, B, C], asking for B leaves [A]. A name that is not in the list empties it.
    while (!sceneHistories.empty()) {
        std::string popped = sceneHistories.back();
        sceneHistories.pop_back();
        if (popped == sceneName) break;
    }
    // Leaves an entry for OnClickBack to find; an empty history would send it to the title
    // instead.
    if (sceneHistories.empty() && !IsRoot(sceneName)) sceneHistories.push_back(ROOT_SCENE_MY_PAGE);
}

void SceneControllerBase::RegisterBackPopup(BasePopupWindow* window) {
    lastPopupNeedBack_ = window;
}

void SceneControllerBase::UnRegisterBackPopup() {
    lastPopupNeedBack_.Reset();
}

std::string SceneControllerBase::ReplaceLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Only the exact lower-case tag matches, and a shorter tail compares unequal. In "a<br>b"
        // the match at index 1 adds one line break and moves on to index 5, the "b".
        if (text.compare(i, 4, "<br>") == 0) {
            out += '\n';
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

void SceneControllerBase::PopupError(int, const std::string& errorMsg, bool useCommonMessage,
                                     Action confirmAction) {
    // Taken down before the popup is looked up, so the overlay is also ended when the error can
    // only be logged.
    if (AlphaLoading* overlay = AlphaLoading::Instance()) overlay->EndLoading();
    CommonPopupWindow* popup =
        popupWindowManager ? popupWindowManager->Get<CommonPopupWindow>() : nullptr;
    if (!popup) {
        Log::Error("PopupError: no popup window manager to show the error: " + errorMsg);
        return;
    }
    if (!confirmAction) {
        // OK may be pressed after this controller is gone; the Ref then tests false and no scene
        // change starts.
        Ref<SceneControllerBase> self(this);
        confirmAction = [self] {
            if (self) self->ChangeScene(ERROR_RETURN_SCENE, true);
        };
    }
    std::string body =
        useCommonMessage ? Texts::Get(COMMON_ERROR_MESSAGE) : ReplaceLineBreaks(errorMsg);
    popup->Show(Texts::Get(CommonPopupWindow::ERROR_TITLE), body, std::move(confirmAction), nullptr,
                nullptr, nullptr, "", "", true, true);
}

std::string SceneControllerBase::GetSceneName() {
    return SceneManager::ActiveScene();
}

}  // namespace brindle
