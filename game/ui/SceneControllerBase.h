#pragma once
// SceneControllerBase: the base of scene controllers that navigate with a history. It closes
// the registered popup window on the back key (Escape) first, keeps a process-wide history of
// scene names for going back, puts up the scene-loading screen for the changes it makes, and
// shows the standard error popup.
//
// History: ChangeScene(to) pushes the scene being left, or pops the top when `to` is that top
// (going back consumes the entry). "SceneTitle" and "SceneMyPage" are roots: changing to one
// clears the history.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace brindle {

class BasePopupWindow;
class PopupWindowManager;

class SceneControllerBase : public engine::Component {
public:
    using Action = std::function<void()>;
    using SceneParams = std::map<std::string, std::string>;

    static constexpr const char* ROOT_SCENE_TITLE = "SceneTitle";
    static constexpr const char* ROOT_SCENE_MY_PAGE = "SceneMyPage";
    // Where the standard error popup's OK goes: the game's entry screen.
    static constexpr const char* ERROR_RETURN_SCENE = "Home";
    static constexpr const char* COMMON_ERROR_MESSAGE = "popup.common_error";  // a key of the texts

    // Shared by every controller for the whole process; back() is the top.
    static inline std::vector<std::string> sceneHistories;

    engine::Ref<PopupWindowManager> popupWindowManager;
    PopupWindowManager* GetPopupWindowManager() const { return popupWindowManager.get(); }
    BasePopupWindow* lastPopupNeedBack() const { return lastPopupNeedBack_.get(); }

    // First frame: takes the scene's popup manager when none is set, initialises it, and ends
    // the scene-loading screen.
    void Start() override;
    // Every frame: the back key going down asks CheckBackButtonCondition.
    void Update() override;
    // Closes the registered popup (true), or returns false when none is registered.
    virtual bool CheckBackButtonCondition();
    // One step back in the history; false when it was empty (and "SceneTitle" was asked for).
    virtual bool OnClickBack(const SceneParams* _sceneParams = nullptr);

    void ChangeScene(const std::string& _sceneName, bool _isStack = true);
    // Unwinds the history down to and including `_sceneName`; loads nothing.
    void BackToHistory(const std::string& _sceneName);
    void RegisterBackPopup(BasePopupWindow* window);
    void UnRegisterBackPopup();
    // The standard error popup ("Error", OK). `_code` is not used. "<br>" in the message
    // becomes a line break. Without `confirmAction`, OK loads the entry screen.
    void PopupError(int _code, const std::string& _errorMsg, bool _useCommonMessage = false,
                    Action confirmAction = nullptr);
    static std::string GetSceneName();
    virtual void EndSceneChangeLoading() {}

    // "<br>" → "\n" (the error popup's body).
    static std::string ReplaceLineBreaks(const std::string& text);

private:
    engine::Ref<BasePopupWindow> lastPopupNeedBack_;
};

}  // namespace brindle
