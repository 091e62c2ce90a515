/*
 * Fills one reusable window for each show and routes its buttons to the caller's actions.
 * Initialize binds the buttons to the click methods, and these look up the stored action at the
 * moment of the tap. Show therefore only swaps texts, containers and stored actions before the
 * base class opens the window. Initialize has to come before the first Show, because it records
 * the captions that later shows restore.
 */
#include "game/ui/CommonPopupWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/ScreenKit.h"
#include "game/util/LocalizedText.h"

namespace brindle {

using namespace engine;

namespace {
void Rewire(Button* b, std::function<void()> fn) {
    // Clearing first leaves a single listener when Initialize runs again, so one tap runs the
    // action once.
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(fn));
}
void SetCaption(Button* b, const std::string& caption) {
    if (auto* label = ScreenKit::CaptionOf(b)) label->text = caption;
}
// The button's own caption: its text in the current language when it says a key, else the
// caption it was built with.
void RestoreCaption(Button* b, const std::string& built) {
    auto* label = ScreenKit::CaptionOf(b);
    if (!label) return;
    if (auto* own = label->GetComponent<LocalizedText>())
        own->Refresh();
    else
        label->text = built;
}
std::string CaptionText(Button* b) {
    auto* label = ScreenKit::CaptionOf(b);
    return label ? label->text : "";
}
}  // namespace

void CommonPopupWindow::Initialize() {
    Rewire(okButton.get(), [this] { OnOkClicked(); });
    Rewire(cancelButton.get(), [this] { OnCancelClicked(); });
    Rewire(mask.get(), [this] { OnMaskClicked(); });
    Rewire(xCloseButton.get(), [this] { OnXCloseClicked(); });
    // Read before a Show can replace them; RestoreCaption falls back on these when the label has
    // no LocalizedText.
    okCaption_ = CaptionText(okButton.get());
    cancelCaption_ = CaptionText(cancelButton.get());
    if (overlayBg) overlayBg->SetActive(false);
    BasePopupWindow::Initialize();
}

void CommonPopupWindow::Show(const std::string& title, const std::string& body, Action onOK,
                             Action onCancel, Action onMask, Action onXClose,
                             const std::string& okTextKey, const std::string& cancelTextKey,
                             bool pushBackKey, bool showOverlayBg) {
    if (titleText) titleText->text = title;
    if (bodyText) bodyText->text = body;
    if (overlayBg) overlayBg->SetActive(showOverlayBg);

    // Tested before the move below, since a moved-from function has no defined content. With only
    // onOK given, the OK container shows and the other two are hidden.
    if (okButtonContainer) okButtonContainer->SetActive(static_cast<bool>(onOK));
    onOkClicked = std::move(onOK);
    // A caption given for one show is not left on the button for the next one.
    if (okTextKey.empty())
        RestoreCaption(okButton.get(), okCaption_);
    else
        SetCaption(okButton.get(), okTextKey);

    if (cancelButtonContainer) cancelButtonContainer->SetActive(static_cast<bool>(onCancel));
    onCancelClicked = std::move(onCancel);
    if (cancelTextKey.empty())
        RestoreCaption(cancelButton.get(), cancelCaption_);
    else
        SetCaption(cancelButton.get(), cancelTextKey);

    if (xCloseButtonContainer) xCloseButtonContainer->SetActive(static_cast<bool>(onXClose));
    // The mask has no container to hide, so an empty onMask simply makes the tap do nothing.
    // Assigning it even when empty drops the action of the previous show.
    onMaskClicked = std::move(onMask);
    onXCloseClicked = std::move(onXClose);

    BasePopupWindow::Show(pushBackKey);
}

// Each copies its action first: the action may show this window again with new ones.
void CommonPopupWindow::OnOkClicked() {
    if (Action a = onOkClicked) a();
}
void CommonPopupWindow::OnCancelClicked() {
    if (Action a = onCancelClicked) a();
}
void CommonPopupWindow::OnMaskClicked() {
    if (Action a = onMaskClicked) a();
}
void CommonPopupWindow::OnXCloseClicked() {
    if (Action a = onXCloseClicked) a();
}

// titleText, overlayBg and mask are not demanded: Show tests the first two for null and Rewire
// skips an absent button.
void CommonPopupWindow::CheckWiring(engine::Wiring& w) const {
    w.Require(bodyText, "bodyText");
    w.Require(okButtonContainer, "okButtonContainer");
    w.Require(cancelButtonContainer, "cancelButtonContainer");
    w.Require(xCloseButtonContainer, "xCloseButtonContainer");
    w.Require(okButton, "okButton");
    w.Require(cancelButton, "cancelButton");
    w.Require(xCloseButton, "xCloseButton");
}

}  // namespace brindle
