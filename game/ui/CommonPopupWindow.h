#pragma once
// CommonPopupWindow: a title, a body and up to three buttons (OK, cancel, a close cross). Only
// the buttons given an action are shown; each runs its action and nothing else, so the window
// stays open until an action (or the back key) closes it. Tapping the dim runs onMask.
//
//   auto* p = manager->Get<CommonPopupWindow>();
//   p->Show(CommonPopupWindow::NOTICE_TITLE, "Đã lưu", [p] { p->Hide(); });
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Wiring.h"
#include "game/ui/BasePopupWindow.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace brindle {

class CommonPopupWindow : public BasePopupWindow {
public:
    using Action = std::function<void()>;

    // Keys of the texts (Texts): "Notice", "Error", "OK", "Yes", "No" in the default tables.
    static constexpr const char* NOTICE_TITLE = "popup.notice";
    static constexpr const char* ERROR_TITLE = "popup.error";
    static constexpr const char* OK_TEXT = "popup.ok";
    static constexpr const char* YES_TEXT = "popup.yes";
    static constexpr const char* NO_TEXT = "popup.no";
    static constexpr const char* CANCEL_TEXT = "popup.cancel";

    // ---- set on the template ----
    engine::Ref<engine::Text> titleText;  // may be absent
    engine::Ref<engine::Text> bodyText;
    engine::Ref<engine::GameObject> overlayBg;  // may be absent
    engine::Ref<engine::GameObject> okButtonContainer;
    engine::Ref<engine::GameObject> cancelButtonContainer;
    engine::Ref<engine::GameObject> xCloseButtonContainer;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> cancelButton;
    engine::Ref<engine::Button> mask;
    engine::Ref<engine::Button> xCloseButton;

    engine::Text* BodyText() const { return bodyText.get(); }

    void Initialize() override;
    using BasePopupWindow::Show;
    // Empty captions keep the buttons' own ("OK", "Cancel").
    void Show(const std::string& titleText, const std::string& bodyText, Action onOK = nullptr,
              Action onCancel = nullptr, Action onMask = nullptr, Action onXClose = nullptr,
              const std::string& okTextKey = "", const std::string& cancelTextKey = "",
              bool pushBackKey = true, bool showOverlayBg = true);

    void OnOkClicked();
    void OnCancelClicked();
    void OnMaskClicked();
    void OnXCloseClicked();

    // The resource "CommonPopupWindow" and the templates of the other window classes
    // ("YesNoPopupWindow", "SimpleMessagePopupWindow", "ImageMessagePopupWindow"), each only
    // when no template of its name exists yet.
    static void RegisterTemplates();

    void CheckWiring(engine::Wiring& w) const override;

private:
    Action onOkClicked, onCancelClicked, onMaskClicked, onXCloseClicked;
    std::string okCaption_, cancelCaption_;  // the template's own captions
};

}  // namespace brindle
