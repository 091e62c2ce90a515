#pragma once
// PopupWindowManager: one per scene that shows popup windows. It makes one window per window
// class on first request, from the template named after the class ("CommonPopupWindow",
// "YesNoPopupWindow", ...), initialises it once, draws it above the other windows and hands it
// out; the caller then shows it.
//
//   auto* popup = manager->Get<CommonPopupWindow>();
//   if (popup) popup->Show("Notice", "Xin chào", [&] { popup->Hide(); });
//
// The scene's template list names the engine templates this scene may make windows from. The
// common popup is always available: without a template of that name in the list, the
// registered resource "CommonPopupWindow" is used.
//
// Mistakes are logged and answered with nothing rather than a crash: Get for a class that has
// no template (or before Initialize) returns null; a name listed twice keeps the first.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/BasePopupWindow.h"
#include "game/util/GameBehaviour.h"
#include "game/util/TypeName.h"

namespace engine {
class Transform;
}

namespace brindle {

class SceneControllerBase;

class PopupWindowManager : public GameBehaviour {
public:
    static constexpr const char* COMMON_POPUP_TEMPLATE = "CommonPopupWindow";

    engine::Ref<SceneControllerBase> sceneController;
    engine::Ref<engine::Transform> popupWindownParentTransform;
    std::vector<std::string> popupWindowTemplateList;  // engine template names

    // Builds the name map once. Called by the scene controller on its first frame.
    void Initialize();
    bool isInitialized() const { return _isInitialized; }

    // The window of class T: made, initialised (once per class) and put on top; not shown.
    // Null (logged) when there is no template for T.
    template <typename T>
    T* Get() {
        BasePopupWindow* w = GetWindow(typeid(T), TypeShortName<T>(), [](BasePopupWindow* b) {
            return dynamic_cast<T*>(b) != nullptr;
        });
        return static_cast<T*>(w);
    }
    // Runs once on the window of class T right after its first Initialize.
    template <typename T>
    void SetInitializer(std::function<void(T*)> initializer) {
        if (!initializer) return;
        typeToInitializerMap[typeid(T)] = [initializer](BasePopupWindow* w) {
            if (auto* t = dynamic_cast<T*>(w)) initializer(t);
        };
    }
    // Hide(false) on every window made so far, shown or not.
    void HideAll();
    SceneControllerBase* getSceneController() const;

    // A full-screen layer for windows under `canvas`, with a manager on it.
    static PopupWindowManager* CreateIn(engine::Transform* canvas,
                                        SceneControllerBase* controller = nullptr);

private:
    BasePopupWindow* GetWindow(std::type_index type, const std::string& name,
                               const std::function<bool(BasePopupWindow*)>& isType);

    std::map<std::string, std::string> nameToTemplateMap;  // window class → template name
    std::map<std::type_index, engine::Ref<BasePopupWindow>> typeToPopupWindowMap;
    std::map<std::type_index, std::function<void(BasePopupWindow*)>> typeToInitializerMap;
    std::set<std::type_index> typeToIsInitializedMap;
    bool _isInitialized = false;
};

}  // namespace brindle
