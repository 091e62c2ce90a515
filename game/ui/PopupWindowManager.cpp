/*
 * Finds or builds the popup window for a requested class and keeps it in a map by C++ type.
 * Initialize must run first, because it fills the name map that GetWindow uses to pick a template.
 * GetWindow puts the window on top at each request and sets up a new one in two steps: the
 * window's own Initialize, then the initializer stored for its class.
 */
#include "game/ui/PopupWindowManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/SceneControllerBase.h"
#include "game/ui/ScreenKit.h"
#include "game/ui/ScreenTemplates.h"

namespace brindle {

using namespace engine;

void PopupWindowManager::Initialize() {
    // A second call returns here, so names added to the list after the first call are not picked
    // up.
    if (_isInitialized) return;
    RegisterScreenTemplates();
    nameToTemplateMap.clear();
    for (const std::string& name : popupWindowTemplateList) {
        if (!nameToTemplateMap.emplace(name, name).second)
            Log::Errorf("PopupWindowManager: the template '{}' is listed twice; the first is used",
                        name);
    }
    _isInitialized = true;
    if (!nameToTemplateMap.count(COMMON_POPUP_TEMPLATE))
        nameToTemplateMap[COMMON_POPUP_TEMPLATE] = COMMON_POPUP_TEMPLATE;
}

SceneControllerBase* PopupWindowManager::getSceneController() const {
    return sceneController.get();
}

BasePopupWindow* PopupWindowManager::GetWindow(
    std::type_index type, const std::string& name,
    const std::function<bool(BasePopupWindow*)>& isType) {
    BasePopupWindow* window = nullptr;
    // A stored Ref may have become empty if its window was destroyed; a new one is then built from
    // the template.
    if (auto it = typeToPopupWindowMap.find(type); it != typeToPopupWindowMap.end())
        window = it->second.get();
    bool made = false;
    if (!window) {
        auto tpl = nameToTemplateMap.find(name);
        if (tpl == nameToTemplateMap.end()) {
            Log::Errorf("PopupWindowManager: no template for the window '{}'{}", name,
                        _isInitialized ? "" : " (the manager was not initialised)");
            return nullptr;
        }
        Transform* parent =
            popupWindownParentTransform ? popupWindownParentTransform.get() : CachedTransform();
        GameObject* go = BasePopupWindow::CreatePopupObject(tpl->second, parent);
        if (!go) return nullptr;
        // The class is tested here through isType, a dynamic_cast, and Get relies on that for its
        // static_cast.
        for (auto* candidate : go->GetComponents<BasePopupWindow>())
            if (isType(candidate)) window = candidate;
        if (!window) {
            Log::Errorf("PopupWindowManager: the template '{}' holds no window of that class",
                        tpl->second);
            Destroy(go);
            return nullptr;
        }
        // Stored before Initialize, so a nested request for the class during setup finds this
        // window instead of building another.
        typeToPopupWindowMap[type] = window;
        made = true;
    }
    window->CachedTransform()->SetAsLastSibling();
    window->SetManager(this);  // before the initializer, which may show the window already
    // Every new window object is wired (its buttons, its hidden pose); the one-shot initializer
    // belongs to the class and runs only the first time.
    if (made || !typeToIsInitializedMap.count(type)) window->Initialize();
    if (!typeToIsInitializedMap.count(type)) {
        if (auto it = typeToInitializerMap.find(type); it != typeToInitializerMap.end()) {
            // Moved out and erased before the call, so a Get for the same class inside the
            // initializer does not run it again.
            auto init = std::move(it->second);
            typeToInitializerMap.erase(it);
            init(window);
        }
        typeToIsInitializedMap.insert(type);
    }
    return window;
}

void PopupWindowManager::HideAll() {
    // Works on a copy, since hiding may run code that changes the map; the Refs let a window
    // destroyed on the way be skipped.
    std::vector<Ref<BasePopupWindow>> windows;
    for (auto& [type, w] : typeToPopupWindowMap) windows.push_back(w);
    for (auto& w : windows)
        if (w) w->Hide(false);
}

PopupWindowManager* PopupWindowManager::CreateIn(Transform* canvas,
                                                 SceneControllerBase* controller) {
    RectTransform* layer = ScreenKit::NewRect("PopupWindows", canvas);
    ScreenKit::Stretch(layer);
    // The layer is both the manager's object and the parent of its windows. The template list is
    // not filled and Initialize not called here; both are left to the caller.
    auto* manager = layer->gameObject()->AddComponent<PopupWindowManager>();
    manager->popupWindownParentTransform = layer;
    manager->sceneController = controller;
    return manager;
}

}  // namespace brindle
