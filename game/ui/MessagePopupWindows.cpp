/*
 * Fills in three message windows, wires their buttons and handles the clicks. Initialize routes
 * the buttons to member functions; each Show sets the texts and the state of that one showing, and
 * leaves the showing itself to the base class. The picture window then goes on to start a
 * download, whose answer counts only while its serial is still the current one.
 */
#include "game/ui/MessagePopupWindows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpMedia.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace brindle {

using namespace engine;

namespace {
// Clears the old listeners first, so running Initialize again does not make one click act twice. A
// button that was not wired is skipped.
void Rewire(Button* b, std::function<void()> fn) {
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(fn));
}
void SetTexts(const Ref<engine::Text>& title, const Ref<engine::Text>& message,
              const std::string& t, const std::string& m) {
    if (title) title->text = t;
    if (message) message->text = m;
}
}  // namespace

// ---- YesNoPopupWindow ----

void YesNoPopupWindow::Initialize() {
    Rewire(yesButton.get(), [this] { OnYesClicked(); });
    Rewire(noButton.get(), [this] { OnNoClicked(); });
    Rewire(mask.get(), [this] { OnCloseClicked(); });
    Rewire(xCloseButton.get(), [this] { OnCloseClicked(); });
    BasePopupWindow::Initialize();
}

void YesNoPopupWindow::Show(const std::string& title, const std::string& msg, Action yes, Action no,
                            bool pushBackKey) {
    SetTexts(titleText, messageText, title, msg);
    // Both are overwritten on each show, with empty ones too, so an action from an earlier
    // question cannot run for this one.
    onYesClicked = std::move(yes);
    onNoClicked = std::move(no);
    BasePopupWindow::Show(pushBackKey);
}

void YesNoPopupWindow::OnYesClicked() {
    // Runs a copy, so the action may call Show on this same window, which replaces onYesClicked,
    // without destroying the function that is running. An empty action does nothing.
    if (Action a = onYesClicked) a();
}

void YesNoPopupWindow::OnNoClicked() {
    if (Action a = onNoClicked)
        a();
    else
        Hide();
}

// ---- SimpleMessagePopupWindow ----

void SimpleMessagePopupWindow::Initialize() {
    Rewire(okButton.get(), [this] { OnOkClicked(); });
    // Mask and cross go to OnOkClicked directly, so an onOk added to the OK button does not run
    // for them.
    Rewire(mask.get(), [this] { OnOkClicked(); });
    Rewire(xCloseButton.get(), [this] { OnOkClicked(); });
    BasePopupWindow::Initialize();
}

void SimpleMessagePopupWindow::Show(const std::string& title, const std::string& msg,
                                    bool pushBackKey) {
    SetTexts(titleText, messageText, title, msg);
    BasePopupWindow::Show(pushBackKey);
}

void SimpleMessagePopupWindow::Show(const std::string& title, const std::string& msg, Action onOk,
                                    bool pushBackKey) {
    if (okButton) {
        // Leaves closing first and the new action second: a show with A followed by one with B
        // ends as close, B. An empty onOk just drops A.
        okButton->onClick.RemoveAllListeners();
        okButton->onClick.AddListener([this] { OnOkClicked(); });
        if (onOk) okButton->onClick.AddListener(std::move(onOk));
    }
    Show(title, msg, pushBackKey);
}

// ---- ImageMessagePopupWindow ----

void ImageMessagePopupWindow::Initialize() {
    Rewire(okButton.get(), [this] { OnOkClicked(); });
    Rewire(mask.get(), [this] { OnOkClicked(); });
    Rewire(xCloseButton.get(), [this] { OnOkClicked(); });
    BasePopupWindow::Initialize();
}

void ImageMessagePopupWindow::Show(const std::string& title, const std::string& msg,
                                   const std::string& imageName, bool newTrg, bool pushBackKey) {
    SetTexts(titleText, messageText, title, msg);
    if (newIcon) newIcon->SetActive(newTrg);
    BasePopupWindow::Show(pushBackKey);

    // Counted up even when there is no picture: a fetch started by show 1 is dropped if show 2
    // came meanwhile, since 1 no longer equals 2.
    uint64_t serial = ++fetchSerial_;
    bool hasImage = !imageName.empty() && imageName != NO_IMAGE;
    if (rawImage) rawImage->gameObject()->SetActive(hasImage);
    if (!hasImage) return;
    Ref<ImageMessagePopupWindow> self(this);
    GetTexture(
        imageName,
        [self, serial, imageName](std::shared_ptr<Texture> tex, const HttpRequest&) {
            if (!self || self->fetchSerial_ != serial) return;  // closed or shown anew meanwhile
            if (!tex) {
                Log::Error("can't download imageURL: " + imageName);
                return;
            }
            self->ApplyPicture(tex);
        },
        HttpOwner(this));
}

void ImageMessagePopupWindow::ApplyPicture(const std::shared_ptr<Texture>& tex) {
    if (!rawImage || !tex) return;
    rawImage->texture = tex;
    if (tex->width() <= 0) return;  // nothing to take a shape from
    auto* layout = rawImage->GetComponent<LayoutElement>();
    auto* rt = rawImage->rectTransform();
    // Keeps the picture's proportions at its present width: 780 wide with a 1000 x 500 texture
    // gives 780 * 500 / 1000 = 390.
    if (layout && rt)
        layout->preferredHeight = rt->sizeDelta().x * static_cast<float>(tex->height()) /
                                  static_cast<float>(tex->width());
}

void ImageMessagePopupWindow::OnOkClicked() {
    // Outdates any running fetch, so a late answer cannot put a texture back after it is cleared
    // below.
    ++fetchSerial_;
    Hide();
    if (rawImage) rawImage->texture = nullptr;
}

// Mask and cross are not demanded, since Rewire copes with their absence.
void YesNoPopupWindow::CheckWiring(engine::Wiring& w) const {
    w.Require(yesButton, "yesButton");
    w.Require(noButton, "noButton");
    w.Require(titleText, "titleText");
    w.Require(messageText, "messageText");
}

void SimpleMessagePopupWindow::CheckWiring(engine::Wiring& w) const {
    w.Require(okButton, "okButton");
    w.Require(titleText, "titleText");
    w.Require(messageText, "messageText");
}

void ImageMessagePopupWindow::CheckWiring(engine::Wiring& w) const {
    w.Require(okButton, "okButton");
    w.Require(rawImage, "rawImage");
    w.Require(titleText, "titleText");
    w.Require(messageText, "messageText");
}

}  // namespace brindle
